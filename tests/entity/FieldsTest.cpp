/*
 * Calls the field-table reading and writing of the organisation models directly on a JSON tree,
 * without a handler. The user case shows per-field rules: getUserId gives ruID over uID, "12abc"
 * reads as 12, a yNo of 0 becomes 9999, isCheck is neither read nor written, and a null msg is
 * kept as JSON null. The list case reads each element of a model list and leaves a null list none.
 * It throws ConversionFailure for an element that is not an object.
 */
#include <gtest/gtest.h>

#include "entity/models/OrganisationModels.h"

using entity::Json;

TEST(Fields, ReadAndWriteFollowTheTableAndRules) {
    Json in = Json::parse(R"({"msg":null,"uID":"b","ruID":"a","gID":"12abc","yNo":0,"isCheck":true,
                              "users":[]})");
    RP_DptUser_R user;
    user.setDataFromDic(&in);
    EXPECT_EQ(user.getUserId(), "a");
    EXPECT_EQ(user.gID(), 12);
    EXPECT_EQ(user.yNo(), 9999);
    EXPECT_FALSE(user.isCheck());  // local: never read
    ASSERT_TRUE(user.msg().has_value());
    EXPECT_TRUE(user.msg()->is_null());

    Json out = Json::object();
    user.setDataToDic(out);
    EXPECT_TRUE(out.at("msg").is_null());
    EXPECT_EQ(out.at("yNo"), 9999);
    EXPECT_EQ(out.at("gID"), 12);
    // A text that was never read is left out of the output, not written as null.
    EXPECT_FALSE(out.contains("uNM"));
    EXPECT_FALSE(out.contains("isCheck"));
}

TEST(Fields, ModelListsReadEachElementAndFailOnNonObjects) {
    Json good = Json::parse(R"({"grps":[{"gID":1,"gNM":"Sales"}],"users":null})");
    RP_DptList_R list;
    list.setDataFromDic(&good);
    ASSERT_TRUE(list.grps());
    ASSERT_EQ(list.grps()->size(), 1u);
    EXPECT_EQ((*list.grps())[0]->gNM(), "Sales");
    EXPECT_FALSE(list.users());

    Json bad = Json::parse(R"({"users":[{"uID":"x"},"text"]})");
    RP_DptList_R broken;
    // Here the failure is thrown; the handler tests see the same shape as none.
    EXPECT_THROW(broken.setDataFromDic(&bad), entity::ConversionFailure);
}
