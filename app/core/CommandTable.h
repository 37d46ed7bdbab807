#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace entity {
class ModelClass;
}

// The request keys the application uses, each the text it stands for. A key goes with exactly one
// command code (CommandTable); no code or key is written anywhere but here and in the table.
namespace CommandKey {
#define KAVRO_COMMAND_KEY(name) inline constexpr std::string_view name = #name;
KAVRO_COMMAND_KEY(logout)
KAVRO_COMMAND_KEY(setMyStatus)
KAVRO_COMMAND_KEY(myinfo)
KAVRO_COMMAND_KEY(setPassword)
KAVRO_COMMAND_KEY(personalNoti)
KAVRO_COMMAND_KEY(setUserMobileInfo)
KAVRO_COMMAND_KEY(toggleNotiUserMobileInfo)
KAVRO_COMMAND_KEY(setMobileSimpleLogin)
KAVRO_COMMAND_KEY(dptList)
KAVRO_COMMAND_KEY(searchList)
KAVRO_COMMAND_KEY(EmpList)
KAVRO_COMMAND_KEY(myGroup)
KAVRO_COMMAND_KEY(getUserDetail)
KAVRO_COMMAND_KEY(setUserMemo)
KAVRO_COMMAND_KEY(tinyUserInfoList)
KAVRO_COMMAND_KEY(groupAdd)
KAVRO_COMMAND_KEY(groupModify)
KAVRO_COMMAND_KEY(groupDelete)
KAVRO_COMMAND_KEY(userJoin)
KAVRO_COMMAND_KEY(userAdd)
KAVRO_COMMAND_KEY(userModify)
KAVRO_COMMAND_KEY(userDelete)
KAVRO_COMMAND_KEY(groupJoin)
KAVRO_COMMAND_KEY(setCallForwarding)
KAVRO_COMMAND_KEY(getCallForwarding)
KAVRO_COMMAND_KEY(sendMessage)
KAVRO_COMMAND_KEY(reSendMessage)
KAVRO_COMMAND_KEY(readMessage)
KAVRO_COMMAND_KEY(setReadMessage)
KAVRO_COMMAND_KEY(messageList)
KAVRO_COMMAND_KEY(messageListMore)
KAVRO_COMMAND_KEY(IPTMsgList)
KAVRO_COMMAND_KEY(IPTMsgListMore)
KAVRO_COMMAND_KEY(callHistoryList)
KAVRO_COMMAND_KEY(callHistoryListMore)
KAVRO_COMMAND_KEY(deleteMessage)
KAVRO_COMMAND_KEY(deleteIPTMsg)
KAVRO_COMMAND_KEY(deleteCallHistory)
KAVRO_COMMAND_KEY(sendShortMessage)
KAVRO_COMMAND_KEY(categoryList)
KAVRO_COMMAND_KEY(GetMessageReceivers)
KAVRO_COMMAND_KEY(setFavoriteStatus)
KAVRO_COMMAND_KEY(disFavoriteMsg)
KAVRO_COMMAND_KEY(recoverMessage)
KAVRO_COMMAND_KEY(notiChattingMessage)
KAVRO_COMMAND_KEY(notiChatting)
KAVRO_COMMAND_KEY(notiMessage)
KAVRO_COMMAND_KEY(phoneAlarm)
KAVRO_COMMAND_KEY(absenceAlarm)
KAVRO_COMMAND_KEY(chatRoomList)
KAVRO_COMMAND_KEY(refreshRoomList)
KAVRO_COMMAND_KEY(chatRoomListMore)
KAVRO_COMMAND_KEY(chatList)
KAVRO_COMMAND_KEY(prevList)
KAVRO_COMMAND_KEY(nextList)
KAVRO_COMMAND_KEY(lostList)
KAVRO_COMMAND_KEY(createRoom)
KAVRO_COMMAND_KEY(roomInfo)
KAVRO_COMMAND_KEY(changeRoomName)
KAVRO_COMMAND_KEY(sendChat)
KAVRO_COMMAND_KEY(readChat)
KAVRO_COMMAND_KEY(exitChatRoom)
KAVRO_COMMAND_KEY(chatterInvite)
KAVRO_COMMAND_KEY(setFavorite)
KAVRO_COMMAND_KEY(chatRoomHistory)
KAVRO_COMMAND_KEY(chatRoomHistoryMore)
KAVRO_COMMAND_KEY(deleteChatRoom)
KAVRO_COMMAND_KEY(setNoti)
KAVRO_COMMAND_KEY(acceptInvitation)
KAVRO_COMMAND_KEY(rejectInvitation)
KAVRO_COMMAND_KEY(MyBookmarkList)
KAVRO_COMMAND_KEY(memoList)
KAVRO_COMMAND_KEY(memoDetail)
KAVRO_COMMAND_KEY(setChatMode)
// Pushes, by the key given at registration.
KAVRO_COMMAND_KEY(notifyBuddyAlias)
KAVRO_COMMAND_KEY(alertMessage)
KAVRO_COMMAND_KEY(notifyStatusChanged)
KAVRO_COMMAND_KEY(notifyMissedCall)
KAVRO_COMMAND_KEY(notifyAttachment)
KAVRO_COMMAND_KEY(notifyUserfulSentences)
KAVRO_COMMAND_KEY(notifyCountChanged)
KAVRO_COMMAND_KEY(notifyPushNotiConfig)
KAVRO_COMMAND_KEY(notiChatterInvite)
KAVRO_COMMAND_KEY(notiInvite)
KAVRO_COMMAND_KEY(createdChatRoom)
KAVRO_COMMAND_KEY(notiChat)
KAVRO_COMMAND_KEY(notiExitRoom)
KAVRO_COMMAND_KEY(notiUnreadCount)
KAVRO_COMMAND_KEY(notiUnread)
KAVRO_COMMAND_KEY(notiInvitationWithConfirm)
KAVRO_COMMAND_KEY(notiRejectedInvitation)
// The key under which the communication framework answers its own re-login check; it has no code
// of the application.
KAVRO_COMMAND_KEY(checkReLogin)
#undef KAVRO_COMMAND_KEY
}  // namespace CommandKey

// Sent by the application, or a server push the application listens to.
enum class CommandDirection { Request, Push };

// What a request carries.
enum class CommandBody {
    Model,        // the JSON form of the request model
    Empty,        // a data buffer of length 0
    EmptyObject,  // the literal text "{}"
};

// One key of one command code.
struct Command {
    using ClassOf = const entity::ModelClass& (*)();

    std::uint32_t code = 0;
    std::string_view key;
    CommandDirection direction = CommandDirection::Request;
    CommandBody body = CommandBody::Model;
    // The request model (none for an empty body or a push); a second form where the server takes
    // either (createRoom).
    ClassOf requestModel = nullptr;
    ClassOf alternativeRequestModel = nullptr;
    // The model the answer or push is read into; none where only the transport status and the
    // result code count, or where the receiver does not read the answer.
    ClassOf answerModel = nullptr;

    // The top byte: 0x01 sign-in and own state, 0x02 organisation, 0x03 buddy groups and address
    // book, 0x04 call forwarding, 0x05 notes and messages, 0x08 server notifications, 0x09 chat,
    // 0x0D memos, bookmarks and chat mode.
    std::uint8_t family() const { return static_cast<std::uint8_t>(code >> 24); }
    std::uint8_t operation() const { return static_cast<std::uint8_t>(code & 0xFF); }
};

class CommandTable {
  public:
    // Every row, requests first, in code order.
    static std::span<const Command> all();
    // The row of a key (a request key, or a push's registration key); none for an unknown key.
    static const Command* byKey(std::string_view key);
    // The rows of a code (several keys may share one), in table order.
    static std::vector<const Command*> byCode(std::uint32_t code);
    // The code of a key. The key must be one of CommandKey's (0 for an unknown key).
    static std::uint32_t code(std::string_view key);
    // Every distinct code, ascending.
    static std::vector<std::uint32_t> codes();
};
