/*
 * Checks how the device-management envelope models read and write JSON, where each message carries
 * a head object and requests and answers add a body. Table-driven round trips use roundTrip and
 * expectRoundTrips from the shared support header, and a null expected value there means the input
 * must come back unchanged. The other tests pin down three things. They show how the head is
 * filled in place or left out and how an answer takes its msg from the body. They also show that a
 * head or body that is not an object raises ConversionFailure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "entity/models/DeviceManagementModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// A fully populated head, which every round trip that includes it expects to get back unchanged.
const Json kHead = Json::parse(R"({"responseCode":"200","error":false,"errorType":"","requestTime":"t0",
    "command":"login","service":"mdm","responseMsg":"ok","responseTime":"t1"})");

// The head a model writes when it never read one: every text member is empty and error is false,
// as the fresh sign-in test and the "Model without head" case show.
const Json kEmptyHead = Json::parse(R"({"responseCode":"","error":false,"errorType":"","requestTime":"",
    "command":"","service":"","responseMsg":"","responseTime":""})");

}  // namespace

TEST(DeviceManagementModels, EnvelopeRoundTrip) {
    // In SetPolicyCode_R the body's success 1 is written as true and its msg 5 as the text "5".
    // That text is also written as the top-level msg. Login_S with no body still writes an empty
    // body object.
    const std::vector<RoundTripValueCase> cases = {
        {"Model", roundTrip<ZEveru_Model>, Json{{"msg", "m"}, {"head", kHead}}, nullptr},
        {"Model without head", roundTrip<ZEveru_Model>, Json::object(), Json{{"head", kEmptyHead}}},
        {"CheckAgentLogin_S", roundTrip<ZEveru_CheckAgentLogin_S>,
         Json{{"head", kHead}, {"body", {{"DEVICE_ID", "d1"}}}}, nullptr},
        {"CheckAgentLogin_R", roundTrip<ZEveru_CheckAgentLogin_R>,
         Json{{"msg", "fine"},
              {"head", kHead},
              {"body", Json::parse(R"({"success":true,"msg":"fine","responseCode":"0","iosProfileUrl":"u",
                  "iosProfileScheme":"s","androidUrl":"a","androidPackage":"p"})")}},
         nullptr},
        {"SetPolicyCode_S", roundTrip<ZEveru_SetPolicyCode_S>,
         Json{{"head", kHead}, {"body", {{"DEVICE_ID", "d1"}, {"POLICY_CODE", "P7"}}}}, nullptr},
        {"SetPolicyCode_R", roundTrip<ZEveru_SetPolicyCode_R>,
         Json{{"head", kHead}, {"body", {{"success", 1}, {"msg", 5}}}},
         Json{{"msg", "5"}, {"head", kHead}, {"body", {{"success", true}, {"msg", "5"}}}}},
        {"Login_S without body", roundTrip<ZEveru_Login_S>, Json{{"head", kHead}},
         Json{{"head", kHead}, {"body", Json::object()}}},
    };
    expectRoundTrips(cases);
}

// A request built only through setters still writes a full head, because a fresh model already
// holds a head object.
TEST(DeviceManagementModels, FreshSignInRequestWritesDefaultHeader) {
    ZEveru_Login_S login;
    login.setUserid("kim");
    login.setPassword("pw");
    Json out = written(login);
    EXPECT_EQ(out, (Json{{"head", kEmptyHead}, {"body", {{"userid", "kim"}, {"password", "pw"}}}}));
}

TEST(DeviceManagementModels, HeaderIsFilledInPlace) {
    ZEveru_Model envelope;
    // The pointer is kept so the test can check identity after reading: reading must fill the
    // existing head, not replace it.
    const auto head = envelope.head();
    const Json empty = Json::parse(R"({"head":{}})");
    envelope.setDataFromDic(&empty);
    EXPECT_EQ(envelope.head(), head);  // the same object, filled
    // An empty head object leaves every member unset, so the optional accessors test false.
    EXPECT_FALSE(head->responseCode());
    EXPECT_FALSE(head->responseTime());
    EXPECT_FALSE(head->error());

    // A null head is skipped, so the default head with its empty responseCode stays.
    const Json nullHead = Json::parse(R"({"head":null})");
    ZEveru_Model untouched;
    untouched.setDataFromDic(&nullHead);
    EXPECT_EQ(untouched.head()->responseCode(), "");

    // Without a header there is nothing to fill; writing gives an empty header object.
    ZEveru_Model headless;
    // Once the head is removed, reading a head object has nothing to fill and does not create a
    // new one.
    headless.setHead(nullptr);
    const Json in = Json::parse(R"({"head":{"command":"x"}})");
    headless.setDataFromDic(&in);
    EXPECT_FALSE(headless.head());
    Json out = written(headless);
    EXPECT_EQ(out, (Json{{"head", Json::object()}}));
}

TEST(DeviceManagementModels, ResponseMessageComesFromTheBody) {
    struct Case {
        const char* json;
        std::optional<Json> msg;
    };
    // A body msg wins over the top-level one, and a body without msg gives no msg at all. Only a
    // missing or null body falls back to the top-level msg.
    const std::vector<Case> cases = {
        {R"({"msg":"top","body":{"success":true}})", std::nullopt},
        {R"({"msg":"top","body":{"msg":"inner"}})", Json("inner")},
        {R"({"msg":"top"})", Json("top")},
        {R"({"msg":"top","body":null})", Json("top")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json in = Json::parse(c.json);
        ZEveru_CheckAgentLogin_R answer;
        answer.setDataFromDic(&in);
        EXPECT_EQ(answer.msg(), c.msg);
    }

    // A msg that is not a text travels at the top level only.
    ZEveru_SetPolicyCode_R answer;
    // A number msg is written at the top level but is not copied into the body.
    answer.setMsg(Json(3));
    Json out = written(answer);
    EXPECT_EQ(out.at("msg"), 3);
    EXPECT_FALSE(out.at("body").contains("msg"));
}

TEST(DeviceManagementModels, BodyOrHeaderThatIsNotAnObjectFails) {
    // A text body, an array body and a text head each make the whole read throw.
    for (const char* json : {R"({"body":"text"})", R"({"body":[1]})", R"({"head":"text"})"}) {
        SCOPED_TRACE(json);
        const Json in = Json::parse(json);
        ZEveru_SetPolicyCode_S request;
        EXPECT_THROW(request.setDataFromDic(&in), entity::ConversionFailure);
    }
}
