/*
 * Checks the short-message and call-history models by round-tripping table cases. It also probes
 * how the message text is written, how non-object list elements are rejected, and that the call
 * selection mark stays local. The cases keep a callSeq beyond 32 bits exactly, write cID back as
 * text, and write type and act as 0 when absent. A null "to" list is dropped, while an empty one
 * is kept.
 */
#include <gtest/gtest.h>

#include <optional>

#include "entity/models/ShortMessageCallModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// GetCallList_R drops each call's isCheck from the output, and an absent "calls" list stays absent
// while an empty one stays empty. DeleteCall_S carries several sequence numbers as one
// comma-joined string, including the value beyond 32 bits.
const RoundTripCase kShortMessageCallRoundTrips[] = {
    {"SendShortMessage_S", roundTrip<RP_SendShortMessage_S>,
     R"({"fromNM":"Kim","fromNo":"010","type":2,"msg":"call me","time":"2024-01-02 03:04:05",
         "to":[{"nm":"Lee Lead","no":"123"},{"no":"456"}]})",
     R"({"fromNM":"Kim","fromNo":"010","type":2,"msg":"call me","time":"2024-01-02 03:04:05",
         "to":[{"nm":"Lee Lead","no":"123"},{"no":"456"}]})"},
    {"SendShortMessage_S empty to", roundTrip<RP_SendShortMessage_S>, R"({"to":[]})",
     R"({"type":0,"to":[]})"},
    {"SendShortMessage_S no to", roundTrip<RP_SendShortMessage_S>, R"({"to":null})", R"({"type":0})"},
    {"GetCallList_S", roundTrip<RP_GetCallList_S>,
     R"({"callType":4,"readMode":3,"sDate":"20240101","eDate":"20240131","currentCount":30,
         "requestCount":30,"searchType":1,"filter":"Kim"})",
     R"({"callType":4,"readMode":3,"sDate":"20240101","eDate":"20240131","currentCount":30,
         "requestCount":30,"searchType":1,"filter":"Kim"})"},
    // A call id beyond 32 bits keeps its value.
    {"GetCallList_R", roundTrip<RP_GetCallList_R>,
     R"({"calls":[{"callSeq":8589934593,"callType":3,"callId":"c","userId":"u","userType":1,
         "userName":"n","userPosition":"p","phoneNumber":"123","isRead":0,"date":"d","duration":"00:01",
         "memo":"m","pickupUserId":"pu","pickupUserType":2,"pickupUserName":"pn","pickupUserPosition":"pp",
         "pickupPhoneNumber":"456","isCheck":true}]})",
     R"({"calls":[{"callSeq":8589934593,"callType":3,"callId":"c","userId":"u","userType":1,
         "userName":"n","userPosition":"p","phoneNumber":"123","isRead":0,"date":"d","duration":"00:01",
         "memo":"m","pickupUserId":"pu","pickupUserType":2,"pickupUserName":"pn","pickupUserPosition":"pp",
         "pickupPhoneNumber":"456"}]})"},
    {"GetCallList_R empty", roundTrip<RP_GetCallList_R>, R"({"calls":[]})", R"({"calls":[]})"},
    {"GetCallList_R absent", roundTrip<RP_GetCallList_R>, R"({})", R"({})"},
    {"DeleteCall_S", roundTrip<RP_DeleteCall_S>,
     R"({"callType":4,"delType":1,"sDate":"a","eDate":"b","callSeq":"1,8589934593"})",
     R"({"callType":4,"delType":1,"sDate":"a","eDate":"b","callSeq":"1,8589934593"})"},
    {"NotifyMissedCall_R", roundTrip<RP_NotifyMissedCall_R>,
     R"({"cID":1,"sID":"s","sNM":"Kim","sTel":"123","sGrp":"g","pID":"p","pNM":"Lee","pTel":"456",
         "pGrp":"h","date":"d"})",
     R"({"cID":"1","sID":"s","sNM":"Kim","sTel":"123","sGrp":"g","pID":"p","pNM":"Lee","pTel":"456",
         "pGrp":"h","date":"d"})"},
    {"CallForwarding_S", roundTrip<RP_CallForwarding_S>, R"({"act":1,"tel":"0101234"})",
     R"({"act":1,"tel":"0101234"})"},
    {"CallForwarding_S without tel", roundTrip<RP_CallForwarding_S>, R"({"msg":"svok"})",
     R"({"msg":"svok","act":0})"},
};

INSTANTIATE_TEST_SUITE_P(ShortMessageCall, ModelRoundTrip, testing::ValuesIn(kShortMessageCallRoundTrips),
                         roundTripName);

// msgContent is never written under its own key. When set, it is written as "msg" and replaces any
// base value, including a null one. When unset, the base msg is written as it is, such as the
// number 7, and with neither set no "msg" key appears.
TEST(ShortMessageCallModels, TextReplacesBaseMsgWhenSet) {
    struct Case {
        std::optional<Json> base;
        entity::Text text;
        std::optional<Json> expected;  // none: no "msg" member
    };
    const Case cases[] = {
        {Json("base"), "text", Json("text")},       {std::nullopt, "text", Json("text")},
        {Json(nullptr), "text", Json("text")},      {Json(7), std::nullopt, Json(7)},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        RP_SendShortMessage_S message;
        message.setMsg(c.base);
        message.setMsgContent(c.text);
        Json out = written(message);
        EXPECT_FALSE(out.contains("msgContent"));
        if (c.expected) {
            ASSERT_TRUE(out.contains("msg"));
            EXPECT_EQ(out.at("msg"), *c.expected);
        } else {
            EXPECT_FALSE(out.contains("msg"));
        }
    }

    // Reading fills both fields: msg keeps the JSON number 12.5, while msgContent holds its text
    // form "12.5".
    Json in = Json::parse(R"({"msg":12.5})");
    RP_SendShortMessage_S read;
    read.setDataFromDic(&in);
    EXPECT_EQ(read.msgContent(), "12.5");
    EXPECT_EQ(read.msg(), Json(12.5));
}

// A list element that is not an object fails the whole read, whether it follows a valid element as
// in "calls" or is the only one as in "to".
TEST(ShortMessageCallModels, NonObjectListElementsFailTheMessage) {
    EXPECT_THROW(roundTrip<RP_GetCallList_R>(Json::parse(R"({"calls":[{},"x"]})")),
                 entity::ConversionFailure);
    EXPECT_THROW(roundTrip<RP_SendShortMessage_S>(Json::parse(R"({"to":[1]})")), entity::ConversionFailure);
}

// isCheck is neither read nor written. A true set in code survives reading "isCheck":false, and
// the written call has no isCheck key.
TEST(ShortMessageCallModels, SelectionMarkIsLocal) {
    Json in = Json::parse(R"({"callSeq":1,"isCheck":false})");
    RP_GetCallListItem_R call;
    call.setIsCheck(true);
    call.setDataFromDic(&in);
    EXPECT_TRUE(call.isCheck());
    EXPECT_FALSE(written(call).contains("isCheck"));
}

}  // namespace
