/*
 * Checks the organisation models by reading JSON into each record with setDataFromDic and writing
 * it back with setDataToDic, mostly through the shared roundTrip and expectRoundTrips helpers. The
 * cases pin how each record coerces what it reads. Quoted numbers become numbers on some keys and
 * numbers become text on others. A missing or unusable member sort number becomes 9999. The
 * personal notice is form-decoded only when read, the delete answer takes its ids from "ID", and
 * optional numbers on the address-book request are written only once set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "entity/models/OrganisationModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

TEST(OrganisationModels, RoundTripKeepsEveryKey) {
    // The member and group records are used both alone and nested in DptList_R's "grps" and
    // "users" arrays, so the nested lists are held to the same keys as the single records.
    const Json member = Json::parse(R"({"uID":"u1","ruID":"r1","uNM":"Kim","gID":3,"gNM":"Sales","cNM":"Acme",
        "dept":"D","nickNM":"K","teamNM":"T","poz":"Lead","yNo":4,"biz":"b","tel1":"1","tel2":"2","mob1":"m",
        "eml1":"e1","eml2":"e2","fax1":"f","pic":"p.png,10,20","ip":"1.2.3.4","memo":"x","uTY":1,"telTY":2,
        "sta":3,"telSta":4,"isDel":0,"seq":5})");
    const Json group = Json::parse(R"({"gID":1,"gNM":"HQ","pID":0,"gTY":2,"seq":3,"cCnt":4,"rgID":5})");
    // Each case gives a name, the round-trip function, the input and, where the written JSON
    // differs, the expected output; cases that should come back as read pass nullptr. "DptList_S
    // fresh" shows the defaults: an empty object writes the five number keys as 0 but leaves the
    // text key sch out. TinyUserInfoList_R drops isTO and writes userType 3 as "3", GroupDelete_R
    // writes gID 12 as "12", and NotifyStatusChanged_R turns sta "2" into 2.
    const std::vector<RoundTripValueCase> cases = {
        {"DptList_S", roundTrip<RP_DptList_S>,
         Json::parse(R"({"gTY":5,"gID":1,"parent":2,"child":3,"schTY":15,"sch":"kim"})"), nullptr},
        {"DptList_S fresh", roundTrip<RP_DptList_S>, Json::object(),
         Json::parse(R"({"gTY":0,"gID":0,"parent":0,"child":0,"schTY":0})")},
        {"DptGrp_R", roundTrip<RP_DptGrp_R>, group, nullptr},
        {"DptUser_R", roundTrip<RP_DptUser_R>, member, nullptr},
        {"DptList_R", roundTrip<RP_DptList_R>, Json{{"grps", {group}}, {"users", {member}}}, nullptr},
        {"TinyUserInfoList_S", roundTrip<RP_TinyUserInfoList_S>, Json::parse(R"({"userIds":["a",7]})"),
         nullptr},
        {"TinyUserInfoList_R", roundTrip<RP_TinyUserInfoList_R>,
         Json::parse(R"({"msg":"ok","users":[{"userId":"a","userName":"Kim","alias":"K","teamName":"T",
             "position":"P","yNo":2,"telephone1":"1","picture":"p","userType":3,"status":1,"phoneStatus":2,
             "personalNotiInfo":"hi","userInfoUrl":"http://x","isTO":true}]})"),
         Json::parse(R"({"msg":"ok","users":[{"userId":"a","userName":"Kim","alias":"K","teamName":"T",
             "position":"P","yNo":2,"telephone1":"1","picture":"p","userType":"3","status":1,"phoneStatus":2,
             "personalNotiInfo":"hi","userInfoUrl":"http://x"}]})")},
        {"GroupAdd_S", roundTrip<RP_GroupAdd_S>, Json::parse(R"({"gTY":7,"gNM":"New","pID":2})"), nullptr},
        {"GroupModify_S", roundTrip<RP_GroupModify_S>, Json::parse(R"({"gTY":7,"gID":9,"gNM":"Re"})"),
         nullptr},
        {"GroupAddModify_R", roundTrip<RP_GroupAddModify_R>,
         Json::parse(R"({"gTY":7,"gID":9,"gNM":"Re","pID":2,"aTY":1,"seq":4})"), nullptr},
        {"GroupDelete_S", roundTrip<RP_GroupDelete_S>, Json::parse(R"({"gTY":3,"gID":"12,15"})"), nullptr},
        {"GroupDelete_R", roundTrip<RP_GroupDelete_R>, Json::parse(R"({"gTY":3,"gID":12,"aTY":1})"),
         Json::parse(R"({"gTY":3,"gID":"12","aTY":1})")},
        {"GroupJoin_S", roundTrip<RP_GroupJoin_S>, Json::parse(R"({"gID":3,"gTY":2,"groups":"4,5"})"),
         nullptr},
        {"UserJoin_S", roundTrip<RP_UserJoin_S>, Json::parse(R"({"uID":"a,b","gID":3})"), nullptr},
        {"UserAddModify_S", roundTrip<RP_UserAddModify_S>,
         Json::parse(R"({"gTY":3,"uID":"u","uNM":"n","gID":4,"pgID":"5","gNM":"g","cNM":"c","dept":"d",
             "poz":"p","biz":"b","tel1":"t1","tel2":"t2","mob1":"m","eml1":"e1","eml2":"e2","fax1":"f",
             "memo":"me","pic":"pi","uTY":2.5})"),
         nullptr},
        {"UserDelete_S", roundTrip<RP_UserDelete_S>, Json::parse(R"({"gTY":3,"uID":"a01"})"), nullptr},
        {"UserDelete_R", roundTrip<RP_UserDelete_R>, Json::parse(R"({"gTY":3,"ID":"1:a01,1:a02","aTY":1})"),
         nullptr},
        {"NotifyBuddyAliasList_R", roundTrip<RP_NotifyBuddyAliasList_R>,
         Json::parse(R"({"msg":"m","users":[{"uID":"u1","alias":"Kim"},{"uID":"u2"}]})"), nullptr},
        {"NotifyStatusChanged_R", roundTrip<RP_NotifyStatusChanged_R>,
         Json::parse(R"({"uID":"u1","sta":"2","uTY":1})"), Json::parse(R"({"uID":"u1","sta":2,"uTY":1})")},
    };
    expectRoundTrips(cases);
}

// RP_TinyUserInfoItem_R and RP_DptUser_R read yNo the same way: a missing, zero, null or
// non-numeric value becomes 9999, while any other number is kept, including -1 and the quoted
// "12".
TEST(OrganisationModels, UnsortedMembersGetSortNumber9999) {
    struct Case {
        const char* json;
        int32_t yNo;
    };
    const std::vector<Case> cases = {
        {R"({})", 9999},       {R"({"yNo":0})", 9999},  {R"({"yNo":null})", 9999}, {R"({"yNo":"abc"})", 9999},
        {R"({"yNo":-1})", -1}, {R"({"yNo":"12"})", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json in = Json::parse(c.json);
        RP_TinyUserInfoItem_R tiny;
        tiny.setDataFromDic(&in);
        EXPECT_EQ(tiny.yNo(), c.yNo);
        RP_DptUser_R member;
        member.setDataFromDic(&in);
        EXPECT_EQ(member.yNo(), c.yNo);
        // Writing emits the value after defaulting, so an input without yNo comes back with yNo
        // 9999.
        EXPECT_EQ(roundTrip<RP_TinyUserInfoItem_R>(in).at("yNo"), c.yNo);
    }

    // Reading from a null pointer leaves the record empty rather than failing: yNo still gets its
    // 9999 default and userId stays unset.
    RP_TinyUserInfoItem_R fromNothing;
    fromNothing.setDataFromDic(nullptr);
    EXPECT_EQ(fromNothing.yNo(), 9999);
    EXPECT_FALSE(fromNothing.userId());
}

// When personalNotiInfo is read, it is decoded as a form value: '+' becomes a space and each %XX
// escape becomes the raw byte. In the multi-byte case the result is therefore the bytes
// themselves. A truncated escape such as "50%", a non-hex escape such as "%zz", or a JSON null
// leaves the field unset.
TEST(OrganisationModels, PersonalNoticeIsFormDecodedOnReadOnly) {
    struct Case {
        Json value;
        entity::Text decoded;
    };
    const std::vector<Case> cases = {
        {"out+of+office%21", "out of office!"},
        {"a+b%20c", "a b c"},
        {"%ED%9C%B4%EA%B0%80", "\xED\x9C\xB4\xEA\xB0\x80"},
        {"50%", std::nullopt},
        {"%zz", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const Json in{{"personalNotiInfo", c.value}};
        RP_TinyUserInfoItem_R item;
        item.setDataFromDic(&in);
        EXPECT_EQ(item.personalNotiInfo(), c.decoded);
    }

    // Written as held, never encoded again.
    RP_TinyUserInfoItem_R item;
    // Writing is therefore not the inverse of reading: fed back in, "50% off + more" would hit "%
    // o", which is no valid escape, and the field would stay unset as in the "%zz" case.
    item.setPersonalNotiInfo("50% off + more");
    Json out = written(item);
    EXPECT_EQ(out.at("personalNotiInfo"), "50% off + more");
}

// RP_UserDelete_R fills uID only from the "ID" key, ignores any "uID" key, and writes it back
// under "ID". aTY, never read here, is written as 0, while gTY keeps the 3 it read.
TEST(OrganisationModels, UserDeleteAnswerCarriesIdsUnderID) {
    const Json in = Json::parse(R"({"uID":"ignored","ID":"1:a01","gTY":3})");
    RP_UserDelete_R answer;
    answer.setDataFromDic(&in);
    EXPECT_EQ(answer.uID(), "1:a01");

    const Json withoutId = Json::parse(R"({"uID":"a01"})");
    RP_UserDelete_R other;
    other.setDataFromDic(&withoutId);
    EXPECT_FALSE(other.uID());

    Json out = written(answer);
    EXPECT_EQ(out, Json::parse(R"({"gTY":3,"ID":"1:a01","aTY":0})"));
}

// RP_UserAddModify_S always writes gTY and gID, as 0 when unset, plus whichever text fields were
// set; pgID and uTY appear only after they are set.
TEST(OrganisationModels, AddressBookEntryWritesNumberFieldsOnlyWhenSet) {
    RP_UserAddModify_S entry;
    entry.setUID("u1");
    Json out = written(entry);
    EXPECT_EQ(out, Json::parse(R"({"gTY":0,"uID":"u1","gID":0})"));

    entry.setPgID(entity::Number(12));
    entry.setUTY(entity::Number(3));
    // setDataToDic writes into the existing object, so the two number keys are checked on top of
    // the first write's output.
    entry.setDataToDic(out);
    EXPECT_EQ(out.at("pgID"), 12);
    EXPECT_EQ(out.at("uTY"), 3);

    // Read as they arrive: null becomes the number 0, a text stays a text.
    const Json in = Json::parse(R"({"pgID":null,"uTY":"3"})");
    RP_UserAddModify_S read;
    read.setDataFromDic(&in);
    EXPECT_EQ(read.pgID(), entity::Number(0));
    ASSERT_TRUE(read.uTY());
    // The kept text still works as a number: intValue parses "3" to 3.
    EXPECT_EQ(read.uTY()->json(), "3");
    EXPECT_EQ(read.uTY()->intValue(), 3);
}
