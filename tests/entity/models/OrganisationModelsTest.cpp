#include <gtest/gtest.h>

#include "entity/models/OrganisationModels.h"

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

}  // namespace

TEST(OrganisationModels, BuddyAliasPushReadsItsList) {
    Json in = Json::parse(R"({"msg":"m","users":[{"uID":"u1","alias":"Kim"},{"uID":"u2"}]})");
    RP_NotifyBuddyAliasList_R push;
    push.setDataFromDic(&in);
    ASSERT_TRUE(push.users());
    ASSERT_EQ(push.users()->size(), 2u);
    EXPECT_EQ((*push.users())[0]->alias(), "Kim");
    EXPECT_FALSE((*push.users())[1]->alias());
    EXPECT_EQ(roundTrip<RP_NotifyBuddyAliasList_R>(in), in);
}
