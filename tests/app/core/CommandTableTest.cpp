/*
 * Checks the static command table against the protocol. Every key has exactly one row. Every code
 * is a family in the top byte and an operation in the bottom byte. Request and push codes are
 * counted. Each key yields its listed code. Rows that share a code are told apart by key,
 * direction and model. The table is only read through CommandTable's static lookups (all, codes,
 * code, byKey, byCode), so the cases need no setup and can run in any order.
 */
#include "core/CommandTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "entity/ModelClass.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/ShortMessageCallModels.h"

namespace {

// Codes may repeat across rows, but keys may not.
TEST(CommandTableTest, EveryKeyHasExactlyOneCode) {
    std::map<std::string_view, int> seen;
    for (const auto& row : CommandTable::all())
        ++seen[row.key];
    for (const auto& [key, count] : seen)
        EXPECT_EQ(count, 1) << key;
    // A repeated key would leave the map smaller than the table, so equal sizes state the same
    // rule from the other side.
    EXPECT_EQ(seen.size(), CommandTable::all().size());
}

TEST(CommandTableTest, SixtySixCodesInTheEightFamiliesWithZeroMiddleBytes) {
    auto codes = CommandTable::codes();
    EXPECT_EQ(codes.size(), 66u);
    const std::set<std::uint8_t> families{0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0D};
    std::set<std::uint8_t> used;
    for (const auto& row : CommandTable::all()) {
        // Only the top and bottom bytes may be set; e.g. 0x09000006 has family 0x09 and operation
        // 0x06, with both middle bytes zero.
        EXPECT_EQ(row.code & 0x00FFFF00u, 0u) << std::hex << row.code;
        EXPECT_TRUE(families.contains(row.family())) << std::hex << row.code;
        // Shifting family() up 24 bits and ORing in operation() must give the code back, which
        // works because the middle bytes were checked to be zero just above.
        EXPECT_EQ(row.code, (std::uint32_t(row.family()) << 24) | row.operation());
        used.insert(row.family());
    }
    // Each listed family must be used by at least one row, not merely allowed.
    EXPECT_EQ(used, families);
}

TEST(CommandTableTest, RequestAndPushCounts) {
    std::set<std::uint32_t> requests, pushes;
    for (const auto& row : CommandTable::all())
        (row.direction == CommandDirection::Request ? requests : pushes).insert(row.code);
    EXPECT_EQ(requests.size(), 52u);
    // 52 plus 15 is 67, while there are 66 codes. A code can sit in both sets, as 0x09000034 does
    // for rejectInvitation and notiRejectedInvitation below.
    EXPECT_EQ(pushes.size(), 15u);
}

// Every code and key of the table, as the protocol names them.
TEST(CommandTableTest, CodesOfTheKeys) {
    // Keyed by text, so keys that share a code, such as the four message-list keys on 0x05000005,
    // are each checked on their own.
    const std::map<std::string, std::uint32_t> expected{
        {"logout", 0x01000002},
        {"setMyStatus", 0x01000003},
        {"myinfo", 0x01000004},
        {"setPassword", 0x01000005},
        {"personalNoti", 0x01000007},
        {"setUserMobileInfo", 0x01000010},
        {"toggleNotiUserMobileInfo", 0x01000010},
        {"setMobileSimpleLogin", 0x01000023},
        {"dptList", 0x02000001},
        {"searchList", 0x02000001},
        {"EmpList", 0x02000001},
        {"myGroup", 0x02000001},
        {"getUserDetail", 0x02000008},
        {"setUserMemo", 0x02000009},
        {"tinyUserInfoList", 0x02000017},
        {"groupAdd", 0x03000002},
        {"groupModify", 0x03000003},
        {"groupDelete", 0x03000004},
        {"userJoin", 0x03000011},
        {"userAdd", 0x03000012},
        {"userModify", 0x03000013},
        {"userDelete", 0x03000014},
        {"groupJoin", 0x03000017},
        {"setCallForwarding", 0x04000004},
        {"getCallForwarding", 0x04000005},
        {"sendMessage", 0x05000001},
        {"reSendMessage", 0x05000001},
        {"readMessage", 0x05000003},
        {"setReadMessage", 0x05000004},
        {"messageList", 0x05000005},
        {"messageListMore", 0x05000005},
        {"IPTMsgList", 0x05000005},
        {"IPTMsgListMore", 0x05000005},
        {"callHistoryList", 0x05000006},
        {"callHistoryListMore", 0x05000006},
        {"deleteMessage", 0x05000007},
        {"deleteIPTMsg", 0x05000007},
        {"deleteCallHistory", 0x05000007},
        {"sendShortMessage", 0x0500000A},
        {"categoryList", 0x05000094},
        {"GetMessageReceivers", 0x050000A3},
        {"setFavoriteStatus", 0x050000A4},
        {"disFavoriteMsg", 0x050000A4},
        {"recoverMessage", 0x050000A5},
        {"notiChattingMessage", 0x08000020},
        {"notiChatting", 0x08000020},
        {"notiMessage", 0x08000020},
        {"phoneAlarm", 0x08000020},
        {"absenceAlarm", 0x08000020},
        {"chatRoomList", 0x09000001},
        {"refreshRoomList", 0x09000001},
        {"chatRoomListMore", 0x09000001},
        {"chatList", 0x09000002},
        {"prevList", 0x09000002},
        {"nextList", 0x09000002},
        {"lostList", 0x09000002},
        {"createRoom", 0x09000003},
        {"roomInfo", 0x09000004},
        {"changeRoomName", 0x09000005},
        {"sendChat", 0x09000006},
        {"readChat", 0x09000007},
        {"exitChatRoom", 0x09000008},
        {"chatterInvite", 0x09000009},
        {"setFavorite", 0x0900000A},
        {"chatRoomHistory", 0x0900000B},
        {"chatRoomHistoryMore", 0x0900000B},
        {"deleteChatRoom", 0x0900000C},
        {"setNoti", 0x09000010},
        {"acceptInvitation", 0x09000033},
        {"rejectInvitation", 0x09000034},
        {"MyBookmarkList", 0x0D000011},
        {"memoList", 0x0D000015},
        {"memoDetail", 0x0D000016},
        {"setChatMode", 0x0D000020},
        {"notifyBuddyAlias", 0x03000006},
        {"alertMessage", 0x05000002},
        {"notifyStatusChanged", 0x08000006},
        {"notifyMissedCall", 0x08000008},
        {"notifyAttachment", 0x0800000A},
        {"notifyUserfulSentences", 0x0800000B},
        {"notifyCountChanged", 0x0800000C},
        {"notifyPushNotiConfig", 0x08000022},
        {"notiChatterInvite", 0x09000020},
        {"notiInvite", 0x09000020},
        {"createdChatRoom", 0x09000021},
        {"notiChat", 0x09000024},
        {"notiExitRoom", 0x09000025},
        {"notiUnreadCount", 0x09000026},
        {"notiUnread", 0x09000026},
        {"notiInvitationWithConfirm", 0x09000032},
        {"notiRejectedInvitation", 0x09000034},
    };
    // Equal sizes mean the table has no row beyond the keys listed here.
    EXPECT_EQ(CommandTable::all().size(), expected.size());
    for (const auto& [key, code] : expected)
        EXPECT_EQ(CommandTable::code(key), code) << key;
    // A key with no row gives code 0 rather than failing, and byKey marks the same absence with
    // nullptr. No row can itself carry 0, since family 0x00 is outside the allowed set.
    EXPECT_EQ(CommandTable::code("checkReLogin"), 0u);
    EXPECT_EQ(CommandTable::byKey("noSuchKey"), nullptr);
}

TEST(CommandTableTest, KeysTellApartAnswersThatShareACode) {
    // 0x05000007 is shared by deleteMessage, deleteIPTMsg and deleteCallHistory. Lookup by code
    // returns all three rows, and only the key picks the request model.
    auto deletes = CommandTable::byCode(0x05000007);
    ASSERT_EQ(deletes.size(), 3u);
    EXPECT_EQ(CommandTable::byKey(CommandKey::deleteCallHistory)->requestModel(),
              entity::ModelClass::of<RP_DeleteCall_S>());
    EXPECT_EQ(CommandTable::byKey(CommandKey::deleteMessage)->requestModel(),
              entity::ModelClass::of<RP_DeleteMessage_S>());

    const Command* refusal = CommandTable::byKey(CommandKey::rejectInvitation);
    const Command* push = CommandTable::byKey(CommandKey::notiRejectedInvitation);
    // Same code with opposite directions, so the code alone does not name a single row here.
    EXPECT_EQ(refusal->code, push->code);
    EXPECT_EQ(refusal->direction, CommandDirection::Request);
    EXPECT_EQ(push->direction, CommandDirection::Push);
    EXPECT_EQ(push->answerModel().name(), "RP_NotiRejectedInvitation_S");
}

TEST(CommandTableTest, BodiesAndAnswerModels) {
    EXPECT_EQ(CommandTable::byKey(CommandKey::logout)->body, CommandBody::Empty);
    EXPECT_EQ(CommandTable::byKey(CommandKey::getCallForwarding)->body, CommandBody::Empty);
    EXPECT_EQ(CommandTable::byKey(CommandKey::MyBookmarkList)->body, CommandBody::Empty);
    // categoryList differs from the three rows above only in body kind, so Empty and EmptyObject
    // must stay distinct values.
    EXPECT_EQ(CommandTable::byKey(CommandKey::categoryList)->body, CommandBody::EmptyObject);
    const Command* create = CommandTable::byKey(CommandKey::createRoom);
    EXPECT_EQ(create->requestModel().name(), "RP_CreateChatRoom_S");
    // createRoom carries a second request model besides its main one, and roomInfo answers with
    // the create-room answer model.
    EXPECT_EQ(create->alternativeRequestModel().name(), "RP_CreateChatRoomWithConfirm_S");
    EXPECT_EQ(CommandTable::byKey(CommandKey::roomInfo)->answerModel().name(), "RP_CreateChatRoom_R");
    // answerModel is tested for being set rather than called, because sendChat and createdChatRoom
    // leave it unset.
    EXPECT_EQ(CommandTable::byKey(CommandKey::sendChat)->answerModel, nullptr);
    EXPECT_EQ(CommandTable::byKey(CommandKey::createdChatRoom)->answerModel, nullptr);
    for (const auto& row : CommandTable::all()) {
        // A request with a model body has its model; the named classes can be made.
        if (row.direction == CommandDirection::Request && row.body == CommandBody::Model) {
            // ASSERT returns from the whole test, so the next line never calls an unset
            // requestModel.
            ASSERT_NE(row.requestModel, nullptr) << row.key;
            EXPECT_NE(row.requestModel().construct(), nullptr) << row.key;
        }
        // Push rows and requests without a model body are covered here too, whenever they name an
        // answer model.
        if (row.answerModel) {
            EXPECT_NE(row.answerModel().construct(), nullptr) << row.key;
        }
    }
}

}  // namespace
