#include "chatroom/ChatMessageRules.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Text.h"
#include "profile/DateFromString.h"

const std::vector<ChatCells>& ChatMessageRules::allCells() {
    static const std::vector<ChatCells> cells{ChatCells::date,      ChatCells::notice, ChatCells::message,
                                              ChatCells::messageMy, ChatCells::image,  ChatCells::imageMy,
                                              ChatCells::file,      ChatCells::fileMy};
    return cells;
}

std::string ChatMessageRules::cellName(ChatCells cell) {
    switch (cell) {
        case ChatCells::date:
            return "ChatDateCell";
        case ChatCells::notice:
            return "ChatNoticeCell";
        case ChatCells::message:
            return "ChatMessageCell";
        case ChatCells::messageMy:
            return "ChatMessageMyCell";
        case ChatCells::image:
            return "ChatImageCell";
        case ChatCells::imageMy:
            return "ChatImageMyCell";
        case ChatCells::file:
            return "ChatFileCell";
        case ChatCells::fileMy:
            return "ChatFileMyCell";
    }
    return "ChatMessageCell";
}

std::optional<std::string> ChatMessageRules::currentUserId() {
    auto app = AppDelegate::shared();
    if (!app || !app->loginManager)
        return std::nullopt;
    return app->loginManager->getUserId();
}

bool ChatMessageRules::isOwn(const RP_ChatMessageItem_R& chat, const std::optional<std::string>& userId) {
    return chat.chatterId() && userId && *chat.chatterId() == *userId;
}

std::optional<std::string> ChatMessageRules::rowIdentity(const RP_ChatMessageItem_R& chat) {
    if (chat.chatId() && !chat.chatId()->empty())
        return "chat:" + *chat.chatId();
    if (chat.chatSequence() > 0)
        return "sequence:" + std::to_string(chat.chatSequence());
    return std::nullopt;
}

ChatCells ChatMessageRules::cellFor(const RP_ChatMessageItem_R& chat,
                                    const std::optional<std::string>& userId) {
    const bool own = isOwn(chat, userId);
    switch (chat.chatType()) {
        case typeDate:
            return ChatCells::date;
        case typeNotice:
            return ChatCells::notice;
        case typeImage:
        case typeEmoticon:
            return own ? ChatCells::imageMy : ChatCells::image;
        default:
            return own ? ChatCells::messageMy : ChatCells::message;
    }
}

void ChatMessageRules::updateUnreadCounts(const RP_CreateChatRoom_R* roomInfo,
                                          const entity::ModelList<RP_ChatMessageItem_R>& chats) {
    if (!roomInfo || !roomInfo->chatterIdList())
        return;
    const auto& members = *roomInfo->chatterIdList();
    for (const auto& chat : chats) {
        std::int32_t unread = 0;
        for (const auto& member : members)
            if (member && member->isExited() == 0 && member->readSequence() < chat->chatSequence())
                ++unread;
        chat->setUnreadCount(unread);
    }
}

void ChatMessageRules::applyNewChatReadMarks(RP_CreateChatRoom_R& roomInfo, const RP_ChatMessageItem_R& chat,
                                             const std::optional<std::string>& userId) {
    if (!roomInfo.chatterIdList())
        return;
    for (const auto& member : *roomInfo.chatterIdList()) {
        if (!member || !member->chatterId())
            continue;
        const auto& id = *member->chatterId();
        if ((chat.chatterId() && id == *chat.chatterId()) || (userId && id == *userId))
            member->setReadSequence(std::max(member->readSequence(), chat.chatSequence()));
    }
}

bool ChatMessageRules::applyUnreadPush(RP_CreateChatRoom_R& roomInfo, const std::string& roomId,
                                       const RP_NotiUnreadChatterCount_R& push) {
    if (push.roomId() != roomId)
        return false;
    if (!roomInfo.chatterIdList())
        return true;
    for (const auto& member : *roomInfo.chatterIdList())
        if (member && push.chatterId() && member->chatterId() == push.chatterId()) {
            member->setReadSequence(push.readSequence());
            break;
        }
    return true;
}

void ChatMessageRules::raiseTotal(RP_CreateChatRoom_R& roomInfo, const RP_ChatMessageItem_R& chat) {
    if (chat.chatSequence() > roomInfo.totalChatCount())
        roomInfo.setTotalChatCount(chat.chatSequence());
}

ui::Date ChatMessageRules::chatDate(const RP_ChatMessageItem_R& chat) {
    return dateFromString("yyyy-MM-dd HH:mm:ss", chat.chatTime().value_or(""));
}

bool ChatMessageRules::matchesSearch(const RP_ChatMessageItem_R& chat, std::string_view keyword,
                                     std::optional<ui::Date> since) {
    if (chat.chatType() != typeText && chat.chatType() != typeFile)
        return false;
    if (!chat.chatContent() || !ui::Text::localizedStandardContains(*chat.chatContent(), keyword))
        return false;
    return !since || chatDate(chat) >= *since;
}

// --- unread figures kept up to date

namespace {

bool ascending(const entity::ModelList<RP_ChatMessageItem_R>& chats, std::size_t from, std::size_t to) {
    for (std::size_t i = from + 1; i < to; ++i)
        if (chats[i - 1]->chatSequence() > chats[i]->chatSequence())
            return false;
    return true;
}

}  // namespace

void ChatUnreadCounts::count(const entity::ModelList<RP_ChatMessageItem_R>& chats, std::size_t from,
                             std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
        const std::int32_t sequence = chats[i]->chatSequence();
        std::int32_t unread = 0;
        for (const std::int32_t read : reads_)
            if (read < sequence)
                ++unread;
        chats[i]->setUnreadCount(unread);
    }
}

void ChatUnreadCounts::update(const RP_CreateChatRoom_R* roomInfo,
                              const entity::ModelList<RP_ChatMessageItem_R>& chats) {
    if (!roomInfo || !roomInfo->chatterIdList()) {
        counted_ = false;  // nothing counted now: the next time counts every row
        return;
    }
    std::vector<Mark> marks;
    marks.reserve(roomInfo->chatterIdList()->size());
    for (const auto& member : *roomInfo->chatterIdList())
        marks.push_back(member ? Mark{true, member->chatterId(), member->isExited(), member->readSequence()}
                               : Mark{});
    reads_.clear();
    for (const auto& mark : marks)
        if (mark.counts())
            reads_.push_back(mark.read);

    const std::size_t n = chats.size();
    bool all = !counted_ || marks.size() != marks_.size();
    for (std::size_t i = 0; !all && i < marks.size(); ++i)
        all = !marks[i].sameMember(marks_[i]);
    // Rows not counted yet: [newFrom, newTo).
    std::size_t newFrom = 0;
    std::size_t newTo = 0;
    const bool sameRows = n == size_ && (n == 0 || (chats.front() == first_ && chats.back() == last_));
    if (!all && !sameRows) {
        if (n > size_ && size_ > 0 && chats.front() == first_ && chats[size_ - 1] == last_) {
            newFrom = size_;
            newTo = n;
        } else if (n > size_ && size_ > 0 && chats.back() == last_ && chats[n - size_] == first_) {
            newTo = n - size_;
        } else {
            all = true;
        }
    }
    if (all) {
        ascending_ = ascending(chats, 0, n);
        count(chats, 0, n);
    } else {
        if (newTo > newFrom) {
            // The new rows and the row they meet keep the order.
            const std::size_t from = newFrom > 0 ? newFrom - 1 : 0;
            const std::size_t to = newTo < n ? newTo + 1 : n;
            ascending_ = ascending_ && ascending(chats, from, to);
            count(chats, newFrom, newTo);
        }
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (!marks[i].counts() || marks[i].read == marks_[i].read)
                continue;
            if (!ascending_) {
                count(chats, 0, n);
                break;
            }
            // Only rows above the lower mark and up to the higher one change their figure.
            const std::int32_t low = std::min(marks[i].read, marks_[i].read);
            const std::int32_t high = std::max(marks[i].read, marks_[i].read);
            const auto above = [](std::int32_t mark) {
                return [mark](const std::shared_ptr<RP_ChatMessageItem_R>& chat) {
                    return chat->chatSequence() <= mark;
                };
            };
            const auto from = std::partition_point(chats.begin(), chats.end(), above(low)) - chats.begin();
            const auto to = std::partition_point(chats.begin(), chats.end(), above(high)) - chats.begin();
            count(chats, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
        }
    }
    marks_ = std::move(marks);
    first_ = n > 0 ? chats.front() : nullptr;
    last_ = n > 0 ? chats.back() : nullptr;
    size_ = n;
    counted_ = true;
}
