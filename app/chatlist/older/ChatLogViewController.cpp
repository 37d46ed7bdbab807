/*
 * Shows one stored chat log read-only. On appearing it asks for a page of messages up to
 * lastChatSequence and for the room's info; the info answer leads to a request for member details,
 * which fill the tab bar. Pulling at the top asks for the page before the first shown message.
 * Every page answer passes through onPage, which drops unknown types and repeated chat ids, merges
 * the rest in sequence order, then either scrolls to the bottom (first page) or keeps the formerly
 * first message in view. Row heights are cached per message, and the title bar can close the view
 * or open a new room with the same members.
 */
#include "chatlist/older/ChatLogViewController.h"

#include <algorithm>
#include <charconv>

#include "chatroom/AlbumViewController.h"
#include "chatroom/older/ChatView.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "messagebox/ReceiversViewController.h"
#include "platform/foundation/RunLoop.h"
#include "ui/layout/ControlHelper.h"

namespace {

using ChatMessage = std::shared_ptr<RP_ChatMessageItem_R>;

ChatMessage asMessage(const std::any& row) {
    // Every row in dataList is held as std::any; a row of any other type makes this throw
    // std::bad_any_cast.
    return std::any_cast<const ChatMessage&>(row);
}

bool earlier(const std::any& a, const std::any& b) {
    // Orders by chatSequence alone, so rows with equal sequences count as equal and their relative
    // order comes from the stable algorithms below.
    return std::any_cast<const ChatMessage&>(a)->chatSequence() <
           std::any_cast<const ChatMessage&>(b)->chatSequence();
}

// Rows in sequence order, equal sequences as they stood. The rows before `added` are mostly in
// order already: then only the new ones are sorted and merged in, which gives the same rows.
void sortBySequence(ListRows& rows, std::size_t added) {
    // Clamped so an added count larger than the list does not run past its end. With 10 rows and
    // added = 4, the first 4 are the old rows and the last 6 are the new page.
    const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(std::min(added, rows.size()));
    if (!std::is_sorted(rows.begin(), middle, earlier)) {
        // Old rows out of order: the whole list is stable-sorted, since a merge needs both halves
        // sorted.
        std::stable_sort(rows.begin(), rows.end(), earlier);
        return;
    }
    std::stable_sort(middle, rows.end(), earlier);
    // inplace_merge is stable, so on equal sequences the old rows stay ahead of the new ones,
    // exactly as a full stable_sort would leave them.
    std::inplace_merge(rows.begin(), middle, rows.end(), earlier);
}

}  // namespace

// --- bars

ChatLogViewController::ChatLogTitleBar::ChatLogTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    addSubview(titleTextView);
    recreateButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_chat.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    recreateButton->setImageEdgeInsets({10, 5, 10, 5});
    addSubview(recreateButton);
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onBackClick(); }, ui::ControlEvent::touchUpInside);
    recreateButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onRecreate(); }, ui::ControlEvent::touchUpInside);
}

void ChatLogViewController::ChatLogTitleBar::onBackClick() {
    if (auto viewer = parentVC.lock())
        viewer->dismiss(true);
}

void ChatLogViewController::ChatLogTitleBar::recreate() {
    auto viewer = parentVC.lock();
    // Nothing happens until the member list has arrived and holds at least one member.
    if (!viewer || !viewer->chatterInfoList || viewer->chatterInfoList->empty())
        return;
    AppDelegate::Users users;
    for (const auto& member : *viewer->chatterInfoList) {
        auto user = std::make_shared<RP_DptUser_R>();
        user->setUID(member->userId());
        user->setUNM(member->userName());
        const std::string type = member->userType().value_or("");
        std::int32_t value = 0;
        // from_chars leaves value untouched on failure, so an empty or non-numeric type gives 0;
        // "3" gives 3, and "12a" gives 12 because parsing stops at the first non-digit.
        std::from_chars(type.data(), type.data() + type.size(), value);
        user->setUTY(value);
        users.push_back(std::move(user));
    }
    // users is copied into the closure, and the new room is asked for on the home screen only once
    // the dismissal completes.
    viewer->dismiss(true, [users] {
        if (auto app = AppDelegate::shared())
            app->createChatRoomOnHome(users);
    });
}

ChatLogViewController::ChatLogTabBar::ChatLogTabBar() {
    setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    chattersTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 10, 40, 0, 12);
    chattersTextView->setTextAlignment(ui::TextAlignment::center);
    addSubview(chattersTextView);
    detailButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_hidden_function.png"), nullptr,
                                    nullptr, nullptr, 40, 30, 0, 0, 0, 0, 14, std::nullopt);
    detailButton->setImageEdgeInsets({0, 5, 0, 5});
    addSubview(detailButton);
    detailButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onDetailClick(); }, ui::ControlEvent::touchUpInside);
}

void ChatLogViewController::ChatLogTabBar::onDetailClick() {
    if (auto viewer = parentVC.lock())
        viewer->showMembers();
}

// --- the viewer

ChatLogViewController::ChatLogViewController() {
    // isChanged makes the first appearance load; only older pages are ever fetched, so paging
    // downwards is off.
    isChanged = true;
    prevDataPossible = true;
    moreDataPossible = false;
    // The table starts at 80: the title bar takes the top 50 and the tab bar the 30 below it, at a
    // top margin of 50.
    for (const auto& p : screenLayout->params)
        if (p->baseView == overScrollTableView)
            p->topMargin = 80;
    overScrollTableView->registerClass<ChatView>(DEF_CHATVIEW_NAME);
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    overScrollTableView->setBackgroundColor(ui::Color::fromRGB255(190, 209, 221));
    overScrollTableView->setShowsVerticalScrollIndicator(false);
    overScrollTableView->setShowsHorizontalScrollIndicator(false);
    titleBar = std::make_shared<ChatLogTitleBar>();
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    screenLayout->addSubview(titleBar);
    tabBar = std::make_shared<ChatLogTabBar>();
    auto tabParams = screenLayout->addParamsWithHeight(30);
    tabParams->topMargin = 50;
    tabParams->baseView = tabBar;
    screenLayout->addSubview(tabBar);
    footerHeight = 15;
}

ChatLogViewController::~ChatLogViewController() {
    // Pending requests registered with this controller as receiver are reset before it goes away.
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

std::shared_ptr<ChatLogViewController> ChatLogViewController::self() const {
    return std::static_pointer_cast<ChatLogViewController>(sharedController());
}

std::shared_ptr<RP_ChatMessageItem_R> ChatLogViewController::messageAt(std::size_t index) const {
    return asMessage((*dataList)[index]);
}

template <class Body>
void ChatLogViewController::send(const std::string& key, const Body& body) {
    // The command key travels as the RequestKey, which responseTcpData uses to route each answer.
    TcpChannel::current().requestTcp(
        std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController()), CommandTable::code(key), 0,
        EntityHandler::forClass<Body>().convertToJson(body), std::nullopt, RequestKey(key), false);
}

void ChatLogViewController::sendPage(const std::string& key, std::int32_t sequence) {
    // Asks for countPerPage messages from the given sequence in direction 0; an unset historyId is
    // sent as 0.
    RP_ChatMessageList_S body;
    body.setRoomId(roomId);
    body.setHistoryId(historyId.value_or(0));
    body.setDirection(0);
    body.setChatSequence(sequence);
    body.setChatCount(countPerPage);
    send(key, body);
}

void ChatLogViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    auto me = self();
    // The bars and the table get their back pointers on each appearance.
    titleBar->parentVC = me;
    tabBar->parentVC = me;
    overScrollTableView->overScrollDelegate =
        std::static_pointer_cast<OverScrollDelegate>(std::static_pointer_cast<ChatLogViewController>(me));
    titleBar->titleTextView->setText(roomName.value_or(""));
    // Loads only while isChanged is set. The table stays locked until onPage unlocks it for the
    // chat list answer; the room info request is sent alongside.
    if (isChanged == true) {
        isChanged = false;
        overScrollTableView->lockListView();
        sendPage(std::string(CommandKey::chatList), lastChatSequence.value_or(0));
        RP_ChatRoomInfo_S info;
        info.setRoomId(roomId);
        send(std::string(CommandKey::roomInfo), info);
    }
}

void ChatLogViewController::loadPrevPage(int direction) {
    // A direction of 1 returns at once.
    if (direction == 1)
        return;
    // With no message shown there is no older page to compute.
    if (prevDataPossible == true && messageCount() > 0) {
        overScrollTableView->lockListView();
        // The older page ends just below the first shown message: a first sequence of 120 asks
        // from 119.
        sendPage(std::string(CommandKey::prevList), messageAt(0)->chatSequence() - 1);
    } else {
        overScrollTableView->unlockListView();
    }
}

ChatLogViewController::RowsSeen ChatLogViewController::rowsSeen() const {
    // A fingerprint of the rows: list address, length, and the addresses of the first and last
    // messages; all zero without a list.
    if (!dataList)
        return {};
    RowsSeen seen{dataList.get(), dataList->size()};
    if (!dataList->empty()) {
        seen.first = asMessage(dataList->front()).get();
        seen.last = asMessage(dataList->back()).get();
    }
    return seen;
}

void ChatLogViewController::syncChatIds() {
    const RowsSeen now = rowsSeen();
    // Unchanged fingerprint: chatIds_ still matches the rows and is not rebuilt. A new list,
    // another length or other end messages all force a rebuild.
    if (now.list == indexed_.list && now.size == indexed_.size && now.first == indexed_.first &&
        now.last == indexed_.last)
        return;
    chatIds_.clear();
    if (dataList)
        for (const auto& row : *dataList)
            chatIds_.insert(asMessage(row)->chatId());
    indexed_ = now;
}

void ChatLogViewController::appendMessages(const entity::ModelList<RP_ChatMessageItem_R>& messages) {
    syncChatIds();
    for (const auto& message : messages) {
        // Chat types outside 1 to 7 are never shown.
        if (message->chatType() < 1 || message->chatType() > 7)
            continue;
        // insert fails for an id already in the rows or earlier in the same page, so neither kind
        // of repeat is added twice.
        if (chatIds_.insert(message->chatId()).second)
            dataList->push_back(message);
    }
    // Taken after the own push_backs, so the next sync does not see them as an outside change.
    indexed_ = rowsSeen();
}

void ChatLogViewController::onPage(const std::string& key, bool ok, const std::optional<std::string>& data,
                                   std::int32_t status) {
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    const long before = messageCount();
    auto answer =
        ok ? EntityHandler::forClass<RP_ChatMessageList_R>().convert<RP_ChatMessageList_R>(data) : nullptr;
    // A failed or unparsable answer shows the status's error dialog; the table is still unlocked
    // below.
    if (!answer) {
        showDialog(errorMessageKey(status), nullptr, 0);
    } else {
        if (answer->chatList()) {
            appendMessages(*answer->chatList());
            // Sorting and reloading happen only when the page added rows. indexed_ is refreshed
            // because sorting can change the end messages.
            if (messageCount() != before) {
                sortBySequence(*dataList, static_cast<std::size_t>(before));
                indexed_ = rowsSeen();
                overScrollTableView->reloadData();
            }
        }
        if (key == CommandKey::chatList) {
            // The first page scrolls to the newest message at the bottom.
            if (messageCount() > 0)
                overScrollTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(messageCount() - 1, 0),
                                                            ui::TableViewScrollPosition::bottom, false);
        } else if (messageCount() == before) {
            // An older page that added nothing ends older paging for this controller.
            prevDataPossible = false;
        } else {
            std::weak_ptr<ChatLogViewController> weak = self();
            // Run later on the main loop, after this reload; the weak pointer lets a closed
            // controller go.
            ui::RunLoop::main().async([weak, before] {
                if (auto me = weak.lock())
                    me->keepPositionAfterPrepend(before);
            });
        }
    }
    overScrollTableView->unlockListView();
}

void ChatLogViewController::keepPositionAfterPrepend(long previousCount) {
    // Older rows were merged in ahead of the old ones. With 15 rows before and 30 now, added is
    // 15: row 15, the formerly first message, is jumped to the top, then row 14 is scrolled to the
    // top with animation.
    const long added = messageCount() - previousCount;
    if (added <= 0)
        return;
    overScrollTableView->selectRowAtIndexPath(ui::IndexPath::forRow(added, 0), false,
                                              ui::TableViewScrollPosition::top);
    overScrollTableView->selectRowAtIndexPath(ui::IndexPath::forRow(added - 1, 0), true,
                                              ui::TableViewScrollPosition::top);
}

void ChatLogViewController::onMembers(const std::optional<std::string>& data) {
    // An unparsable answer changes nothing: members and the bar stay as they were.
    auto answer = EntityHandler::forClass<RP_TinyUserInfoList_R>().convert<RP_TinyUserInfoList_R>(data);
    if (!answer)
        return;
    if (auto app = AppDelegate::shared(); app && app->dataManager)
        app->dataManager->addTinyUserInfo(answer->users());
    // Members missing from the answer leave an empty list, not an unset one, so recreate returns
    // early.
    chatterInfoList = answer->users().value_or(entity::ModelList<RP_TinyUserInfoItem_R>{});
    std::string names;
    for (const auto& member : *chatterInfoList)
        names += member->userName().value_or("") + ",";
    // The names are joined with a trailing comma each, and the last one is removed: "A,B," becomes
    // "A,B".
    if (!names.empty())
        names.pop_back();
    tabBar->chattersTextView->setText(names);
    overScrollTableView->reloadData();
}

void ChatLogViewController::responseTcpData(std::int32_t status, std::int32_t,
                                            const std::optional<std::string>& responseCode,
                                            const std::optional<std::string>& data, bool,
                                            const std::optional<std::string>&, const RequestKey& requestKey) {
    const std::string key = requestKey.asString().value_or("");
    // Success needs status 0, the "svok" response code and a body.
    const bool ok = status == 0 && responseCode == "svok" && data;
    if (key == CommandKey::chatList || key == CommandKey::prevList) {
        // Page answers go to onPage even on failure, so the error is shown and the table unlocked.
        // Room info and member answers are ignored when they fail.
        onPage(key, ok, data, status);
    } else if (key == CommandKey::roomInfo && ok) {
        roomInfo = EntityHandler::forClass<RP_CreateChatRoom_R>().convert<RP_CreateChatRoom_R>(data);
        if (!roomInfo)
            return;
        entity::ValueList ids;
        if (roomInfo->chatterIdList())
            for (const auto& chatter : *roomInfo->chatterIdList())
                ids.push_back(chatter->chatterId().value_or(""));
        RP_TinyUserInfoList_S body;
        body.setUserIds(std::move(ids));
        send(std::string(CommandKey::tinyUserInfoList), body);
    } else if (key == CommandKey::tinyUserInfoList && ok) {
        onMembers(data);
    }
}

// --- rows and actions

double ChatLogViewController::rowHeight(ui::TableView&, const ui::IndexPath& indexPath) {
    // Rows beyond the messages get no height.
    if (indexPath.row < 0 || indexPath.row >= messageCount())
        return 0;
    const ChatMessage& message =
        std::any_cast<const ChatMessage&>((*dataList)[static_cast<std::size_t>(indexPath.row)]);
    // Heights of messages no longer shown are let go now and then.
    if (heights_.size() > 2 * dataList->size() + 1024)
        heights_.clear();
    auto& cached = heights_[message.get()];
    // Neither owner_before holding means the same control block. A message allocated at a freed
    // one's address, or a fresh entry with an empty weak pointer, compares different and is
    // measured again.
    const bool same = !cached.message.owner_before(message) && !message.owner_before(cached.message);
    if (!same || cached.failed != message->isFailed()) {
        cached.message = message;
        cached.failed = message->isFailed();
        cached.height = ChatView::heightForMessage(*message);
    }
    return cached.height;
}

std::shared_ptr<ui::TableViewCell> ChatLogViewController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= messageCount())
        return TableBaseViewController::cellForRow(tableView, indexPath);
    auto cell = std::static_pointer_cast<ChatView>(
        tableView.dequeueReusableCellWithIdentifier(DEF_CHATVIEW_NAME, indexPath));
    cell->parentVC = std::static_pointer_cast<ChatRoomViewControllerDelegate>(self());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // The row places its time against its own height: a reused cell still has its last row's.
    cell->setFrame({0, 0, tableView.bounds().width(), rowHeight(tableView, indexPath)});
    cell->setData(messageAt(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void ChatLogViewController::openAlbum(const ChatMessage& message) {
    entity::ModelList<RP_ChatType_Image_R> pictures;
    // Pictures are the type 5 messages with image content, in row order; start is the tapped one's
    // place among them. Rows text, image A, text, image B tapped give [A, B] and start 1; a
    // message not found leaves start 0.
    long start = 0;
    for (long i = 0; i < messageCount(); ++i) {
        auto shown = messageAt(static_cast<std::size_t>(i));
        if (shown->chatType() != 5 || !shown->chatContent_TypeImage())
            continue;
        if (shown == message)
            start = static_cast<long>(pictures.size());
        pictures.push_back(shown->chatContent_TypeImage());
    }
    if (pictures.empty())
        return;
    auto album = std::make_shared<AlbumViewController>();
    album->startPage = start;
    album->files = std::move(pictures);
    album->imageType = 5;
    present(album, true);
}

void ChatLogViewController::showMembers() {
    auto list = std::make_shared<ReceiversViewController>();
    list->tabBar->recvTitleTextView->setText(localizedMessage("TEXTCHATTERLIST"));
    std::vector<std::string> ids;
    if (chatterInfoList)
        for (const auto& member : *chatterInfoList)
            ids.push_back(member->userId().value_or(""));
    list->userIds = std::move(ids);
    list->titleBar->titleTextView->setText(roomName.value_or(""));
    present(list, true);
}
