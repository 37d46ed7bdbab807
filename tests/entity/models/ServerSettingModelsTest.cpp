#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/models/ServerSettingModels.h"

using entity::Json;

namespace {

template <class M>
Json roundTrip(const Json& in) {
    M model;
    model.setDataFromDic(&in);
    Json out = Json::object();
    model.setDataToDic(out);
    return out;
}

struct RoundTripCase {
    std::string name;
    Json (*roundTrip)(const Json&);
    Json in;
    Json expected;  // null: the input itself
};

}  // namespace

TEST(ServerSettingModels, RoundTripKeepsEveryKey) {
    const std::vector<RoundTripCase> cases = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.roundTrip(c.in), c.expected.is_null() ? c.in : c.expected);
    }
}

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
    Json out = Json::object();
    request.setDataToDic(out);
    EXPECT_EQ(out, Json::parse(R"({"pushNotiConfigs":[{"type":"1","pushOff":1},{"type":"2","pushOff":1}]})"));
}
