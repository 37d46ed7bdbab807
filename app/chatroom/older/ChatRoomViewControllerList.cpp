#include <algorithm>
#include <unordered_set>

#include "chatroom/ChatMessageRules.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "chatroom/older/ChatView.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/OrganisationModels.h"

namespace {

bool isLocalEntry(const RP_ChatMessageItem_R& m) {
    return m.chatType() == ChatRoomViewController::readLineType ||
           m.chatSequence() == ChatRoomViewController::pendingSequence;
}

}  // namespace

ChatRoomViewController::Message ChatRoomViewController::messageAt(std::size_t row) const {
    if (!dataList || row >= dataList->size())
        return nullptr;
    const auto* message = std::any_cast<Message>(&(*dataList)[row]);
    return message ? *message : nullptr;
}

bool ChatRoomViewController::compareChatItems(const RP_ChatMessageItem_R& a, const RP_ChatMessageItem_R& b) {
    if (a.sortNum() != b.sortNum())
        return a.sortNum() < b.sortNum();
    if (a.chatSequence() != b.chatSequence())
        return a.chatSequence() < b.chatSequence();
    return a.subSortNum() < b.subSortNum();
}

std::optional<std::size_t> ChatRoomViewController::indexOfChatId(
    const std::optional<std::string>& chatId) const {
    if (!chatId || !dataList)
        return std::nullopt;
    for (std::size_t i = dataList->size(); i-- > 0;) {
        auto m = messageAt(i);
        if (m && m->chatId() && *m->chatId() == *chatId)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> ChatRoomViewController::indexOfObject(const RP_ChatMessageItem_R* message) const {
    if (!dataList)
        return std::nullopt;
    for (std::size_t i = dataList->size(); i-- > 0;)
        if (messageAt(i).get() == message)
            return i;
    return std::nullopt;
}

void ChatRoomViewController::addChatList(const entity::ModelList<RP_ChatMessageItem_R>& list) {
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    // The listed ids once, not a scan of the whole list per message.
    std::unordered_set<std::string> listed;
    for (std::size_t i = 0; i < dataList->size(); ++i)
        if (auto m = messageAt(i); m && m->chatId())
            listed.insert(*m->chatId());
    for (const auto& m : list) {
        if (!m || m->chatType() < 1 || m->chatType() > 7)
            continue;
        if (m->chatId() && !listed.insert(*m->chatId()).second)
            continue;
        m->setSortNum(m->chatSequence() > readSequence ? 1 : -1);
        dataList->push_back(m);
    }
    if (isReadSeqAdded != true) {
        isReadSeqAdded = true;
        if (readSequence >= 1) {
            auto line = std::make_shared<RP_ChatMessageItem_R>();
            line->setChatId(std::string());
            line->setChatType(readLineType);
            line->setChatSequence(0);
            line->setSortNum(0);
            line->setSubSortNum(0);
            line->setIsFailed(false);
            line->setChatContent(localizedMessage("TEXTREADUNTILTHISLINE"));
            dataList->push_back(line);
        }
    }
}

void ChatRoomViewController::sortChatList() {
    if (!dataList)
        return;
    std::stable_sort(dataList->begin(), dataList->end(), [](const std::any& a, const std::any& b) {
        const auto* x = std::any_cast<Message>(&a);
        const auto* y = std::any_cast<Message>(&b);
        return x && y && *x && *y && compareChatItems(**x, **y);
    });
}

void ChatRoomViewController::insertSorted(const Message& message) {
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    // The list is sorted already: the new entry goes after every entry that does not rank above it.
    auto at = std::upper_bound(dataList->begin(), dataList->end(), message,
                               [](const Message& m, const std::any& b) {
                                   const auto* y = std::any_cast<Message>(&b);
                                   return y && *y && compareChatItems(*m, **y);
                               });
    dataList->insert(at, message);
}

std::int32_t ChatRoomViewController::unreadCountFor(const RP_ChatMessageItem_R& message) const {
    if (!roomInfo || !roomInfo->chatterIdList())
        return 0;
    const auto me = ChatMessageRules::currentUserId();
    std::int32_t unread = 0;
    for (const auto& member : *roomInfo->chatterIdList()) {
        if (!member || member->isExited() != 0 || (member->chatterId() && me && *member->chatterId() == *me))
            continue;
        if (member->readSequence() < message.chatSequence())
            ++unread;
    }
    return unread;
}

void ChatRoomViewController::updateUnreadCounts() {
    if (!roomInfo || !dataList)
        return;
    for (std::size_t i = 0; i < dataList->size(); ++i)
        if (auto m = messageAt(i))
            m->setUnreadCount(unreadCountFor(*m));
}

bool ChatRoomViewController::hasNoOtherChatter() const {
    if (!roomInfo || !roomInfo->chatterIdList())
        return true;
    const auto me = ChatMessageRules::currentUserId();
    for (const auto& member : *roomInfo->chatterIdList())
        if (member && member->isExited() == 0 && !(member->chatterId() && me && *member->chatterId() == *me))
            return false;
    return true;
}

double ChatRoomViewController::rowHeight(ui::TableView&, const ui::IndexPath& indexPath) {
    auto message = messageAt(static_cast<std::size_t>(indexPath.row));
    if (!message)
        return 0;
    if (isScrollToBottom2 == true && !scrollToBottomTimer) {
        std::weak_ptr<ChatRoomViewController> weak = self();
        scrollToBottomTimer = ui::Timer::scheduledTimer(scrollDelay, false, [weak](ui::Timer&) {
            if (auto me = weak.lock())
                me->innerScrollToBottom2();
        });
    }
    // Measuring text is the costly part of a reload: a row's height is kept until its entry changes.
    auto& cached = heights_[message.get()];
    if (cached.message.lock() != message || cached.failed != message->isFailed()) {
        cached.message = message;
        cached.failed = message->isFailed();
        cached.height = ChatView::heightForMessage(*message);
    }
    return cached.height;
}

std::shared_ptr<ui::TableViewCell> ChatRoomViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    auto message = messageAt(static_cast<std::size_t>(indexPath.row));
    if (!message)
        return TableBaseViewController::cellForRow(tableView, indexPath);
    auto cell = tableView.dequeueReusableCell<ChatView>(DEF_CHATVIEW_NAME, indexPath);
    cell->parentVC = std::shared_ptr<ChatRoomViewControllerDelegate>(
        self(), static_cast<ChatRoomViewControllerDelegate*>(this));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cell->setFrame({0, 0, tableView.bounds().width(), rowHeight(tableView, indexPath)});
    cell->setData(message);
    return cell;
}

void ChatRoomViewController::onOverScroll(int direction) {
    auto giveUp = [this] {
        overScrollTableView->unlockListView();
        endRefreshing();
    };
    const bool bottom = direction == 1;
    if (bottom ? moreDataPossible == false : prevDataPossible == false) {
        // The pull-down would spin for good otherwise.
        giveUp();
        return;
    }
    Message anchor;
    const auto count = static_cast<std::size_t>(messageCount());
    for (std::size_t k = 0; k < count && !anchor; ++k) {
        auto m = messageAt(bottom ? count - 1 - k : k);
        if (m && !isLocalEntry(*m))
            anchor = m;
    }
    if (!anchor) {
        giveUp();
        return;
    }
    if (bottom)
        requestPage(CommandKey::nextList, anchor->chatSequence() + 1, 1, countPerPage);
    else
        requestPage(CommandKey::prevList, anchor->chatSequence() - 1, 0, countPerPage);
}

void ChatRoomViewController::scrollToBottom() {
    if (scrollToBottomTimer)
        return;
    std::weak_ptr<ChatRoomViewController> weak = self();
    scrollToBottomTimer = ui::Timer::scheduledTimer(scrollDelay, false, [weak](ui::Timer&) {
        if (auto me = weak.lock())
            me->innerScrollToBottom();
    });
}

namespace {

void scrollTableToEnd(ui::TableView& table) {
    table.layoutIfNeeded();
    const double content = table.contentSize().height;
    const double frame = table.frame().size.height;
    if (content > frame)
        table.setContentOffset({0, content - frame});
}

}  // namespace

void ChatRoomViewController::innerScrollToBottom() {
    scrollTableToEnd(*overScrollTableView);
    scrollToBottomTimer.reset();
    isScrollToBottom2 = true;
}

void ChatRoomViewController::innerScrollToBottom2() {
    scrollTableToEnd(*overScrollTableView);
    scrollToBottomTimer.reset();
    isScrollToBottom2 = false;
}

void ChatRoomViewController::onNotiExitRoom(const ui::Notification& notification) {
    // Only the chat data model posts it, always with the departure's record.
    auto left = std::static_pointer_cast<RP_NotiExitChatRoom_R>(notification.object);
    if (!left || !chatterInfoList || !roomInfo)
        return;
    // Another room's departure is none of this room's business.
    if (left->roomId() != roomId)
        return;
    if (roomInfo->chatterIdList())
        for (const auto& member : *roomInfo->chatterIdList())
            if (member && member->chatterId() == left->chatterId()) {
                member->setIsExited(1);
                break;
            }
    auto it = std::find_if(chatterInfoList->begin(), chatterInfoList->end(),
                           [&](const auto& user) { return user && user->userId() == left->chatterId(); });
    if (it != chatterInfoList->end())
        chatterInfoList->erase(it);
    updateUnreadCounts();
    overScrollTableView->reloadData();
}

void ChatRoomViewController::onNotiRejectedInvitation(const ui::Notification& notification) {
    auto rejected = std::static_pointer_cast<RP_NotiRejectedInvitation_S>(notification.object);
    if (!rejected || !rejected->chatterInfo())
        return;
    if (rejected->roomId() != roomId)
        return;
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    auto line = std::make_shared<RP_ChatMessageItem_R>();
    auto last = messageAt(dataList->empty() ? 0 : dataList->size() - 1);
    line->setChatType(ChatMessageRules::typeNotice);
    line->setChatSequence(last ? last->chatSequence() : 0);
    line->setSortNum(1);
    line->setSubSortNum(1);
    line->setIsFailed(false);
    line->setChatContent(*rejected->chatterInfo() + localizedMessage("TEXTREJECTINVITATION"));
    dataList->push_back(line);
    sortChatList();
    overScrollTableView->reloadData();
    scrollToBottom();
}
