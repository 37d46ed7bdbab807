/*
 * The chat room list in the hub's pager. Its rows come from the data manager's shared room list,
 * loaded a page at a time and extended on over-scroll, or from a search result while search mode
 * is on; shownList picks which one the table uses. Check marks on rooms feed the favorite, exit
 * and rename actions, which act on the first checked shown room, and the checked count goes to the
 * hub's title bar. Requests go through TcpChannel tagged with their command key and come back to
 * responseTcpData. The data manager's callbacks (loaded, ended, failed, changed, updated, removed)
 * reload rows and release the locked table.
 */
#include "chatlist/older/ChatRoomListLayout.h"

#include <algorithm>
#include <cmath>

#include "chatlist/buddy/ChatBuddyHubDelegate.h"
#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "chatlist/older/ChatRoomNameEditViewController.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/LoginManager.h"
#include "organisation/CommunicationViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"

ChatRoomListLayout::ChatRoomListLayout(const ui::Rect& frame) : TableViewBaseLayout(frame) {
    enableRefreshControl();
    // Pages of 15 rooms; paging is allowed until the data manager reports the end.
    countPerPage = 15;
    isChanged = true;
    moreDataPossible = true;
    overScrollTableView->registerClass<ChatRoomView>(DEF_CHATROOMVIEW_NAME);
    // An aliasing shared_ptr: it shares alive_'s ownership but points at this layout, so the
    // table's delegate expires with alive_ without owning the layout.
    overScrollTableView->overScrollDelegate =
        std::shared_ptr<OverScrollDelegate>(alive_, static_cast<OverScrollDelegate*>(this));
    createRoomButton = ControlHelper::createButton(
        *this, false, false, true, true, false, std::nullopt, std::nullopt,
        AppFunc::loadBundleImage("list_icon_create_chat.png"),
        AppFunc::loadBundleImage("list_icon_create_chat.png"),
        ui::Image::filled(ui::Color::fromRGB255(42, 65, 113)),
        ui::Image::filled(ui::Color::fromRGB255(59, 89, 152)), 50, 50, 0, 0, 12, 12, 14, std::nullopt);
    createRoomButton->setImageEdgeInsets({12, 12, 12, 12});
    createRoomButton->layer().cornerRadius = 25;
    createRoomButton->layer().masksToBounds = true;
    auto* raw = this;
    // The action captures the raw pointer rather than a shared one.
    createRoomButton->addAction([raw](ui::Control&, const ui::Event*) { raw->openChatBuddyPopup(); },
                                ui::ControlEvent::touchUpInside);
    addSubview(createRoomButton);
    // Room for the floating button under the last row, so every row's star can be scrolled clear
    // of it.
    overScrollTableView->setTableFooterView(
        std::make_shared<ui::View>(ui::Rect{0, 0, 0, createRoomButtonBand}));
    scrollUpDownDelegate =
        std::shared_ptr<ScrollUpDownDelegate>(alive_, static_cast<ScrollUpDownDelegate*>(this));
}

ChatRoomListLayout::~ChatRoomListLayout() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

std::shared_ptr<ChatRoomListLayout> ChatRoomListLayout::self() {
    return std::static_pointer_cast<ChatRoomListLayout>(sharedView());
}

// --- helpers

void ChatRoomListLayout::showToastKey(const std::string& key) {
    // Nothing is shown once the parent controller is gone; the same holds for the two loading
    // helpers below.
    if (auto parent = parentVC.lock())
        parent->showToast(localizedMessage(key), ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(),
                          toastSeconds);
}

void ChatRoomListLayout::startLoading() {
    if (auto parent = parentVC.lock())
        parent->startLoadingView();
}

void ChatRoomListLayout::stopLoading() {
    if (auto parent = parentVC.lock())
        parent->stopLoadingView();
}

void ChatRoomListLayout::endLoading() {
    // Hides the loading view and ends the pull-to-refresh spinner, for answers that may come from
    // either.
    stopLoading();
    if (refreshControl)
        refreshControl->endRefreshing();
}

template <class Body>
void ChatRoomListLayout::send(const std::string& key, const Body& body, bool loading) {
    // loading shows the spinner; responseTcpData stops it on every answer.
    if (loading)
        startLoading();
    TcpChannel::current().requestTcp(
        std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedView()), CommandTable::code(key), 0,
        EntityHandler::forClass<Body>().convertToJson(body), std::nullopt, RequestKey(key), false);
}

void ChatRoomListLayout::bindRoomList() {
    // Binds once, to the data manager's own list object, so changes it makes to that list show
    // here.
    if (!roomList)
        if (auto manager = AppDelegate::sharedDataManager())
            roomList = manager->chatRoomList;
}

ChatRoomListLayout::Room ChatRoomListLayout::firstCheckedRoom() const {
    // The shown rows: a room hidden by the search is never acted on.
    if (const auto& rows = shownList())
        for (const auto& room : *rows)
            if (room->isCheck())
                return room;
    return nullptr;
}

// --- loading

void ChatRoomListLayout::queryData() {
    // Loads once per isChanged; reset sets it again.
    if (isChanged == false)
        return;
    isChanged = false;
    auto manager = AppDelegate::sharedDataManager();
    if (!manager)
        return;
    startLoading();
    // The shared list is emptied before asking, so the first page fills it from nothing.
    manager->chatRoomList->clear();
    manager->requestChatRoomList(std::dynamic_pointer_cast<ChatRoomListResponseDelegate>(sharedView()),
                                 countPerPage);
}

void ChatRoomListLayout::reset() {
    isChanged = true;
    curPage = 1;
    // Dropping the binding lets the next loaded answer bind to that answer's list.
    roomList.reset();
    // A reload starts paging over: the end found before may have moved.
    moreDataPossible = true;
    overScrollTableView->reloadData();
    overScrollTableView->setContentOffset({0, 0});
    queryData();
}

void ChatRoomListLayout::refreshData() {
    auto manager = AppDelegate::sharedDataManager();
    if (!manager)
        return;
    startLoading();
    // Refreshes without clearing the list, unlike queryData.
    manager->refreshChatRoomList(std::dynamic_pointer_cast<ChatRoomListResponseDelegate>(sharedView()));
}

void ChatRoomListLayout::onOverScroll(int direction) {
    // Direction 0, search mode, and a list already ended all ask nothing.
    if (direction == 0 || isSearchMode || moreDataPossible == false) {
        // Nothing is asked: the table must not stay locked.
        overScrollTableView->unlockListView();
        return;
    }
    auto manager = AppDelegate::sharedDataManager();
    if (!manager) {
        overScrollTableView->unlockListView();
        return;
    }
    // The next page starts one past the rooms held: 15 rooms give 16. The table stays locked until
    // the loaded, ended or failed callback arrives.
    const auto count = roomList ? static_cast<std::int32_t>(roomList->size()) + 1 : 0;
    manager->requestChatRoomListMore(count, countPerPage);
}

// --- DataManager's reports

void ChatRoomListLayout::onChatRoomListFailed() {
    overScrollTableView->unlockListView();
    endLoading();
}

void ChatRoomListLayout::onChatRoomListLoaded(const List& list, bool) {
    // List holds either kind of answer; only a room list is handled here.
    const auto* rooms = std::get_if<std::shared_ptr<RoomList>>(&list);
    if (!rooms)
        return;  // a history answer is not this page's
    if (!roomList)
        roomList = *rooms;
    if (!roomList || roomList->empty()) {
        // The empty-list toast is shown later on the main loop, and only while this layout still
        // lives.
        auto weak = std::weak_ptr<ChatRoomListLayout>(self());
        ui::RunLoop::main().async([weak] {
            if (auto page = weak.lock())
                page->showEmptyListToast();
        });
    }
    if (isSearchMode && searchList) {
        // Rooms that left the list leave the result too.
        std::erase_if(*searchList, [&](const Room& room) {
            // Rooms are compared as pointers, so a room replaced by a new object leaves the result
            // too.
            return std::find(roomList->begin(), roomList->end(), room) == roomList->end();
        });
    }
    overScrollTableView->reloadData();
    updateCheckedCount();
    overScrollTableView->unlockListView();
    endLoading();
    // A non-null room list leads to a request for the shown users' details.
    if (*rooms)
        requestTinyUserInfo();
}

void ChatRoomListLayout::requestTinyUserInfo() {
    if (!roomList)
        return;
    entity::ValueList ids;
    for (const auto& room : *roomList) {
        if (!room->dispUserIds())
            continue;
        // Ids are kept once each, in order of first appearance across all rooms.
        for (const auto& id : *room->dispUserIds())
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    }
    // No display users at all: nothing is sent.
    if (ids.empty())
        return;
    RP_TinyUserInfoList_S body;
    body.setUserIds(std::move(ids));
    send(std::string(CommandKey::tinyUserInfoList), body, false);
}

void ChatRoomListLayout::onChatRoomListEnded() {
    // Paging stays off until reset turns it back on.
    moreDataPossible = false;
    overScrollTableView->unlockListView();
    endLoading();
}

void ChatRoomListLayout::onChatRoomListChanged() {
    bindRoomList();
    stopLoading();
    overScrollTableView->reloadData();
}

void ChatRoomListLayout::onChatRoomUpdated(int index, const Room& room) {
    bindRoomList();
    // A room is replaced only when the index lies within the list.
    if (roomList && index >= 0 && static_cast<std::size_t>(index) < roomList->size())
        (*roomList)[static_cast<std::size_t>(index)] = room;
    if (isSearchMode) {
        // Rows are the result's, not the list's: its positions do not apply.
        overScrollTableView->reloadData();
    } else {
        overScrollTableView->reloadRowsAtIndexPaths({ui::IndexPath::forRow(index, 0)},
                                                    ui::TableViewRowAnimation::none);
    }
    updateCheckedCount();
}

void ChatRoomListLayout::onChatRoomRemoved(int index, const Room& room) {
    if (isSearchMode) {
        // The room leaves the result by equality of its pointer.
        if (searchList)
            std::erase(*searchList, room);
        overScrollTableView->reloadData();
    } else {
        overScrollTableView->deleteRowsAtIndexPaths({ui::IndexPath::forRow(index, 0)},
                                                    ui::TableViewRowAnimation::none);
    }
    updateCheckedCount();
}

// --- marks

std::optional<ui::IndexPath> ChatRoomListLayout::indexPathOfRoom(const Room& room) const {
    // Matches by roomId among the shown rows, so it works for both the list and a search result;
    // the first match wins.
    const auto& rows = shownList();
    if (!rows || !room)
        return std::nullopt;
    for (std::size_t i = 0; i < rows->size(); ++i)
        if ((*rows)[i]->roomId() == room->roomId())
            return ui::IndexPath::forRow(static_cast<long>(i), 0);
    return std::nullopt;
}

void ChatRoomListLayout::updateCheckedCount() {
    std::int64_t count = 0;
    if (const auto& rows = shownList())
        count = std::count_if(rows->begin(), rows->end(), [](const Room& room) { return room->isCheck(); });
    auto hub = std::dynamic_pointer_cast<CommunicationViewController>(parentVC.lock());
    if (!hub || !hub->pageLayout)
        return;
    const double width = hub->pageLayout->bounds().size.width;
    // The count is sent only while the pager shows its second page: width 375 and offset 380 round
    // to 1, offset 180 to 0. A zero width is skipped before dividing.
    if (width > 0 && std::lround(hub->pageLayout->contentOffset().x / width) == 1)
        hub->updateChatRoomTitleBar(count);
}

void ChatRoomListLayout::clearChecks() {
    std::vector<ui::IndexPath> paths;
    // Only rows that were checked are unchecked and reloaded.
    if (const auto& rows = shownList())
        for (std::size_t i = 0; i < rows->size(); ++i)
            if ((*rows)[i]->isCheck()) {
                (*rows)[i]->setIsCheck(false);
                paths.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            }
    if (!paths.empty())
        overScrollTableView->reloadRowsAtIndexPaths(paths, ui::TableViewRowAnimation::none);
    updateCheckedCount();
}

void ChatRoomListLayout::setSearchMode(bool on) {
    isSearchMode = on;
    // The search result is dropped when search mode turns on as well as off, so a new search
    // starts empty.
    searchList.reset();
    overScrollTableView->reloadData();
}

// --- actions

void ChatRoomListLayout::search(const std::string& keyword) {
    const std::string word = ui::Text::removeBlanks(keyword);
    // The keyword has its blanks removed first; under two characters, as AppFunc::stringLength
    // counts them, gets a warning toast.
    if (AppFunc::stringLength(word) < 2) {
        showToastKey("TOASTWARNINGREQUESTSEARCH");
        return;
    }
    // Matching is a case-insensitive substring of the room name, over every room in the list;
    // rooms with no name never match.
    searchList = std::make_shared<RoomList>();
    const std::string needle = ui::Text::lowercase(word);
    if (roomList)
        for (const auto& room : *roomList)
            if (room->roomName() && ui::Text::lowercase(*room->roomName()).find(needle) != std::string::npos)
                searchList->push_back(room);
    if (!searchList->empty())
        overScrollTableView->reloadData();
    else
        showToastKey("TOASTWARNINGSEARCH");
}

void ChatRoomListLayout::toggleFavorite(const Room& room) {
    RP_SetFavorite_S body;
    body.setRoomId(room->roomId());
    // A favorite of 0 asks to add the room; any other value asks to remove it.
    body.setIsAdd(room->favorite() == 0 ? 1 : 0);
    send(std::string(CommandKey::setFavorite), body, true);
}

void ChatRoomListLayout::confirmExitChecked() {
    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->actionSheetDelegate =
        std::dynamic_pointer_cast<CommonActionSheetViewControllerDelegate>(sharedView());
    sheet->titleStr = localizedMessage("DIALOGTEXTCHATROOMEXIT");
    // The buttons carry codes 0 and 1, and the chosen code reaches exitCheckedRoom, which acts
    // only on 0.
    sheet->addActionButton(nullptr, std::string("예"), 0);
    sheet->addActionButton(nullptr, std::string("아니오"), 1);
    if (auto parent = parentVC.lock())
        CommonActionSheetViewController::show(parent, sheet);
}

void ChatRoomListLayout::exitCheckedRoom(int actionCode) {
    // Any code but 0 leaves the room.
    if (actionCode != 0)
        return;
    // Only the first checked shown room is exited, even if more are checked.
    auto room = firstCheckedRoom();
    if (!room)
        return;
    RP_ExitChatRoom_S body;
    body.setRoomId(room->roomId());
    body.setIsSave(0);
    send(std::string(CommandKey::exitChatRoom), body, true);
}

void ChatRoomListLayout::openRoomNameEdit() {
    auto room = firstCheckedRoom();
    auto parent = parentVC.lock();
    if (!room || !parent)
        return;
    auto editor = std::make_shared<ChatRoomNameEditViewController>();
    editor->roomId = room->roomId();
    editor->roomName = room->roomName();
    // The editor's answer returns through onRoomNameChanged.
    editor->delegate = std::dynamic_pointer_cast<ChatRoomNameEditVCDelegate>(sharedView());
    parent->present(editor, true);
}

void ChatRoomListLayout::onRoomNameChanged(const std::shared_ptr<RP_ChangeRoomName_S>& renamed) {
    std::vector<ui::IndexPath> paths;
    if (roomList)
        for (std::size_t i = 0; i < roomList->size(); ++i) {
            auto& room = (*roomList)[i];
            // The renamed room takes its new name; it and every checked room are unchecked and
            // queued for reload. A null renamed only clears the marks.
            const bool named = renamed && room->roomId() == renamed->roomId();
            if (named)
                room->setRoomName(renamed->roomName());
            if (named || room->isCheck()) {
                room->setIsCheck(false);
                paths.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
            }
        }
    // Queued positions refer to the full list, not the search result, so search mode unchecks the
    // result and reloads everything.
    if (isSearchMode) {
        if (searchList)
            for (auto& room : *searchList)
                room->setIsCheck(false);
        overScrollTableView->reloadData();
    } else if (!paths.empty()) {
        overScrollTableView->reloadRowsAtIndexPaths(paths, ui::TableViewRowAnimation::none);
    }
    updateCheckedCount();
}

void ChatRoomListLayout::openChatRoom(const Room& room) {
    auto parent = parentVC.lock();
    if (!parent || !room)
        return;
    auto screen = std::make_shared<ChatRoomViewController>();
    // The room screen gets the room's sequences along with its id and name.
    screen->roomId = room->roomId();
    screen->roomName = room->roomName();
    screen->lastChatSequence = room->lastChatSequence();
    screen->readSequence = room->readSequence();
    parent->present(screen, true);
}

void ChatRoomListLayout::openChatBuddyPopup() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->delegate = std::dynamic_pointer_cast<ChatBuddyPopupVCDelegate>(sharedView());
    picker->canGroupSelect = true;
    picker->titleBase = localizedMessage("TEXTCREATECHATROOM");
    parent->present(picker, true);
}

void ChatRoomListLayout::onChatBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) {
    if (auto hub = std::dynamic_pointer_cast<ChatBuddyHubDelegate>(parentVC.lock()))
        hub->requestCreateChatRoom(groups, users, std::nullopt);
}

void ChatRoomListLayout::onScrollUpDown(int direction) {
    // Direction 1 hides the floating button; any other direction shows it.
    createRoomButton->setHidden(direction == 1);
}

std::optional<std::string> ChatRoomListLayout::pictureOfDisplayUser(
    const std::optional<entity::ValueList>& userIds) const {
    // Without member details or ids there is no picture to find.
    if (!tinyUserInfoList || !userIds)
        return std::nullopt;
    std::optional<std::string> me;
    if (auto app = AppDelegate::shared(); app && app->loginManager)
        me = app->loginManager->getUserId();
    // Returns the first id that is a string, is not the logged-in user and has known details: ids
    // [me, X, Y] with X and Y known give X's picture, which may itself be unset.
    for (const auto& value : *userIds) {
        if (!value.is_string())
            continue;
        const std::string id = value.get<std::string>();
        if (me && id == *me)
            continue;
        for (const auto& user : *tinyUserInfoList)
            if (user->userId() == id)
                return user->picture();
    }
    return std::nullopt;
}

// --- answers

void ChatRoomListLayout::responseTcpData(std::int32_t status, std::int32_t,
                                         const std::optional<std::string>& responseCode,
                                         const std::optional<std::string>& data, bool,
                                         const std::optional<std::string>&, const RequestKey& requestKey) {
    const std::string key = requestKey.asString().value_or("");
    // Success needs answeredOk and a body.
    const bool ok = answeredOk(status, responseCode) && data;
    auto manager = AppDelegate::sharedDataManager();
    if (key == CommandKey::setFavorite || key == CommandKey::exitChatRoom) {
        if (!ok) {
            // A failed favorite or exit shows the status's error dialog.
            if (auto parent = parentVC.lock())
                parent->showDialog(BaseViewController::errorMessageKey(status), nullptr, 0);
        } else if (key == CommandKey::setFavorite) {
            auto answer = EntityHandler::forClass<RP_SetFavorite_S>().convert<RP_SetFavorite_S>(data);
            if (answer && manager)
                manager->applyFavorite(answer);
        } else {
            auto answer = EntityHandler::forClass<RP_ExitChatRoom_S>().convert<RP_ExitChatRoom_S>(data);
            // An answer without a room id is removed as an empty id.
            if (answer && manager)
                manager->removeRoom(answer->roomId().value_or(""));
            updateCheckedCount();
        }
    } else if (key == CommandKey::tinyUserInfoList && ok) {
        auto answer = EntityHandler::forClass<RP_TinyUserInfoList_R>().convert<RP_TinyUserInfoList_R>(data);
        if (answer) {
            if (manager)
                manager->addTinyUserInfo(answer->users());
            if (!tinyUserInfoList)
                tinyUserInfoList.emplace();
            // Users are merged by userId: a known one is replaced, a new one appended. The table
            // reloads only when the answer held users.
            if (answer->users() && !answer->users()->empty()) {
                for (const auto& user : *answer->users()) {
                    auto at =
                        std::find_if(tinyUserInfoList->begin(), tinyUserInfoList->end(),
                                     [&](const auto& known) { return known->userId() == user->userId(); });
                    if (at != tinyUserInfoList->end())
                        *at = user;
                    else
                        tinyUserInfoList->push_back(user);
                }
                overScrollTableView->reloadData();
            }
        }
    }
    // Every answer stops the loading view, including the member request sent without it.
    stopLoading();
}

// --- table

long ChatRoomListLayout::numberOfRows(ui::TableView&, long) {
    const auto& rows = shownList();
    return rows ? static_cast<long>(rows->size()) : 0;
}

std::optional<std::string> ChatRoomListLayout::itemIdentifierForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const auto& rows = shownList();
    if (!rows || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows->size())
        return std::nullopt;
    // The room id is the row's identifier, unset for rows out of range.
    return (*rows)[static_cast<std::size_t>(indexPath.row)]->roomId();
}

double ChatRoomListLayout::rowHeight(ui::TableView&, const ui::IndexPath&) {
    return rowHeightValue;
}

std::shared_ptr<ui::TableViewCell> ChatRoomListLayout::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ChatRoomView>(
        tableView.dequeueReusableCellWithIdentifier(DEF_CHATROOMVIEW_NAME, indexPath));
    // Set on each dequeue, since a reused cell may come from an earlier pass.
    cell->parentLayout = self();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const auto& rows = shownList();
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size())
        cell->setData((*rows)[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}
