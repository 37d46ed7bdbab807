/*
 * Checks the server-setting notification models by round-tripping JSON through each record and by
 * building a push-notification request in code. Quoted count values become numbers. Absent size
 * fields are dropped, while dTY and msgCnt are written as 0. A null pushNotiConfigs list is
 * dropped entirely, but an empty one is written back as an empty array.
 */
#include <gtest/gtest.h>

#include <vector>

#include "entity/models/ServerSettingModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

TEST(ServerSettingModels, RoundTripKeepsEveryKey) {
    const std::vector<RoundTripValueCase> cases = {
        {"NotifyAttachment_R", roundTrip<RP_NotifyAttachment_R>,
         Json::parse(R"({"dTY":1,"msgSize":"10","msgCnt":5,"chatSize":"20"})"), nullptr},
        {"NotifyAttachment_R without sizes", roundTrip<RP_NotifyAttachment_R>, Json::parse(R"({"msg":"x"})"),
         Json::parse(R"({"msg":"x","dTY":0,"msgCnt":0})")},
        {"NotifyUsefulSentences_R", roundTrip<RP_NotifyUsefulSentences_R>,
         Json::parse(R"({"uSentences":[{"hKey":"h","kWord":"k","aTY":1,"dTY":2}]})"), nullptr},
        {"NotifyCountChanged_R", roundTrip<RP_NotifyCountChanged_R>,
         Json::parse(R"({"countItems":[{"name":"note","cnt":"7"},{"name":"msg","cnt":2}]})"),
         Json::parse(R"({"countItems":[{"name":"note","cnt":7},{"name":"msg","cnt":2}]})")},
        {"NotifyPushNotiConfig", roundTrip<RP_NotifyPushNotiConfig>,
         Json::parse(
             R"({"msg":"svok","pushNotiConfigs":[{"type":"1","pushOff":1},{"type":"2","pushOff":0}]})"),
         nullptr},
        {"NotifyPushNotiConfig null list", roundTrip<RP_NotifyPushNotiConfig>,
         Json::parse(R"({"pushNotiConfigs":null})"), Json::object()},
        {"NotifyPushNotiConfig empty list", roundTrip<RP_NotifyPushNotiConfig>,
         Json::parse(R"({"pushNotiConfigs":[]})"), nullptr},
    };
    expectRoundTrips(cases);
}

// The items are shared pointers collected in a ModelList. setPushNotiConfigs takes the whole list,
// and writing emits each item's type as text and pushOff as a number, in list order.
TEST(ServerSettingModels, SwitchRequestBuiltByTheApplication) {
    RP_NotifyPushNotiConfig request;
    entity::ModelList<RP_NotifyPushNotiConfigItem> items;
    for (const char* type : {"1", "2"}) {
        auto item = std::make_shared<RP_NotifyPushNotiConfigItem>();
        item->setType(type);
        item->setPushOff(1);
        items.push_back(item);
    }
    request.setPushNotiConfigs(items);
    Json out = written(request);
    EXPECT_EQ(out, Json::parse(R"({"pushNotiConfigs":[{"type":"1","pushOff":1},{"type":"2","pushOff":1}]})"));
}
