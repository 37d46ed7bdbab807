/*
 * Checks the member detail models: the user detail answer with its nested memo model, memo
 * requests and answers, and personal notices. Round trips go through expectRoundTrips. The other
 * tests show that a detail always holds a memo model whatever memo arrived, and that notice texts
 * are form-decoded on reading and written as held. They also show that a memo request carries the
 * memo model as JSON text. ConsoleCapture swallows the detail model's console trace, and one test
 * reads that trace back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/models/MemberDetailModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// A detail with every key. Its memo is an object, which fills the nested memo model.
const Json kDetail = Json::parse(R"({"uID":"u1","uNM":"Kim","cNM":"Acme","dept":"D","gNM":"G","nickNM":"N",
    "teamNM":"T","poz":"P","biz":"b","tel1":"1","tel2":"2","mob1":"m","eml1":"e1","eml2":"e2","fax1":"f",
    "pic":"p","ip":"i","memo":{"postItId":"7","memo":"likes tea"},"uTY":1,"telTY":2,"sta":3,"telSta":4,
    "isDel":0,"infoUrl":"http://x","personalNotiInfo":"away"})");

}  // namespace

TEST(MemberDetailModels, RoundTripKeepsEveryKey) {
    // Without a memo key the detail still writes memo as an empty object, so the expected output
    // adds one.
    Json detailWithoutMemo = kDetail;
    detailWithoutMemo.erase("memo");
    Json detailWrittenBack = detailWithoutMemo;
    detailWrittenBack["memo"] = Json::object();

    const std::vector<RoundTripValueCase> cases = {
        {"UserDetail_S", roundTrip<RP_UserDetail_S>, Json::parse(R"({"uID":"u1","uTY":1})"), nullptr},
        {"UserDetail_Memo_R", roundTrip<RP_UserDetail_Memo_R>, Json::parse(R"({"postItId":"7","memo":"m"})"),
         nullptr},
        {"UserDetail_R", roundTrip<RP_UserDetail_R>, kDetail, nullptr},
        {"UserDetail_R without memo", roundTrip<RP_UserDetail_R>, detailWithoutMemo, detailWrittenBack},
        {"SetUserMemo_S", roundTrip<RP_SetUserMemo_S>,
         Json::parse(R"({"uTY":1,"uID":"u1","memo":"{\"memo\":\"m\",\"postItId\":\"7\"}"})"), nullptr},
        {"PersonalNoti_S", roundTrip<RP_PersonalNoti_S>,
         Json::parse(R"({"msg":"svok","uID":"u1","noti":"hi"})"), nullptr},
    };
    // Keeps the detail model's console trace out of the test output while the table runs.
    ConsoleCapture quiet;
    expectRoundTrips(cases);
}

TEST(MemberDetailModels, DetailAlwaysHoldsAMemoModel) {
    struct Case {
        const char* json;  // nullptr: no object at all
        entity::Text postItId;
        entity::Text memo;
    };
    // A text memo fills only the inner memo, and a number or array becomes its JSON text, such as
    // "12" or "[1]". Only an object memo sets postItId. Even with no object at all, a memo model
    // is present afterwards.
    const std::vector<Case> cases = {
        {nullptr, std::nullopt, std::nullopt},
        {R"({})", std::nullopt, std::nullopt},
        {R"({"memo":null})", std::nullopt, std::nullopt},
        {R"({"memo":"likes tea"})", std::nullopt, "likes tea"},
        {R"({"memo":12})", std::nullopt, "12"},
        {R"({"memo":[1]})", std::nullopt, "[1]"},
        {R"({"memo":{"postItId":"7","memo":"likes tea"}})", "7", "likes tea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "no object");
        ConsoleCapture quiet;
        const Json in = c.json ? Json::parse(c.json) : Json();
        RP_UserDetail_R detail;
        // Passing nullptr checks reading with no object at all; in is then an unused null Json.
        detail.setDataFromDic(c.json ? &in : nullptr);
        ASSERT_TRUE(detail.memo());
        EXPECT_EQ(detail.memo()->postItId(), c.postItId);
        EXPECT_EQ(detail.memo()->memo(), c.memo);
    }

    // A detail that never read anything writes an empty memo object.
    ConsoleCapture quiet;
    RP_UserDetail_R fresh;
    Json out = written(fresh);
    // A fresh detail writes an empty memo object, the same as one that read no memo.
    EXPECT_EQ(out.at("memo"), Json::object());
}

TEST(MemberDetailModels, NoticesAreFormDecodedOnReadAndWrittenAsHeld) {
    struct Case {
        const char* text;
        entity::Text decoded;
    };
    // Form decoding turns + into a space and %XX into its byte, so "100%25" gives "100%". A lone
    // trailing % cannot be decoded, and the field is then left none.
    const std::vector<Case> cases = {
        {"out+of+office%20today", "out of office today"},
        {"100%25", "100%"},
        {"broken%", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture quiet;
        const Json detailIn{{"personalNotiInfo", c.text}};
        RP_UserDetail_R detail;
        detail.setDataFromDic(&detailIn);
        EXPECT_EQ(detail.personalNotiInfo(), c.decoded);

        const Json notiIn{{"noti", c.text}};
        RP_PersonalNoti_S noti;
        noti.setDataFromDic(&notiIn);
        EXPECT_EQ(noti.noti(), c.decoded);
    }

    // Read once, written back decoded: not encoded again.
    const Json in{{"noti", "100%25+sure"}};
    RP_PersonalNoti_S noti;
    noti.setDataFromDic(&in);
    Json out = written(noti);
    EXPECT_EQ(out.at("noti"), "100% sure");
}

TEST(MemberDetailModels, MemoAnswerTakesTheInnerMemoOfAnObject) {
    struct Case {
        const char* json;
        entity::Text memo;
    };
    // An object memo gives its inner memo text, or none when it has no inner memo. A plain text is
    // kept as it is, and null gives none.
    const std::vector<Case> cases = {
        {R"({"memo":{"postItId":"7","memo":"likes tea"}})", "likes tea"},
        {R"({"memo":{"postItId":"7"}})", std::nullopt},
        {R"({"memo":"likes tea"})", "likes tea"},
        {R"({"memo":null})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json in = Json::parse(c.json);
        RP_SetUserMemo_S answer;
        answer.setDataFromDic(&in);
        EXPECT_EQ(answer.memo(), c.memo);
    }
}

TEST(MemberDetailModels, MemoRequestCarriesTheMemoModelAsJsonText) {
    RP_UserDetail_Memo_R memo;
    memo.setPostItId("");
    memo.setMemo("likes tea");
    Json memoObject = written(memo);

    RP_SetUserMemo_S request;
    request.setUID("u1");
    request.setUTY(1);
    // The memo model goes out as JSON text indented by 4, not as a nested object. The check parses
    // it back, so the spacing does not matter.
    request.setMemo(memoObject.dump(4));
    Json out = written(request);
    ASSERT_TRUE(out.at("memo").is_string());
    EXPECT_EQ(Json::parse(out.at("memo").get<std::string>()),
              Json::parse(R"({"postItId":"","memo":"likes tea"})"));

    // Read back, the text is kept as it is: it is not an object.
    RP_SetUserMemo_S readBack;
    // Reading the text back keeps it unchanged, because only an object memo is unpacked.
    readBack.setDataFromDic(&out);
    EXPECT_EQ(readBack.memo(), request.memo());
}

TEST(MemberDetailModels, DetailTracesReadingAndWriting) {
    ConsoleCapture console;
    const Json in = Json::parse(R"({"uID":"secret-id"})");
    RP_UserDetail_R detail;
    detail.setDataFromDic(&in);
    Json out = written(detail);
    // The trace holds one line for reading and one for writing, and no field value such as the
    // uID.
    EXPECT_EQ(console.text(), "setDataFromDic at RP_UserDetail_R\nsetDataToDic at \n");
}
