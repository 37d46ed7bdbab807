/*
 * Runs the chat tab, which shows one of two lists chosen by selectedRoomType. List 0 holds the
 * user's current rooms, kept in roomDict from DataManager callbacks; list 1 holds rooms already
 * left, kept in chatRoomHistoryDict. Every change to those maps, to the search state or to the
 * chosen list ends in reloadRoomList, which rebuilds roomList or chatRoomHistoryList, and the
 * table methods read only the list selectedRoomType names. Searching filters loaded rooms by name
 * on the device, while loading the left-room list also sends the cleaned search text with the
 * request. loadView must have built the views before viewDidLoad wires their targets.
 */
#include "chatlist/ChatlistVC.h"

#include <algorithm>

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatLoglistItemCell.h"
#include "chatlist/ChatlistItemCell.h"
#include "chatlist/ChatlistRules.h"
#include "chatroom/ChatVC.h"
#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/BaseMainVC.h"
#include "core/ChatData.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "core/TopViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/SelectPopup.h"

namespace {

// The slot is weak, so it does not keep the tab alive. current() yields null once the list is
// gone, and each viewDidLoad replaces the previous entry.
std::weak_ptr<ChatlistVC>& currentListSlot() {
    static std::weak_ptr<ChatlistVC> tab;
    return tab;
}

// False when the delegate or its login manager is missing, so callers skip loading instead of
// failing.
bool isLogined() {
    auto delegate = AppDelegate::shared();
    return delegate && delegate->loginManager && delegate->loginManager->isLogined();
}

std::shared_ptr<ui::Button> iconButton(const std::string& title, double size) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(ui::Color::fromRGB255(60, 60, 60), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::systemFont(size));
    return button;
}

}  // namespace

// The navigation lookups run at call time, so they find whichever chat tab or tablet screen is
// current then. The chat-room builder is installed only when the factory has none, so one
// registered earlier is kept.
void ChatlistVC::registerFactory() {
    auto& factory = ScreenFactory::shared();
    factory.tabScreens[1] = [] { return std::make_shared<ChatlistVC>(); };
    factory.chatListNavigation = []() -> std::shared_ptr<ui::NavigationController> {
        auto tab = current();
        return tab ? tab->navigationController() : nullptr;
    };
    factory.padRightNavigation = []() -> std::shared_ptr<ui::NavigationController> {
        auto pad = PadMainVC::current();
        return pad ? pad->rightNVC : nullptr;
    };
    if (!factory.chatRoom)
        factory.chatRoom = [](const std::string& roomId) -> std::shared_ptr<ui::ViewController> {
            auto room = ChatlistRules::makeChatRoom(roomId);
            room->setHidesBottomBarWhenPushed(true);
            return room;
        };
}

std::shared_ptr<ChatlistVC> ChatlistVC::current() {
    return currentListSlot().lock();
}

// --- life cycle

void ChatlistVC::loadView() {
    // Only builds and nests the views; their frames come from viewDidLayoutSubviews. The filter
    // panel is added last, so once shown it lies over the table and search row, and it starts
    // hidden.
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    mainView = std::make_shared<ui::View>();
    root->addSubview(mainView);

    chatListTitleL = std::make_shared<ui::Label>();
    chatListTitleL->setFont(ui::Font::boldSystemFont(22));
    chatListTitleL->setText(roomTypeFilterData[0]);
    titleBtn = iconButton("▾", 16);
    titleBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::right);
    createChatBtn = iconButton("+", 30);

    textField = std::make_shared<ui::TextField>();
    textField->setFont(ui::Font::systemFont(15));
    textField->setPlaceholder(std::string("대화방 이름 검색"));
    textField->setBackgroundColor(ui::Color::fromRGB255(242, 243, 245));
    setCornerRadius(*textField, 8);
    textField->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10}));
    textField->setLeftViewMode(ui::TextFieldViewMode::always);
    searchBtn = iconButton("검색", 14);
    clearBtn = iconButton("✕", 14);

    tableView = std::make_shared<ui::TableView>();
    tableView->setSeparatorColor(ui::Color::fromRGB255(236, 236, 236));

    typeFilterV = std::make_shared<ui::View>();
    typeFilterV->setBackgroundColor(ui::Color::whiteColor());
    setBorderWidth(*typeFilterV, 1);
    setBorderColor(*typeFilterV, ui::Color::fromRGB255(220, 220, 220));
    typeFilterV->setHidden(true);
    typeFilterStackV = std::make_shared<ui::StackView>();
    typeFilterStackV->setAxis(ui::LayoutAxis::vertical);
    typeFilterStackV->setDistribution(ui::StackDistribution::fillEqually);
    typeFilterV->addSubview(typeFilterStackV);

    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             chatListTitleL, titleBtn, createChatBtn, textField, searchBtn, clearBtn, tableView, typeFilterV})
        mainView->addSubview(v);
}

// buildTypeFilter needs the stack view from loadView. Every handler holds the controller weakly,
// so the views it owns never keep it alive, and a handler that fires after it is gone does
// nothing.
void ChatlistVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    buildTypeFilter();
    currentListSlot() = self();
    tableView->registerCellFactory(identifier, [] { return std::make_shared<ChatlistItemCell>(); });
    tableView->registerCellFactory(identifier2, [] { return std::make_shared<ChatLoglistItemCell>(); });
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    textField->setDelegate(self());
    auto weak = std::weak_ptr<ChatlistVC>(self());
    textField->addTarget(
        weak,
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->textFieldTouchDown();
        },
        ui::ControlEvent::touchDown);
    // An accessory view set earlier is kept.
    if (!textField->inputAccessoryView())
        textField->setInputAccessoryView(doneToolbar(*textField));
    // Turns a member function into a control handler bound to the weak pointer, so each button
    // below maps to one method.
    auto on = [weak](void (ChatlistVC::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    refreshControl->addTarget(weak, on(&ChatlistVC::refreshData), ui::ControlEvent::valueChanged);
    tableView->setRefreshControl(refreshControl);
    titleBtn->addTarget(weak, on(&ChatlistVC::showTypeFilter), ui::ControlEvent::touchUpInside);
    createChatBtn->addTarget(weak, on(&ChatlistVC::onClickAdd), ui::ControlEvent::touchUpInside);
    searchBtn->addTarget(weak, on(&ChatlistVC::onClickSearch), ui::ControlEvent::touchUpInside);
    clearBtn->addTarget(weak, on(&ChatlistVC::onClickClear), ui::ControlEvent::touchUpInside);
    // The message cache and the room list start afresh with the tab, so its first load is a first page.
    if (auto manager = AppDelegate::sharedDataManager())
        manager->chatRoomList->clear();
    ChatData::shared().clear();
}

void ChatlistVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Loads on every appearance, not only the first, and only while someone is signed in.
    if (isLogined())
        loadChatRooms();
    auto weak = std::weak_ptr<ChatlistVC>(self());
    auto& center = ui::NotificationCenter::defaultCenter();
    // Observers are added on each appearance and removed in viewWillDisappear, so only a visible
    // list reacts to tab changes and empty-history results.
    center.addObserver(this, "BaseMainVC.selectTab", [weak](const ui::Notification& n) {
        if (auto s = weak.lock())
            s->onSelectTab(n);
    });
    center.addObserver(this, "CHATHISTORY_NONE", [weak](const ui::Notification& n) {
        if (auto s = weak.lock())
            s->onChatHistoryNone(n);
    });
}

void ChatlistVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    auto& center = ui::NotificationCenter::defaultCenter();
    center.removeObserver(this, "BaseMainVC.selectTab");
    center.removeObserver(this, "CHATHISTORY_NONE");
}

// Frames are absolute, placed below the window's top safe-area inset. At width 375 the search
// field spans 16 to 275, the search button 279 to 323 and the clear button 323 to 359. The table
// takes what is left below the title and search rows, and its height never goes negative.
void ChatlistVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double w = bounds.width();
    const double inset = windowSafeAreaInsets().top;
    mainView->setFrame(bounds);
    chatListTitleL->setFrame({16, inset + 8, 160, 40});
    titleBtn->setFrame({16, inset + 8, std::min(200.0, w - 80), 40});
    createChatBtn->setFrame({w - 56, inset + 6, 44, 44});
    textField->setFrame({16, inset + titleHeight + 6, w - 16 - 100, 36});
    searchBtn->setFrame({w - 96, inset + titleHeight + 6, 44, 36});
    clearBtn->setFrame({w - 52, inset + titleHeight + 6, 36, 36});
    const double top = inset + titleHeight + searchHeight;
    tableView->setFrame({0, top, w, std::max(0.0, bounds.height() - top)});
    // One row per filter entry plus 8 points above and below, which the stack view keeps as its
    // insets.
    const double filterHeight = filterRowHeight * static_cast<double>(roomTypeFilterData.size()) + 16;
    typeFilterV->setFrame({0, inset + titleHeight, w, filterHeight});
    typeFilterStackV->setFrame({0, 8, w, filterHeight - 16});
}

// --- filter

void ChatlistVC::buildTypeFilter() {
    // Iterates a copy, because removing arranged subviews changes the list being walked.
    // Rebuilding restyles the entries so the bold one follows selectedRoomType.
    for (const auto& button : std::vector<std::shared_ptr<ui::View>>(typeFilterStackV->arrangedSubviews())) {
        typeFilterStackV->removeArrangedSubview(button);
        button->removeFromSuperview();
    }
    for (std::size_t i = 0; i < roomTypeFilterData.size(); ++i)
        typeFilterStackV->addArrangedSubview(makeFilterButton(roomTypeFilterData[i], static_cast<int>(i)));
}

std::shared_ptr<ui::Button> ChatlistVC::makeFilterButton(const std::string& title, int index) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::left);
    button->setTitleEdgeInsets({0, 10, 0, 0});
    const bool chosen = index == selectedRoomType;
    button->setTitleColor(*ui::Color::fromHex(chosen ? "#000000" : "#8B8B8B"), ui::ControlState::normal);
    button->titleLabel()->setFont(chosen ? ui::Font::boldSystemFont(24) : ui::Font::systemFont(24));
    // The tag is the entry's index, which selectedDateFilterWithSender reads back as the new list
    // type.
    button->setTag(index);
    auto weak = std::weak_ptr<ChatlistVC>(self());
    button->addTarget(
        weak,
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->selectedDateFilterWithSender(static_cast<ui::Button&>(sender));
        },
        ui::ControlEvent::touchUpInside);
    return button;
}

void ChatlistVC::showTypeFilter() {
    buildTypeFilter();
    typeFilterV->setHidden(false);
    auto weak = std::weak_ptr<ChatlistVC>(self());
    // ModalKeys gets closeSubMenu as the way to close the panel. Both paths that hide the panel
    // also call layerDidDisappear.
    ui::ModalKeys::layerDidAppear(typeFilterV, [weak] {
        if (auto s = weak.lock())
            s->closeSubMenu();
    });
}

void ChatlistVC::selectedDateFilterWithSender(const ui::Button& sender) {
    const int type = static_cast<int>(sender.tag());
    // A tag outside the entries is ignored and nothing changes.
    if (type < 0 || type >= static_cast<int>(roomTypeFilterData.size()))
        return;
    selectedRoomType = type;
    chatListTitleL->setText(roomTypeFilterData[static_cast<std::size_t>(type)]);
    typeFilterV->setHidden(true);
    ui::ModalKeys::layerDidDisappear(*typeFilterV);
    // Creating a room is offered only on the first list.
    createChatBtn->setHidden(type != 0);
    loadChatRooms();
}

void ChatlistVC::closeSubMenu() {
    view()->endEditing(true);
    typeFilterV->setHidden(true);
    ui::ModalKeys::layerDidDisappear(*typeFilterV);
}

void ChatlistVC::textFieldTouchDown() {
    closeSubMenu();
}

void ChatlistVC::refreshData() {
    loadChatRooms();
    // Ends the spinner at once rather than when the answer arrives, since results come later
    // through the DataManager callbacks.
    refreshControl->endRefreshing();
}

// --- loading

void ChatlistVC::loadChatRooms() {
    ui::log("selectedRoomType : " + std::to_string(selectedRoomType));
    auto manager = AppDelegate::sharedDataManager();
    if (!manager)
        return;
    // The first list is refreshed whole and filtered locally, so no search text is sent. The
    // left-room list sends the cleaned text as keyword and shows the loading overlay until a
    // callback hides it.
    if (selectedRoomType == 0) {
        manager->refreshChatRoomList(self());
        return;
    }
    keyword = ChatlistRules::searchText(textField->text());
    showLoading();
    manager->requestChatRoomHistory(self(), keyword);
}

void ChatlistVC::loadMoreChatRooms() {
    // isLoading blocks repeated requests from successive scroll events. onChatRoomListLoaded and
    // onChatRoomListChanged clear it.
    if (isLoading)
        return;
    auto manager = AppDelegate::sharedDataManager();
    if (!manager)
        return;
    isLoading = true;
    // The next page follows the rooms held, whatever a search or the other list shows.
    manager->requestChatRoomListMore(static_cast<std::int32_t>(manager->chatRoomList->size()) + 1, numOfPage);
}

void ChatlistVC::reloadRoomList() {
    // Both lists are cleared so the table never reads rows of the list not shown. Left rooms are
    // sorted by their last chat date text, newest first, and a missing date counts as empty and
    // sorts last. The stable sort keeps map order by room id for ties.
    if (selectedRoomType == 0) {
        chatRoomHistoryList.clear();
        roomList = ChatlistRules::shownRooms(roomDict, isSearch, keyword);
    } else {
        roomList.clear();
        chatRoomHistoryList.clear();
        for (const auto& [id, room] : chatRoomHistoryDict)
            if (!isSearch || ChatlistRules::nameMatches(room->roomName(), keyword))
                chatRoomHistoryList.push_back(room);
        std::stable_sort(chatRoomHistoryList.begin(), chatRoomHistoryList.end(),
                         [](const auto& a, const auto& b) {
                             return a->lastChatDate().value_or("") > b->lastChatDate().value_or("");
                         });
    }
    tableView->reloadData();
}

void ChatlistVC::requestMemberInfo() {
    auto ids = ChatlistRules::memberIds(roomDict);
    // Sends no request only when there is neither a signed-in id nor any member id.
    if (ids.empty())
        return;
    auto weak = std::weak_ptr<ChatlistVC>(self());
    auto api = std::make_shared<API>();
    // The names follow every push that moves the list, also while a room lies over it: the busy
    // overlay would take the person's taps in that room.
    api->withAnimation = false;
    // The answer itself is not read; the list is only rebuilt once it arrives.
    api->tinyUserInfoList(ids, [weak](const std::shared_ptr<Model>&) {
        if (auto s = weak.lock())
            s->reloadRoomList();
    });
}

// --- search

void ChatlistVC::onClickSearch() {
    // Closes the keyboard and filter panel first. Text under two characters after blank removal
    // gets a warning toast and leaves the current search untouched.
    view()->endEditing(true);
    closeSubMenu();
    const auto text = ChatlistRules::searchText(textField->text());
    if (!ChatlistRules::isSearchable(text)) {
        ChatlistRules::toastKey("TOASTWARNINGREQUESTSEARCH");
        return;
    }
    // Filtering is local for both lists. The warning toast appears when the search leaves no row
    // in either list.
    isSearch = true;
    keyword = text;
    reloadRoomList();
    if (roomList.empty() && chatRoomHistoryList.empty())
        ChatlistRules::toastKey("TOASTWARNINGSEARCH");
}

bool ChatlistVC::textFieldShouldReturn(ui::TextField& field) {
    // Only this screen's field triggers a search, and the method always returns true.
    if (&field == textField.get())
        onClickSearch();
    return true;
}

// Shows every loaded room again without a new request.
void ChatlistVC::onClickClear() {
    closeSubMenu();
    textField->setText("");
    keyword.clear();
    isSearch = false;
    reloadRoomList();
}

// --- rooms

void ChatlistVC::onClickAdd() {
    view()->endEditing(true);
    closeSubMenu();
    // Passes an empty room id, unlike the long-press edit, which passes the pressed room's id.
    openRoomEdit("");
}

// On a tablet the editor goes to the right side through pushFromChatTab, which first pops that
// side to its root. On a phone it is pushed onto this tab's stack, and nothing happens without
// one.
void ChatlistVC::openRoomEdit(const std::string& roomId) {
    auto editor = std::make_shared<ChatEditVC>();
    editor->delegate = self();
    editor->roomId = roomId;
    editor->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    if (ChatlistRules::isPad()) {
        ChatlistRules::pushFromChatTab(editor);
        return;
    }
    if (auto nav = navigationController())
        nav->pushViewController(editor, true);
}

void ChatlistVC::exitRoom(const std::string& roomId) {
    // An empty id sends nothing. When the exit answer arrives, the list is only rebuilt from the
    // maps as they stand then.
    if (roomId.empty())
        return;
    auto weak = std::weak_ptr<ChatlistVC>(self());
    std::make_shared<API>()->exitChatRoom(roomId, 1, [weak](const std::shared_ptr<Model>&) {
        if (auto s = weak.lock())
            s->reloadRoomList();
    });
}

void ChatlistVC::onLongPressWithGesture(ui::GestureRecognizer& gesture) {
    // Acts once per press, at its start, and only on the first list, whose rows come from
    // roomList.
    if (gesture.state() != ui::GestureRecognizerState::began || selectedRoomType != 0)
        return;
    auto path = tableView->indexPathForRowAtPoint(gesture.locationInView(tableView.get()));
    // The point may fall outside any row or past a list that has since changed, so the row is
    // checked before use.
    if (!path || path->row < 0 || path->row >= static_cast<long>(roomList.size()))
        return;
    // The room id is captured by value, so the popup acts on the pressed room even if the list
    // reloads meanwhile. Choice 0 opens the editor; choice 1 asks for confirmation and exits only
    // on the yes button.
    const auto roomId = roomList[static_cast<std::size_t>(path->row)]->roomId().value_or("");
    auto weak = std::weak_ptr<ChatlistVC>(self());
    SelectPopup::show([weak, roomId](SelectPopup& popup) {
        popup.setDatas({std::make_shared<SelectPopup::Data>("edit", "대화방 편집"),
                        std::make_shared<SelectPopup::Data>("out", "대화방 나가기")},
                       [weak, roomId](int choice) {
                           auto s = weak.lock();
                           if (!s)
                               return;
                           if (choice == 0) {
                               s->openRoomEdit(roomId);
                           } else if (choice == 1) {
                               MessagePopup::showMessagePopup([weak, roomId](MessagePopup& confirm) {
                                   confirm.setTwoButtons(
                                       std::nullopt, localizedMessage("DIALOGTEXTCHATROOMEXIT"),
                                       std::string("예"),
                                       [weak, roomId] {
                                           if (auto t = weak.lock())
                                               t->exitRoom(roomId);
                                       },
                                       std::string("아니오"), nullptr, 0);
                               });
                           }
                       });
    });
}

void ChatlistVC::onSelectTab(const ui::Notification& notification) {
    // Reacts only when the notification's object is the chat tab, then scrolls to the first row
    // without animation when any row is shown.
    auto tab = notification.objectAs<BaseMainVC::Tab>();
    if (!tab || *tab != BaseMainVC::Tab::chatlist)
        return;
    if (shownCount() > 0)
        tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::top, false);
}

void ChatlistVC::onChatHistoryNone(const ui::Notification& notification) {
    // The room count is only logged; the left-room map is emptied whatever the result holds.
    std::size_t rooms = 0;
    if (const auto* value = notification.value("result"))
        if (auto result = value->asObject<RP_ChatLogList_R>(); result && result->roomList())
            rooms = result->roomList()->size();
    ui::log("result : " + std::to_string(rooms));
    // Nothing left: the list of left rooms empties rather than keep what an earlier answer held.
    chatRoomHistoryDict.clear();
    reloadRoomList();
}

// --- table

long ChatlistVC::shownCount() const {
    // List types other than 0 and 1 show no rows.
    if (selectedRoomType == 0)
        return static_cast<long>(roomList.size());
    if (selectedRoomType == 1)
        return static_cast<long>(chatRoomHistoryList.size());
    return 0;
}

long ChatlistVC::numberOfRowsInSection(ui::TableView&, long) {
    return shownCount();
}

std::shared_ptr<ui::TableViewCell> ChatlistVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    // The table asks only for rows below shownCount, so the row indexes the same list that count
    // came from.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (selectedRoomType == 0) {
        auto cell = table.dequeueReusableCell<ChatlistItemCell>(identifier, indexPath);
        cell->data = roomList[row];
        cell->configureCell();
        // Reused cells already carry the long-press recognizer, so it is added only to a cell that
        // has none, which keeps one press from firing twice.
        if (cell->gestureRecognizers().empty()) {
            auto weak = std::weak_ptr<ChatlistVC>(self());
            auto press =
                std::make_shared<ui::LongPressGestureRecognizer>(weak, [weak](ui::GestureRecognizer& g) {
                    if (auto s = weak.lock())
                        s->onLongPressWithGesture(g);
                });
            press->setMinimumPressDuration(0.3);
            cell->addGestureRecognizer(press);
        }
        return cell;
    }
    auto cell = table.dequeueReusableCell<ChatLoglistItemCell>(identifier2, indexPath);
    cell->data = chatRoomHistoryList[row];
    cell->configureCell();
    return cell;
}

std::optional<std::string> ChatlistVC::itemIdentifierForRowAtIndexPath(ui::TableView&,
                                                                       const ui::IndexPath& indexPath) {
    // Gives the row's room id, or nothing when the row lies past the shown list.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (selectedRoomType == 0)
        return row < roomList.size() ? roomList[row]->roomId() : std::nullopt;
    return row < chatRoomHistoryList.size() ? chatRoomHistoryList[row]->roomId() : std::nullopt;
}

double ChatlistVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}

void ChatlistVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    view()->endEditing(true);
    closeSubMenu();
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto room = ChatlistRules::makeChatRoom("");
    room->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    room->setHidesBottomBarWhenPushed(true);
    if (selectedRoomType == 0) {
        // An out-of-range row opens nothing.
        if (row >= roomList.size())
            return;
        room->roomId = roomList[row]->roomId().value_or("");
    } else {
        if (row >= chatRoomHistoryList.size())
            return;
        const auto& left = chatRoomHistoryList[row];
        room->roomId = left->roomId().value_or("");
        // A left room opens with isExited set and its historyId, which a current room never gets.
        room->isExited = true;
        room->historyId = left->historyId();
        ui::log("historyId : " + std::to_string(left->historyId()));
    }
    // Placement follows openRoomEdit: the tablet's right side, otherwise this tab's stack.
    if (ChatlistRules::isPad()) {
        ChatlistRules::pushFromChatTab(room);
        return;
    }
    if (auto nav = navigationController())
        nav->pushViewController(room, true);
}

void ChatlistVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (isLoading)
        return;
    // Loads more once the offset passes the last screenful. For example, with content height 1000
    // and frame height 600, an offset above 400 triggers it.
    if (scrollView.contentOffset().y > scrollView.contentSize().height - scrollView.frame().height())
        loadMoreChatRooms();
}

// --- DataManager

void ChatlistVC::fillRoomDict(const entity::ModelList<RP_ChatRoomListItem_R>& rooms) {
    // Rooms are keyed by id, with a missing id as the empty key, so rooms without ids share one
    // entry and a later duplicate replaces an earlier one. Null rooms are skipped.
    roomDict.clear();
    for (const auto& room : rooms)
        if (room)
            roomDict[room->roomId().value_or("")] = room;
}

void ChatlistVC::onChatRoomListFailed() {
    hideLoading();
}

void ChatlistVC::onChatRoomListLoaded(const List& list, bool isHistory) {
    hideLoading();
    isLoading = false;
    bool empty = true;
    // When isHistory is set the variant holds left-room rows, otherwise current rooms, and a
    // missing or null list counts as empty. Either way the matching map is replaced, not merged,
    // and an empty result shows a warning toast.
    if (isHistory) {
        chatRoomHistoryDict.clear();
        if (const auto* rows = std::get_if<std::shared_ptr<entity::ModelList<RP_ChatLogListItem_R>>>(&list);
            rows && *rows)
            for (const auto& room : **rows)
                if (room)
                    chatRoomHistoryDict[room->roomId().value_or("")] = room;
        empty = chatRoomHistoryDict.empty();
        reloadRoomList();
    } else {
        const auto* rooms = std::get_if<std::shared_ptr<entity::ModelList<RP_ChatRoomListItem_R>>>(&list);
        fillRoomDict(rooms && *rooms ? **rooms : entity::ModelList<RP_ChatRoomListItem_R>{});
        empty = roomDict.empty();
        reloadRoomList();
        // Member names are fetched only when there are rooms.
        if (!roomDict.empty())
            requestMemberInfo();
    }
    if (empty)
        ChatlistRules::toastKey("TOASTWARNINGCHATROOMLIST");
}

void ChatlistVC::onChatRoomListEnded() {
    hideLoading();
}

void ChatlistVC::onChatRoomListChanged() {
    hideLoading();
    isLoading = false;
    // Rebuilds the room map from the manager's whole cached list, so rooms added by later pages
    // appear as well.
    if (auto manager = AppDelegate::sharedDataManager())
        fillRoomDict(*manager->chatRoomList);
    reloadRoomList();
    if (!roomDict.empty())
        requestMemberInfo();
}

void ChatlistVC::onChatRoomUpdated(int, const std::shared_ptr<RP_ChatRoomListItem_R>& room) {
    hideLoading();
    // Adds the room, or replaces the one with the same id.
    if (room)
        roomDict[room->roomId().value_or("")] = room;
    reloadRoomList();
}

void ChatlistVC::onChatRoomRemoved(int, const std::shared_ptr<RP_ChatRoomListItem_R>& room) {
    hideLoading();
    // Removes by id. A null room changes nothing, but the list is still rebuilt.
    if (room)
        roomDict.erase(room->roomId().value_or(""));
    reloadRoomList();
}

void ChatlistVC::changedRoomName(const std::string& roomId, const std::string& roomName) {
    // roomList holds the same room objects as roomDict, so renaming the first matching row also
    // renames the map's entry and survives the next reloadRoomList.
    for (const auto& room : roomList)
        if (room->roomId() == roomId) {
            room->setRoomName(roomName);
            break;
        }
    tableView->reloadData();
}
