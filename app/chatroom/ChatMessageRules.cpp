#include "chatroom/ChatMessageRules.h"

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
