/*
 * Maps every request key and every server-push key to its 32-bit command code, to what the request
 * body carries, and to the model classes used to build the request and read the reply. Three
 * constexpr helpers build the rows of one fixed array, which is kept in an anonymous namespace.
 * Request rows come first, grouped by the code's top byte, and push rows follow. The CommandTable
 * functions all do linear scans over that array. The array lives for the whole program, so the row
 * pointers and the span they return never dangle.
 */
#include "core/CommandTable.h"

#include <algorithm>
#include <array>

#include "entity/ModelClass.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/MemberDetailModels.h"
#include "entity/models/MemoBookmarkModels.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"
#include "entity/models/SessionModels.h"
#include "entity/models/ShortMessageCallModels.h"

namespace {

using D = CommandDirection;
using B = CommandBody;
namespace K = CommandKey;

// M<T> stores the address of ModelClass::of<T>, not a class object. A row only names a function
// that yields the class, and nothing is looked up until someone calls that pointer.
template <class T>
constexpr Command::ClassOf M = &entity::ModelClass::of<T>;

// A request whose body is the model's JSON form.
constexpr Command request(std::uint32_t code, std::string_view key, Command::ClassOf body,
                          Command::ClassOf answer = nullptr) {
    // Direction and body are left out, so the struct defaults apply: a Request whose body is the
    // model. Leaving `answer` null gives a row with no answer model.
    return {.code = code, .key = key, .requestModel = body, .answerModel = answer};
}
// A request without a model: an empty body or the literal "{}".
constexpr Command bare(std::uint32_t code, std::string_view key, CommandBody body,
                       Command::ClassOf answer = nullptr) {
    // requestModel stays null here. The caller's CommandBody alone decides what is sent.
    return {.code = code, .key = key, .body = body, .answerModel = answer};
}
// Push rows have no request model. `model` becomes answerModel, and the push's data is read into
// it.
constexpr Command push(std::uint32_t code, std::string_view key, Command::ClassOf model) {
    return {.code = code, .key = key, .direction = D::Push, .answerModel = model};
}

// Class template argument deduction gives std::array<Command, N>, with N counted from the
// initializers, so adding or removing a row needs no size edit. A code may appear on several rows
// (0x02000001 has four), but each key must appear only once, because byKey returns the first match
// and a second row with the same key would never be found. Code 0x09000034 appears once as the
// request rejectInvitation and once as the push notiRejectedInvitation. Within each section, rows
// are in ascending code order.
const std::array table{
    // 0x01 sign-in session and own user state
    bare(0x01000002, K::logout, B::Empty),
    // Read as the request's own model at the hotlist screen; elsewhere by result code only.
    request(0x01000003, K::setMyStatus, M<RP_MyStatus_S>, M<RP_MyStatus_S>),
    request(0x01000004, K::myinfo, M<RP_MyInfo_S>, M<RP_MyInfo_S>),
    request(0x01000005, K::setPassword, M<RP_Password_S>),
    request(0x01000007, K::personalNoti, M<RP_PersonalNoti_S>, M<RP_PersonalNoti_S>),
    request(0x01000010, K::setUserMobileInfo, M<RP_SetUserMobileInfo_S>),
    request(0x01000010, K::toggleNotiUserMobileInfo, M<RP_SetUserMobileInfo_S>),
    request(0x01000023, K::setMobileSimpleLogin, M<RP_SetMobileSimpleLogin_S>),
    // 0x02 organisation and member information
    request(0x02000001, K::dptList, M<RP_DptList_S>, M<RP_DptList_R>),
    request(0x02000001, K::searchList, M<RP_DptList_S>, M<RP_DptList_R>),
    request(0x02000001, K::EmpList, M<RP_DptList_S>, M<RP_DptList_R>),
    request(0x02000001, K::myGroup, M<RP_DptList_S>, M<RP_DptList_R>),
    request(0x02000008, K::getUserDetail, M<RP_UserDetail_S>, M<RP_UserDetail_R>),
    request(0x02000009, K::setUserMemo, M<RP_SetUserMemo_S>, M<RP_SetUserMemo_S>),
    request(0x02000017, K::tinyUserInfoList, M<RP_TinyUserInfoList_S>, M<RP_TinyUserInfoList_R>),
    // 0x03 buddy groups and the private address book
    request(0x03000002, K::groupAdd, M<RP_GroupAdd_S>, M<RP_GroupAddModify_R>),
    request(0x03000003, K::groupModify, M<RP_GroupModify_S>, M<RP_GroupAddModify_R>),
    request(0x03000004, K::groupDelete, M<RP_GroupDelete_S>, M<RP_GroupDelete_R>),
    request(0x03000011, K::userJoin, M<RP_UserJoin_S>),
    request(0x03000012, K::userAdd, M<RP_UserAddModify_S>, M<RP_UserAddModify_S>),
    request(0x03000013, K::userModify, M<RP_UserAddModify_S>, M<RP_UserAddModify_S>),
    request(0x03000014, K::userDelete, M<RP_UserDelete_S>, M<RP_UserDelete_R>),
    request(0x03000017, K::groupJoin, M<RP_GroupJoin_S>),
    // 0x04 IP-phone call forwarding
    request(0x04000004, K::setCallForwarding, M<RP_CallForwarding_S>, M<RP_CallForwarding_S>),
    bare(0x04000005, K::getCallForwarding, B::Empty, M<RP_CallForwarding_S>),
    // 0x05 notes, older messages, short messages and call history
    request(0x05000001, K::sendMessage, M<RP_SendMessage_S>, M<RP_SendMessage_R>),
    request(0x05000001, K::reSendMessage, M<RP_SendMessage_S>, M<RP_SendMessage_R>),
    request(0x05000003, K::readMessage, M<RP_ReadMessage_S>, M<RP_ReadMessage_R>),
    request(0x05000004, K::setReadMessage, M<RP_SetReadMessage_S>),
    request(0x05000005, K::messageList, M<RP_GetMessageList_S>, M<RP_GetMessageList_R>),
    request(0x05000005, K::messageListMore, M<RP_GetMessageList_S>, M<RP_GetMessageList_R>),
    request(0x05000005, K::IPTMsgList, M<RP_GetMessageList_S>, M<RP_GetMessageList_R>),
    request(0x05000005, K::IPTMsgListMore, M<RP_GetMessageList_S>, M<RP_GetMessageList_R>),
    request(0x05000006, K::callHistoryList, M<RP_GetCallList_S>, M<RP_GetCallList_R>),
    request(0x05000006, K::callHistoryListMore, M<RP_GetCallList_S>, M<RP_GetCallList_R>),
    // One code, three keys of three screens: the key alone tells the answers apart.
    request(0x05000007, K::deleteMessage, M<RP_DeleteMessage_S>),
    request(0x05000007, K::deleteIPTMsg, M<RP_DeleteMessage_S>),
    request(0x05000007, K::deleteCallHistory, M<RP_DeleteCall_S>),
    request(0x0500000A, K::sendShortMessage, M<RP_SendShortMessage_S>),
    bare(0x05000094, K::categoryList, B::EmptyObject, M<RP_MsgCatList_R>),
    request(0x050000A3, K::GetMessageReceivers, M<RP_GetMessageReceivers_S>, M<RP_GetMessageReceivers_R>),
    request(0x050000A4, K::setFavoriteStatus, M<RP_SetMessageFavoriteStatus_S>,
            M<RP_SetMessageFavoriteStatus_S>),
    request(0x050000A4, K::disFavoriteMsg, M<RP_SetMessageFavoriteStatus_S>,
            M<RP_SetMessageFavoriteStatus_S>),
    request(0x050000A5, K::recoverMessage, M<RP_RecoverMessage_S>),
    // 0x08 notification settings
    request(0x08000020, K::notiChattingMessage, M<RP_NotifyPushNotiConfig>),
    request(0x08000020, K::notiChatting, M<RP_NotifyPushNotiConfig>),
    request(0x08000020, K::notiMessage, M<RP_NotifyPushNotiConfig>),
    request(0x08000020, K::phoneAlarm, M<RP_NotifyPushNotiConfig>),
    request(0x08000020, K::absenceAlarm, M<RP_NotifyPushNotiConfig>),
    // 0x09 chat rooms and chat messages
    request(0x09000001, K::chatRoomList, M<RP_ChatRoomList_S>, M<RP_ChatRoomList_R>),
    request(0x09000001, K::refreshRoomList, M<RP_ChatRoomList_S>, M<RP_ChatRoomList_R>),
    request(0x09000001, K::chatRoomListMore, M<RP_ChatRoomList_S>, M<RP_ChatRoomList_R>),
    request(0x09000002, K::chatList, M<RP_ChatMessageList_S>, M<RP_ChatMessageList_R>),
    request(0x09000002, K::prevList, M<RP_ChatMessageList_S>, M<RP_ChatMessageList_R>),
    request(0x09000002, K::nextList, M<RP_ChatMessageList_S>, M<RP_ChatMessageList_R>),
    request(0x09000002, K::lostList, M<RP_ChatMessageList_S>, M<RP_ChatMessageList_R>),
    Command{.code = 0x09000003,
            .key = K::createRoom,
            .requestModel = M<RP_CreateChatRoom_S>,
            .alternativeRequestModel = M<RP_CreateChatRoomWithConfirm_S>,
            .answerModel = M<RP_CreateChatRoom_R>},
    request(0x09000004, K::roomInfo, M<RP_ChatRoomInfo_S>, M<RP_CreateChatRoom_R>),
    // Read as the request's model only by the older rename screen.
    request(0x09000005, K::changeRoomName, M<RP_ChangeRoomName_S>, M<RP_ChangeRoomName_S>),
    // The older chat room sends with the pending message itself as the key, under this code.
    request(0x09000006, K::sendChat, M<RP_SendChat_S>),
    request(0x09000007, K::readChat, M<RP_ReadChat_S>, M<RP_ReadChat_S>),
    request(0x09000008, K::exitChatRoom, M<RP_ExitChatRoom_S>, M<RP_ExitChatRoom_S>),
    request(0x09000009, K::chatterInvite, M<RP_ChatterInvite_S>),
    request(0x0900000A, K::setFavorite, M<RP_SetFavorite_S>, M<RP_SetFavorite_S>),
    request(0x0900000B, K::chatRoomHistory, M<RP_ChatLogList_S>, M<RP_ChatLogList_R>),
    request(0x0900000B, K::chatRoomHistoryMore, M<RP_ChatLogList_S>, M<RP_ChatLogList_R>),
    request(0x0900000C, K::deleteChatRoom, M<RP_DeleteChatHistory_S>),
    request(0x09000010, K::setNoti, M<RP_SetNoti_S>, M<RP_SetNoti_S>),
    request(0x09000033, K::acceptInvitation, M<RP_NotiAcceptedInvitation_S>),
    request(0x09000034, K::rejectInvitation, M<RP_NotiRejectedInvitation_S>),
    // 0x0D bookmarks, memos and chat mode
    bare(0x0D000011, K::MyBookmarkList, B::Empty, M<RP_MyBookMarkList_R>),
    request(0x0D000015, K::memoList, M<RP_MemoList_S>, M<RP_MemoList_R>),
    request(0x0D000016, K::memoDetail, M<RP_MemoDetail_S>, M<RP_MemoDetail_R>),
    request(0x0D000020, K::setChatMode, M<RP_SetChatMode>, M<RP_SetChatMode>),

    // Server pushes, by the key given at registration.
    push(0x03000006, K::notifyBuddyAlias, M<RP_NotifyBuddyAliasList_R>),
    push(0x05000002, K::alertMessage, M<RP_GetMessageListItem_R>),
    push(0x08000006, K::notifyStatusChanged, M<RP_NotifyStatusChanged_R>),
    push(0x08000008, K::notifyMissedCall, M<RP_NotifyMissedCall_R>),
    push(0x0800000A, K::notifyAttachment, M<RP_NotifyAttachment_R>),
    push(0x0800000B, K::notifyUserfulSentences, M<RP_NotifyUsefulSentences_R>),
    push(0x0800000C, K::notifyCountChanged, M<RP_NotifyCountChanged_R>),
    push(0x08000022, K::notifyPushNotiConfig, M<RP_NotifyPushNotiConfig>),
    push(0x09000020, K::notiChatterInvite, M<RP_NotiInvitedChatter_R>),
    push(0x09000020, K::notiInvite, M<RP_NotiInvitedChatter_R>),
    // The listener ignores this push's body.
    push(0x09000021, K::createdChatRoom, nullptr),
    push(0x09000024, K::notiChat, M<RP_ChatMessageItem_R>),
    push(0x09000025, K::notiExitRoom, M<RP_NotiExitChatRoom_R>),
    push(0x09000026, K::notiUnreadCount, M<RP_NotiUnreadChatterCount_R>),
    push(0x09000026, K::notiUnread, M<RP_NotiUnreadChatterCount_R>),
    push(0x09000032, K::notiInvitationWithConfirm, M<RP_NotiInvitationWithConfirm_R>),
    // Sent as "rejectInvitation" too; the key tells the own refusal from another member's.
    push(0x09000034, K::notiRejectedInvitation, M<RP_NotiRejectedInvitation_S>),
};

}  // namespace

// The span covers the array in declaration order, so the request rows come before the push rows.
std::span<const Command> CommandTable::all() {
    return table;
}

// Linear search that returns the first row with an equal key. CommandKey::checkReLogin has no row,
// so it gives nullptr, as does any text that is not a key.
const Command* CommandTable::byKey(std::string_view key) {
    // Comparison is on the text of the string_view, not its address, so a key built at run time
    // (for example from RequestKey::asString) still matches.
    auto it = std::find_if(table.begin(), table.end(), [&](const Command& row) { return row.key == key; });
    return it == table.end() ? nullptr : &*it;
}

// Collects every row with the code, in table order. For example, byCode(0x05000007) gives
// deleteMessage, deleteIPTMsg and deleteCallHistory, and byCode(0x09000034) gives the
// rejectInvitation request and then the notiRejectedInvitation push. An unknown code gives an
// empty vector.
std::vector<const Command*> CommandTable::byCode(std::uint32_t code) {
    std::vector<const Command*> rows;
    for (const auto& row : table) {
        if (row.code == code)
            rows.push_back(&row);
    }
    return rows;
}

// Goes through byKey, so a code shared by several keys comes back once for each of them. The 0
// returned for an unknown key cannot be mistaken for a real code, since every code in the table
// has a non-zero top byte.
std::uint32_t CommandTable::code(std::string_view key) {
    const Command* row = byKey(key);
    return row ? row->code : 0;
}

// One entry per row first, so shared codes appear several times before the duplicates are removed.
std::vector<std::uint32_t> CommandTable::codes() {
    std::vector<std::uint32_t> all;
    for (const auto& row : table)
        all.push_back(row.code);
    // std::unique only drops adjacent equal values, so the sort must come first. For example, the
    // four 0x02000001 entries become neighbours and collapse into one.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}
