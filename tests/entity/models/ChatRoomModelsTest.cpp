/*
 * Tests how the chat room models read and write JSON. A round-trip table runs through the shared
 * ModelRoundTrip suite. Further tests show that room names are form-decoded in three received
 * models but kept raw in the rename request. They also show how the room list item and the
 * create-room answer read the last message differently, and that one bad typed item fails a whole
 * room list. The last tests cover the two spellings of the entered-sequence key and what two
 * requests write.
 */
#include <gtest/gtest.h>

#include <string>

#include "entity/models/ChatRoomModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// In the received models room names are form-decoded: "+" and "%20" become spaces, and "%2B"
// becomes a plus. The rename request keeps its name encoded. Mixed-type id lists such as [7,"8"]
// pass through unchanged, and chatMode stays a string. The room-info request drops historyId. The
// create-room answer drops chatterCount, newChatCount and dispUserIds, and gives a chatter without
// sequences the value 0 for each. An empty log request writes the numeric fields as 0 and omits
// the dates and filter.
const RoundTripCase kChatRoomRoundTrips[] = {
    {"ChatRoomList_S", roundTrip<RP_ChatRoomList_S>, R"({"currentCount":20,"requestCount":"20"})",
     R"({"currentCount":20,"requestCount":20})"},
    // Local fields (userIds, isCheck, the emoticon content) neither read nor write.
    {"ChatRoomList_R", roundTrip<RP_ChatRoomList_R>,
     R"({"msg":"ok","roomList":[{"roomId":"r1","roomName":"Team%20A","lastChatType":1,
         "lastChatContent":"hi","lastChatTime":"2024-01-02 03:04:05","lastChatSequence":9,"favorite":1,
         "noti":1,"chatterCount":3,"enteredSquence":2,"newChatCount":4,"readSequence":5,
         "dispUserIds":["u1",2],"userIds":"u1,2","isCheck":true,"lastChatContent_TypeEmoticon":{}}]})",
     R"({"msg":"ok","roomList":[{"roomId":"r1","roomName":"Team A","lastChatType":1,
         "lastChatContent":"hi","lastChatTime":"2024-01-02 03:04:05","lastChatSequence":9,"favorite":1,
         "noti":1,"chatterCount":3,"enteredSquence":2,"newChatCount":4,"readSequence":5,
         "dispUserIds":["u1",2]}]})"},
    {"ChatRoomList_R without list", roundTrip<RP_ChatRoomList_R>, R"({"roomList":null})", R"({})"},
    {"CreateChatRoom_S", roundTrip<RP_CreateChatRoom_S>, R"({"chatterList":["a","b"],"groupIdList":[7,"8"]})",
     R"({"chatterList":["a","b"],"groupIdList":[7,"8"]})"},
    {"CreateChatRoomWithConfirm_S", roundTrip<RP_CreateChatRoomWithConfirm_S>,
     R"({"chatterList":["a"],"groupIdList":[],"autoInviteChatterList":["b"]})",
     R"({"chatterList":["a"],"groupIdList":[],"autoInviteChatterList":["b"]})"},
    {"CreateChatRoom_R", roundTrip<RP_CreateChatRoom_R>,
     R"({"roomId":"r1","roomName":"A+B","lastChatType":3,"lastChatContent":{"fileName":"f.txt","fileSize":1},
         "lastChatTime":"t","lastChatSequence":9,"favorite":0,"noti":1,"enteredSquence":1,"readSequence":8,
         "chatterIdList":[{"chatterId":"u1","enteredSequence":1,"readSequence":8,"exitedSequence":0,
         "isExited":0},{"chatterId":"u2","isExited":1,"exitedSequence":6}],"totalChatCount":9,
         "chatterCount":2,"newChatCount":1,"dispUserIds":["u1"]})",
     R"({"roomId":"r1","roomName":"A B","lastChatType":3,"lastChatContent":{"fileName":"f.txt","fileSize":1},
         "lastChatTime":"t","lastChatSequence":9,"favorite":0,"noti":1,"enteredSquence":1,"readSequence":8,
         "chatterIdList":[{"chatterId":"u1","enteredSequence":1,"readSequence":8,"exitedSequence":0,
         "isExited":0},{"chatterId":"u2","enteredSequence":0,"readSequence":0,"isExited":1,
         "exitedSequence":6}],"totalChatCount":9})"},
    {"ChatRoomInfo_S", roundTrip<RP_ChatRoomInfo_S>, R"({"roomId":"r","historyId":5})", R"({"roomId":"r"})"},
    {"ChangeRoomName_S", roundTrip<RP_ChangeRoomName_S>, R"({"roomId":"r","roomName":"a+b%20c"})",
     R"({"roomId":"r","roomName":"a+b%20c"})"},
    {"ExitChatRoom_S", roundTrip<RP_ExitChatRoom_S>, R"({"roomId":"r","isSave":1})",
     R"({"roomId":"r","isSave":1})"},
    {"SetFavorite_S answer", roundTrip<RP_SetFavorite_S>, R"({"msg":"svok","roomId":"r","isAdd":0})",
     R"({"msg":"svok","roomId":"r","isAdd":0})"},
    {"SetNoti_S", roundTrip<RP_SetNoti_S>, R"({"roomId":"r","noti":"1"})", R"({"roomId":"r","noti":1})"},
    {"SetChatMode", roundTrip<RP_SetChatMode>, R"({"chatMode":"2"})", R"({"chatMode":"2"})"},
    {"ChatRoomAlarmState", roundTrip<RP_ChatRoomAlarmState>, R"({"roomId":"r","alarmStatus":1})",
     R"({"roomId":"r","alarmStatus":1})"},
    {"ChatLogList_S", roundTrip<RP_ChatLogList_S>,
     R"({"roomType":0,"orderBy":0,"currentCount":20,"requestCount":20,"sDate":"20240101",
         "eDate":"20240131","searchType":1,"filter":"plan"})",
     R"({"roomType":0,"orderBy":0,"currentCount":20,"requestCount":20,"sDate":"20240101",
         "eDate":"20240131","searchType":1,"filter":"plan"})"},
    {"ChatLogList_S unset", roundTrip<RP_ChatLogList_S>, R"({})",
     R"({"roomType":0,"orderBy":0,"currentCount":0,"requestCount":0,"searchType":0})"},
    {"ChatLogList_R", roundTrip<RP_ChatLogList_R>,
     R"({"roomType":0,"roomList":[{"roomId":"r","historyId":12,"roomName":"Old%2BRoom","createdDate":"c",
         "lastChatDate":"l","lastChatSequence":40,"chatterCount":2,"dispUserIds":["a","b"],"isCheck":true}]})",
     R"({"roomType":0,"roomList":[{"roomId":"r","historyId":12,"roomName":"Old+Room","createdDate":"c",
         "lastChatDate":"l","lastChatSequence":40,"chatterCount":2,"dispUserIds":["a","b"]}]})"},
    {"DeleteChatHistory_S", roundTrip<RP_DeleteChatHistory_S>, R"({"roomIdList":["r1","r2"]})",
     R"({"roomIdList":["r1","r2"]})"},
};

// Runs every table entry through the shared round-trip test.
INSTANTIATE_TEST_SUITE_P(ChatRoom, ModelRoundTrip, testing::ValuesIn(kChatRoomRoundTrips), roundTripName);

// The three room names read form-decoded; a malformed one reads as none.
TEST(ChatRoomName, IsFormDecodedInTheRoomModels) {
    const struct {
        // Name as sent, percent- and plus-encoded.
        const char* encoded;
        // Expected decoded name; nullopt when decoding fails.
        entity::Text decoded;
    } cases[] = {
        {"Sales+Team%20A", "Sales Team A"},
        {"%ED%95%9C", "\xED\x95\x9C"},
        {"50%", std::nullopt},
        {"%zz", std::nullopt},
        {"%FF", std::nullopt},  // not UTF-8
    };
    // Each encoding is read by the three received models and by the rename request.
    for (const auto& c : cases) {
        Json in = {{"roomName", c.encoded}};
        EXPECT_EQ(read<RP_ChatRoomListItem_R>(in).roomName(), c.decoded) << c.encoded;
        EXPECT_EQ(read<RP_CreateChatRoom_R>(in).roomName(), c.decoded) << c.encoded;
        EXPECT_EQ(read<RP_ChatLogListItem_R>(in).roomName(), c.decoded) << c.encoded;
        // The rename request keeps the raw text, even for the malformed cases.
        EXPECT_EQ(read<RP_ChangeRoomName_S>(in).roomName(), c.encoded) << c.encoded;
    }
    RP_ChangeRoomName_S rename;
    rename.setRoomName("a+b");
    // Writing does not encode either: "a+b" goes out unchanged.
    EXPECT_EQ(written(rename).at("roomName"), "a+b");
}

// The room list takes an untyped object's own member and joins an array; the room description reads
// both as plain text.
TEST(ChatRoomLastMessage, FollowsTheTypeAndTheFamilyMember) {
    const struct {
        const char* name;
        const char* room;
        // What the room list item's lastChatContent() should give.
        entity::Text listItemText;
        // What the create-room answer's lastChatContent() should give.
        entity::Text roomText;
    } cases[] = {
        {"file", R"({"lastChatType":3,"lastChatContent":{"fileName":"a.pdf"}})", "a.pdf", "a.pdf"},
        {"image", R"({"lastChatType":5,"lastChatContent":{"fileName":"p.jpg"}})", std::nullopt, std::nullopt},
        {"user emoticon", R"({"lastChatType":7,"lastChatContent":{"name":"wink"}})", "wink", "wink"},
        {"object", R"({"lastChatType":2,"lastChatContent":{"lastChatContent":"in"}})", "in",
         R"({"lastChatContent":"in"})"},
        {"array", R"({"lastChatType":4,"lastChatContent":["a",1]})", "[a1]", R"(["a",1])"},
        {"text", R"({"lastChatType":1,"lastChatContent":"hi"})", "hi", "hi"},
        {"null", R"({"lastChatType":3,"lastChatContent":null})", std::nullopt, std::nullopt},
    };
    // For an object, the list item takes the inner "lastChatContent" member while the answer keeps
    // the serialized JSON. For an array, the list item joins the elements as "[a1]" while the
    // answer keeps the JSON text. A null value under type 3 gives no text to either.
    for (const auto& c : cases) {
        Json in = Json::parse(c.room);
        auto item = read<RP_ChatRoomListItem_R>(in);
        auto room = read<RP_CreateChatRoom_R>(in);
        EXPECT_EQ(item.lastChatContent(), c.listItemText) << c.name;
        EXPECT_EQ(room.lastChatContent(), c.roomText) << c.name;
        // Only the image case sets the list item's image object, and only the user-emoticon case
        // sets the answer's emoticon object.
        EXPECT_EQ(item.lastChatContent_TypeImage() != nullptr, std::string(c.name) == "image") << c.name;
        EXPECT_EQ(room.lastChatContent_TypeUserEmoticon() != nullptr, std::string(c.name) == "user emoticon")
            << c.name;
    }
    // The typed file object keeps its fileName as a field as well as giving it as text.
    auto file =
        read<RP_ChatRoomListItem_R>(Json::parse(R"({"lastChatType":3,"lastChatContent":{"fileName":"a"}})"));
    ASSERT_TRUE(file.lastChatContent_TypeFile());
    EXPECT_EQ(file.lastChatContent_TypeFile()->fileName(), "a");
}

TEST(ChatRoomLastMessage, ATypedValueThatIsNotAnObjectFailsTheList) {
    // The first room is valid, yet the image type with a string content makes the whole list
    // throw.
    Json page = Json::parse(R"({"roomList":[{"roomId":"r1"},{"lastChatType":5,"lastChatContent":"x"}]})");
    RP_ChatRoomList_R list;
    EXPECT_THROW(list.setDataFromDic(&page), entity::ConversionFailure);
}

// A room reads "enteredSquence", a member "enteredSequence"; neither reads the other spelling.
TEST(ChatRoomSpelling, EnteredSequenceKeysDiffer) {
    // Both spellings are given: the room models take 4 and the member model takes 6.
    Json both = {{"enteredSquence", 4}, {"enteredSequence", 6}};
    EXPECT_EQ(read<RP_ChatRoomListItem_R>(both).enteredSquence(), 4);
    EXPECT_EQ(read<RP_CreateChatRoom_R>(both).enteredSquence(), 4);
    EXPECT_EQ(read<RP_CreateChatRoom_ChatterId_R>(both).enteredSequence(), 6);

    Json wrong = {{"enteredSequence", 6}};
    // With only the other spelling present, each model falls back to 0.
    EXPECT_EQ(read<RP_ChatRoomListItem_R>(wrong).enteredSquence(), 0);
    EXPECT_EQ(read<RP_CreateChatRoom_ChatterId_R>(Json{{"enteredSquence", 4}}).enteredSequence(), 0);
}

TEST(ChatRoomRequests, ConfirmListIsWrittenOnlyWhenHeld) {
    RP_CreateChatRoomWithConfirm_S request;
    // The optional list is omitted until one is set; an empty list, once held, is written as [].
    EXPECT_FALSE(written(request).contains("autoInviteChatterList"));
    request.setAutoInviteChatterList(entity::ValueList{});
    EXPECT_EQ(written(request).at("autoInviteChatterList"), Json::array());
}

TEST(ChatRoomRequests, RoomInfoSendsTheRoomIdAlone) {
    RP_ChatRoomInfo_S request;
    request.setRoomId("r");
    request.setHistoryId(5);
    // historyId is held but never written, so the request carries only roomId.
    EXPECT_EQ(written(request), Json({{"roomId", "r"}}));
    EXPECT_EQ(request.historyId(), 5);
}

}  // namespace
