/*
 * Runs the screen where one chat room is picked from the rooms held by the shared data manager.
 * Each appearance asks the manager to refresh, and its list callbacks rebuild roomDict, keyed by
 * room id. reloadRoomList then filters roomDict into roomList by the current search, through
 * ChatlistRules::shownRooms. A row check sets or clears the single selectRoomId, and OK hands it
 * to onSelect and closes the screen. isClosed stops late callbacks from touching the screen after
 * close, and isLoading keeps scroll paging to one request at a time.
 */
#include "chatlist/ChatSelectVC.h"

#include "chatlist/ChatSelectItemCell.h"
#include "chatlist/ChatlistRules.h"
#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TopViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/uikit/NavigationController.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/popup/LoadingView.h"

void ChatSelectVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::boldSystemFont(18));
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    titleLabel->setText(std::string("대화방 선택"));
    backBtn = titleBarButton("〈", 22);
    okBtn = titleBarButton("확인", 16);
    textField = std::make_shared<ui::TextField>();
    textField->setFont(ui::Font::systemFont(15));
    textField->setPlaceholder(std::string("대화방 이름 검색"));
    textField->setBackgroundColor(ui::Color::fromRGB255(242, 243, 245));
    setCornerRadius(*textField, 8);
    textField->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10}));
    textField->setLeftViewMode(ui::TextFieldViewMode::always);
    searchBtn = titleBarButton("검색", 14);
    clearBtn = titleBarButton("✕", 14);
    tableView = std::make_shared<ui::TableView>();
    tableView->setSeparatorColor(ui::Color::fromRGB255(236, 236, 236));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             titleLabel, backBtn, okBtn, textField, searchBtn, clearBtn, tableView})
        root->addSubview(v);
}

void ChatSelectVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    tableView->registerCellFactory(identifier, [] { return std::make_shared<ChatSelectItemCell>(); });
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    textField->setDelegate(self());
    if (!textField->inputAccessoryView())
        textField->setInputAccessoryView(doneToolbar(*textField));
    // Buttons hold the screen weakly, so a tap that arrives after the screen is freed does
    // nothing.
    auto weak = std::weak_ptr<ChatSelectVC>(self());
    auto on = [weak](void (ChatSelectVC::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    backBtn->addTarget(weak, on(&ChatSelectVC::onClickBack), ui::ControlEvent::touchUpInside);
    okBtn->addTarget(weak, on(&ChatSelectVC::onClickOk), ui::ControlEvent::touchUpInside);
    searchBtn->addTarget(weak, on(&ChatSelectVC::onClickSearch), ui::ControlEvent::touchUpInside);
    clearBtn->addTarget(weak, on(&ChatSelectVC::onClickClear), ui::ControlEvent::touchUpInside);
}

void ChatSelectVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    auto delegate = AppDelegate::shared();
    // The list is refreshed only for a signed-in user; otherwise it stays as it was last built.
    if (delegate && delegate->loginManager && delegate->loginManager->isLogined())
        if (auto manager = AppDelegate::sharedDataManager())
            manager->refreshChatRoomList(self());
}

void ChatSelectVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double w = bounds.width();
    const double inset = windowSafeAreaInsets().top;
    backBtn->setFrame({4, inset + 6, 44, 44});
    titleLabel->setFrame({56, inset + 8, w - 112, 40});
    okBtn->setFrame({w - 64, inset + 6, 56, 44});
    textField->setFrame({16, inset + barHeight + 6, w - 16 - 100, 36});
    searchBtn->setFrame({w - 96, inset + barHeight + 6, 44, 36});
    clearBtn->setFrame({w - 52, inset + barHeight + 6, 36, 36});
    const double top = inset + barHeight + searchHeight;
    tableView->setFrame({0, top, w, std::max(0.0, bounds.height() - top)});
}

// --- actions

void ChatSelectVC::close() {
    // This is set first, so callbacks that arrive during or after the pop are ignored by rebuild
    // and by the update handlers.
    isClosed = true;
    if (auto nav = navigationController()) {
        nav->popViewController(true);
        return;
    }
    dismiss(false);
}

void ChatSelectVC::onClickBack() {
    close();
}

void ChatSelectVC::onClickOk() {
    view()->endEditing(true);
    // With no choice made, the screen stays open and shows a toast.
    if (selectRoomId.empty()) {
        ChatlistRules::toast("대화방을 선택해주세요.");
        return;
    }
    // onSelect runs before close, while the screen is still in place.
    if (onSelect)
        onSelect(selectRoomId);
    close();
}

void ChatSelectVC::onClickSearch() {
    view()->endEditing(true);
    const auto text = ChatlistRules::searchText(textField->text());
    if (!ChatlistRules::isSearchable(text)) {
        ChatlistRules::toastKey("TOASTWARNINGREQUESTSEARCH");
        return;
    }
    // The search is kept as state, so later list updates stay filtered by it.
    isSearch = true;
    keyword = text;
    reloadRoomList();
}

void ChatSelectVC::onClickClear() {
    // Clearing turns the filter off, and every held room shows again.
    textField->setText("");
    isSearch = false;
    keyword.clear();
    reloadRoomList();
}

bool ChatSelectVC::textFieldShouldReturn(ui::TextField& field) {
    if (&field == textField.get())
        onClickSearch();
    return true;
}

void ChatSelectVC::choose(const std::string& roomId, bool selected) {
    view()->endEditing(true);
    if (selected)
        selectRoomId = roomId;
    else
        selectRoomId.clear();
    // Only one room is held: checking replaces the old choice, unchecking clears it, and the
    // reload redraws every box from selectRoomId.
    tableView->reloadData();
}

// --- list

void ChatSelectVC::loadMoreChatRooms() {
    // A request already in flight blocks another one; rebuild is what clears isLoading.
    if (isLoading)
        return;
    auto manager = AppDelegate::sharedDataManager();
    if (!manager)
        return;
    // Example: with 20 rooms held, the next page is asked for from position 21.
    isLoading = true;
    // The next page follows the rooms held, whatever a search shows.
    manager->requestChatRoomListMore(static_cast<std::int32_t>(manager->chatRoomList->size()) + 1, numOfPage);
}

void ChatSelectVC::reloadRoomList() {
    // A chosen room that left the list can no longer be chosen.
    if (!selectRoomId.empty() && roomDict.count(selectRoomId) == 0)
        selectRoomId.clear();
    roomList = ChatlistRules::shownRooms(roomDict, isSearch, keyword);
    tableView->reloadData();
}

void ChatSelectVC::requestMemberInfo() {
    auto ids = ChatlistRules::memberIds(roomDict);
    if (ids.empty())
        return;
    auto weak = std::weak_ptr<ChatSelectVC>(self());
    std::make_shared<API>()->tinyUserInfoList(ids, [weak](const std::shared_ptr<Model>&) {
        // The answer is not read; the list is simply rebuilt once it comes, unless the screen has
        // closed.
        if (auto s = weak.lock(); s && !s->isClosed)
            s->reloadRoomList();
    });
}

void ChatSelectVC::rebuild(const entity::ModelList<RP_ChatRoomListItem_R>& rooms, bool toastWhenEmpty) {
    // The loading view is hidden even when the screen has closed.
    hideLoading();
    if (isClosed)
        return;
    isLoading = false;
    // Rooms are keyed by id, so with a duplicate id the later room wins, and a room without an id
    // sits under the empty key.
    roomDict.clear();
    for (const auto& room : rooms)
        if (room)
            roomDict[room->roomId().value_or("")] = room;
    reloadRoomList();
    // Member details are asked for only when there are rooms. A load that yields none shows a
    // toast, while a change that empties the list stays silent.
    if (!roomDict.empty())
        requestMemberInfo();
    else if (toastWhenEmpty)
        ChatlistRules::toastKey("TOASTWARNINGCHATROOMLIST");
}

void ChatSelectVC::onChatRoomListFailed() {
    hideLoading();
}

void ChatSelectVC::onChatRoomListLoaded(const List& list, bool) {
    // A variant holding anything other than a room list, or holding a null list, rebuilds as an
    // empty list and shows a toast.
    const auto* rooms = std::get_if<std::shared_ptr<entity::ModelList<RP_ChatRoomListItem_R>>>(&list);
    rebuild(rooms && *rooms ? **rooms : entity::ModelList<RP_ChatRoomListItem_R>{}, true);
}

void ChatSelectVC::onChatRoomListEnded() {
    hideLoading();
}

void ChatSelectVC::onChatRoomListChanged() {
    auto manager = AppDelegate::sharedDataManager();
    // Without a manager, the list empties silently.
    rebuild(manager ? *manager->chatRoomList : entity::ModelList<RP_ChatRoomListItem_R>{}, false);
}

void ChatSelectVC::onChatRoomUpdated(int, const std::shared_ptr<RP_ChatRoomListItem_R>& room) {
    hideLoading();
    if (isClosed || !room)
        return;
    // An update inserts the room by its id or replaces the room already held under it.
    roomDict[room->roomId().value_or("")] = room;
    reloadRoomList();
}

void ChatSelectVC::onChatRoomRemoved(int, const std::shared_ptr<RP_ChatRoomListItem_R>& room) {
    hideLoading();
    if (isClosed || !room)
        return;
    roomDict.erase(room->roomId().value_or(""));
    reloadRoomList();
}

// --- table

long ChatSelectVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(roomList.size());
}

std::shared_ptr<ui::TableViewCell> ChatSelectVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<ChatSelectItemCell>(identifier, indexPath);
    cell->data = roomList[static_cast<std::size_t>(indexPath.row)];
    // The box is set before configureCell, from the one chosen id, so a reused row never keeps
    // another room's check.
    cell->check->setSelected(!selectRoomId.empty() && cell->data->roomId() == selectRoomId);
    auto weak = std::weak_ptr<ChatSelectVC>(self());
    // The row holds the screen weakly, so a tap on a row that outlives the screen calls nothing.
    cell->onSelect = [weak](const std::string& roomId, bool selected) {
        if (auto s = weak.lock())
            s->choose(roomId, selected);
    };
    cell->configureCell();
    return cell;
}

double ChatSelectVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}

void ChatSelectVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (isLoading)
        return;
    // Pages once the content's bottom edge scrolls into view; for example, with content 2000 high
    // in a 600 frame, more rooms load past an offset of 1400.
    if (scrollView.contentOffset().y > scrollView.contentSize().height - scrollView.frame().height())
        loadMoreChatRooms();
}
