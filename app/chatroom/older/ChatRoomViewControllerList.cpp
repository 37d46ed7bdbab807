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

const RP_ChatMessageItem_R* ChatRoomViewController::entryAt(std::size_t row) const {
    if (!dataList || row >= dataList->size())
        return nullptr;
    const auto* message = std::any_cast<Message>(&(*dataList)[row]);
    return message ? message->get() : nullptr;
}

void ChatRoomViewController::syncIndex() {
    if (!indexed_.matches(dataList))
        reindex();
}

void ChatRoomViewController::reindex() {
    ids_.clear();
    uniqueIds_ = true;
    ordered_ = true;
    indexed_ = {dataList.get(), dataList ? dataList->size() : 0};
    if (!dataList)
        return;
    const RP_ChatMessageItem_R* previous = nullptr;
    for (const auto& row : *dataList) {
        const auto* message = std::any_cast<Message>(&row);
        if (!message || !*message) {
            ordered_ = false;
            continue;
        }
        if (previous && compareChatItems(**message, *previous))
            ordered_ = false;
        previous = message->get();
        if (const auto& id = (*message)->chatId()) {
            auto [at, fresh] = ids_.try_emplace(*id, *message);
            if (!fresh) {
                uniqueIds_ = false;
                at->second = *message;
            }
        }
    }
}

std::optional<std::size_t> ChatRoomViewController::rowOf(const RP_ChatMessageItem_R* message) const {
    if (!dataList || !message)
        return std::nullopt;
    if (ordered_) {
        // Its place in the order, then the entries that sort level with it.
        auto at = std::lower_bound(dataList->begin(), dataList->end(), message,
                                   [](const std::any& row, const RP_ChatMessageItem_R* m) {
                                       const auto* x = std::any_cast<Message>(&row);
                                       return x && *x && compareChatItems(**x, *m);
                                   });
        for (; at != dataList->end(); ++at) {
            const auto* x = std::any_cast<Message>(&*at);
            if (!x || !*x || compareChatItems(*message, **x))
                break;
            if (x->get() == message)
                return static_cast<std::size_t>(at - dataList->begin());
        }
    }
    for (std::size_t i = dataList->size(); i-- > 0;)
        if (entryAt(i) == message)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> ChatRoomViewController::scanChatId(const std::string& chatId) const {
    for (std::size_t i = dataList->size(); i-- > 0;) {
        const auto* m = entryAt(i);
        if (m && m->chatId() && *m->chatId() == chatId)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> ChatRoomViewController::indexOfChatId(const std::optional<std::string>& chatId) {
    if (!chatId || !dataList)
        return std::nullopt;
    syncIndex();
    if (!uniqueIds_)
        return scanChatId(*chatId);
    const auto found = ids_.find(*chatId);
    if (found == ids_.end())
        return std::nullopt;
    if (const auto message = found->second.lock())
        if (const auto row = rowOf(message.get()); row && message->chatId() == chatId)
            return row;
    // The indexed entry left the list or took another id.
    ids_.erase(found);
    return scanChatId(*chatId);
}

std::optional<std::size_t> ChatRoomViewController::indexOfObject(const RP_ChatMessageItem_R* message) {
    if (!dataList)
        return std::nullopt;
    syncIndex();
    return rowOf(message);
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
        // The server's copies are never failed; only the room marks its own entries so.
        m->setIsFailed(false);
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
    reindex();
}

void ChatRoomViewController::insertSorted(const Message& message) {
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    const bool indexed = indexed_.matches(dataList);
    const bool counted = counted_.matches(dataList);
    // The list is sorted already: the new entry goes after every entry that does not rank above it.
    auto at = std::upper_bound(dataList->begin(), dataList->end(), message,
                               [](const Message& m, const std::any& b) {
                                   const auto* y = std::any_cast<Message>(&b);
                                   return y && *y && compareChatItems(*m, **y);
                               });
    dataList->insert(at, message);
    if (indexed) {
        ++indexed_.size;
        if (message && message->chatId()) {
            auto [entry, fresh] = ids_.try_emplace(*message->chatId(), message);
            if (!fresh) {
                uniqueIds_ = false;
                entry->second = message;
            }
        }
    }
    if (counted)
        ++counted_.size;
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
    // The marks that count, taken once for all rows (as unreadCountFor takes them).
    std::vector<std::int32_t> reads;
    if (roomInfo->chatterIdList()) {
        const auto me = ChatMessageRules::currentUserId();
        for (const auto& member : *roomInfo->chatterIdList())
            if (member && member->isExited() == 0 &&
                !(member->chatterId() && me && *member->chatterId() == *me))
                reads.push_back(member->readSequence());
    }
    for (const auto& row : *dataList) {
        const auto* message = std::any_cast<Message>(&row);
        if (!message || !*message)
            continue;
        const std::int32_t sequence = (*message)->chatSequence();
        std::int32_t unread = 0;
        for (const std::int32_t read : reads)
            if (read < sequence)
                ++unread;
        (*message)->setUnreadCount(unread);
    }
    counted_ = {dataList.get(), dataList->size()};
}

void ChatRoomViewController::recountStale() {
    if (staleMarks_.empty())
        return;
    syncIndex();
    if (!ordered_ || !counted_.matches(dataList)) {
        updateUnreadCounts();
    } else {
        for (const auto& [low, high] : staleMarks_)
            recountBetween(low, high);
    }
    staleMarks_.clear();
}

void ChatRoomViewController::recountBetween(std::int32_t low, std::int32_t high) {
    // The list is in order: by sort group, then by sequence within a group.
    const auto begin = dataList->begin();
    const auto end = dataList->end();
    auto sortNumOf = [](const std::any& row) { return std::any_cast<Message>(&row)->get()->sortNum(); };
    for (auto group = begin; group != end;) {
        const std::int32_t sortNum = sortNumOf(*group);
        const auto groupEnd =
            std::partition_point(group, end, [&](const std::any& row) { return sortNumOf(row) <= sortNum; });
        auto atOrBelow = [](std::int32_t mark) {
            return [mark](const std::any& row) {
                return std::any_cast<Message>(&row)->get()->chatSequence() <= mark;
            };
        };
        const auto from = std::partition_point(group, groupEnd, atOrBelow(low));
        const auto to = std::partition_point(from, groupEnd, atOrBelow(high));
        for (auto at = from; at != to; ++at) {
            auto& message = **std::any_cast<Message>(&*at);
            message.setUnreadCount(unreadCountFor(message));
        }
        group = groupEnd;
    }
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

void ChatRoomViewController::markFailed(const Message& message, bool failed) {
    if (!message)
        return;
    message->setIsFailed(failed);
    if (failed)
        failed_.push_back(message);
    pruneFailed();
}

void ChatRoomViewController::pruneFailed() {
    std::erase_if(failed_, [](const std::weak_ptr<RP_ChatMessageItem_R>& entry) {
        const auto message = entry.lock();
        return !message || !message->isFailed();
    });
}

void ChatRoomViewController::forgetFailed(const RP_ChatMessageItem_R* message) {
    std::erase_if(failed_, [message](const std::weak_ptr<RP_ChatMessageItem_R>& entry) {
        const auto listed = entry.lock();
        return !listed || listed.get() == message;
    });
}

double ChatRoomViewController::rowHeight(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    const Message* entry =
        dataList && row < dataList->size() ? std::any_cast<Message>(&(*dataList)[row]) : nullptr;
    if (!entry || !*entry)
        return 0;
    const Message& message = *entry;
    if (isScrollToBottom2 == true && !scrollToBottomTimer) {
        std::weak_ptr<ChatRoomViewController> weak = self();
        scrollToBottomTimer = ui::Timer::scheduledTimer(scrollDelay, false, [weak](ui::Timer&) {
            if (auto me = weak.lock())
                me->innerScrollToBottom2();
        });
    }
    // Measuring text is the costly part of a reload: a row's height is kept until its entry changes.
    // The row's last record answers first. Records compare owners, not addresses, so a message at a
    // freed one's address is never taken for it.
    // A reload asks from the first row: what is no longer failed is let go there. Without failed
    // entries no row's state is read, which would touch every message of the list.
    if (row == 0)
        pruneFailed();
    const bool failed = !failed_.empty() && message->isFailed();
    auto holds = [&](const CachedHeight& known) {
        return !known.message.owner_before(message) && !message.owner_before(known.message) &&
               known.failed == failed;
    };
    if (row < rowHeights_.size() && holds(rowHeights_[row]))
        return rowHeights_[row].height;
    auto& cached = heights_[message.get()];
    if (!holds(cached)) {
        cached.message = message;
        cached.failed = failed;
        cached.height = ChatView::heightForMessage(*message);
    }
    if (row >= rowHeights_.size())
        rowHeights_.resize(std::max(row + 1, dataList->size()));
    rowHeights_[row] = cached;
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

std::optional<std::string> ChatRoomViewController::itemIdentifierForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // Messages and read counts pushed in reload the rows: a press keeps its message through them.
    auto message = indexPath.row < 0 ? nullptr : messageAt(static_cast<std::size_t>(indexPath.row));
    return message ? ChatMessageRules::rowIdentity(*message) : std::nullopt;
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
    // The end lies above the room kept at the list's foot (for the reconnecting pill).
    const double content = table.contentSize().height + table.contentInset().bottom;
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
    auto left = notification.objectAs<RP_NotiExitChatRoom_R>();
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
    auto rejected = notification.objectAs<RP_NotiRejectedInvitation_S>();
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
