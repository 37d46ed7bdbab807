/*
 * Checks the session models, chiefly RP_Login_R, through a table of read-then-write cases run as a
 * parameterised suite and through targeted tests. The login case pins its coercions: parentGroupId
 * text becomes a number, isInvestInfo "Y" becomes true, and a read authority or userConfig object
 * is written with every numeric flag it lacks filled in as 0. Further tests cover the singular
 * additionalPosition key and the exception raised for nested records of the wrong JSON kind.
 * Others check that only set fields are written, and that the console trace names the conversion
 * step without field content and stays silent for credential requests.
 */
#include <gtest/gtest.h>

#include "entity/models/SessionModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// Each entry gives a name, the round-trip function, the input text and the expected written text,
// stated even when identical. In "Login_R fresh", a null authority becomes an empty {} and
// userConfig appears as {} too; only an object actually read gets its missing flags written as 0.
// bannedwordList keeps its mixed text and number elements, and personalNotice comes back still
// encoded. Elsewhere MyStatus_S turns sta "13" into 13 and SetMobileSimpleLogin_S turns
// mobileAuthType 3 into "3". Passwords with spaces or "%20" pass through verbatim.
const RoundTripCase kSessionRoundTrips[] = {
    {"Login_R", roundTrip<RP_Login_R>,
     R"({"msg":"m","topGroupId":1,"userId":"u1","userName":"Kim","parentGroupId":"2","parentGroupName":"HQ",
         "groupId":3,"groupName":"Dev","fullGroupPath":"HQ/Dev","companyName":"Co","position":"Lead",
         "areaCode":"02","officeNumber":"123","extensionNumber":"45","mobile":"010","email1":"k@c",
         "biz":"b","picturePath":"p","status":1,"phoneStatus":2,"macAddress":"aa","isInvestInfo":"Y",
         "chatMode":"1","aesPwFull":"kf","aesPw1":"k1","aesPw2":"k2","personalNotice":"a+b%20c",
         "authority":{"chat":1,"saveAndPrint":"1"},
         "userConfig":{"smsMode":2,"prefix":"9","bannedwordList":["x",3]},
         "links":[{"name":"n","url":"u","param":"p","type":4}],"wordLinks":[{"word":"w","link":"l"}],
         "version":"6.0","checkSum":"c","updateUrl":"https://up/",
         "additionalPosition":[{"userId":"u2","masterUserId":"u1","deptName":"Ops"}]})",
     R"({"msg":"m","topGroupId":1,"userId":"u1","userName":"Kim","parentGroupId":2,"parentGroupName":"HQ",
         "groupId":3,"groupName":"Dev","fullGroupPath":"HQ/Dev","companyName":"Co","position":"Lead",
         "areaCode":"02","officeNumber":"123","extensionNumber":"45","mobile":"010","email1":"k@c",
         "biz":"b","picturePath":"p","status":1,"phoneStatus":2,"macAddress":"aa","isInvestInfo":true,
         "chatMode":"1","aesPwFull":"kf","aesPw1":"k1","aesPw2":"k2","personalNotice":"a+b%20c",
         "authority":{"secretary":0,"voiceBrodcast":0,"audit":0,"vms":0,"ars":0,"sms":0,"voiceRecord":0,
             "nameCard":0,"nightDuty":0,"groupManager":0,"counselor":0,"fileTransfer":0,"contactExpImp":0,
             "onlyPersonalUserExport":0,"personalUserTab":0,"remote":0,"screenShare":0,"chat":1,
             "message":0,"showUserInfo":0,"organization":0,"telephoneMode":0,"saveAndPrint":1},
         "userConfig":{"chatUserLimit":0,"messageUserLimit":0,"noticeUserLimit":0,"smsMode":2,
             "mobileNumDisplay":0,"prefix":"9","bannedwordList":["x",3]},
         "links":[{"name":"n","url":"u","param":"p","type":4}],"wordLinks":[{"word":"w","link":"l"}],
         "version":"6.0","checkSum":"c","updateUrl":"https://up/",
         "additionalPosition":[{"userId":"u2","masterUserId":"u1","deptName":"Ops"}]})"},
    {"Login_R fresh", roundTrip<RP_Login_R>, R"({"authority":null})",
     R"({"topGroupId":0,"parentGroupId":0,"groupId":0,"status":0,"phoneStatus":0,"isInvestInfo":false,
         "authority":{},"userConfig":{}})"},
    {"Login_AdditionalPosition_R", roundTrip<RP_Login_AdditionalPosition_R>,
     R"({"userId":"u","userName":"n","poz":"p","deptName":"d","tel":"t","mail":"m","biz":"b","masterUserId":""})",
     R"({"userId":"u","userName":"n","poz":"p","deptName":"d","tel":"t","mail":"m","biz":"b","masterUserId":""})"},
    {"Login_S", roundTrip<RP_Login_S>,
     R"({"loginId":"id","pwd":" p w ","ver":"1","oVer":"2","logTp":"3","birthDate":"4","mobilePhone":"5",
         "mobileGuid":"6","mobileType":"7"})",
     R"({"loginId":"id","pwd":" p w ","ver":"1","oVer":"2","logTp":"3","birthDate":"4","mobilePhone":"5",
         "mobileGuid":"6","mobileType":"7"})"},
    {"Login_Position_S", roundTrip<RP_Login_Position_S>, R"({"userId":"u2"})", R"({"userId":"u2"})"},
    {"Login_Reconnect_S", roundTrip<RP_Login_Reconnect_S>,
     R"({"loginId":"l","userId":"u","pwd":"p","version":"v","mobileGuid":"g","mobileAuthType":"1",
         "mobileAuthHash":"h","mobileType":"t","aesPw1":"k"})",
     R"({"loginId":"l","userId":"u","pwd":"p","version":"v","mobileGuid":"g","mobileAuthType":"1",
         "mobileAuthHash":"h","mobileType":"t","aesPw1":"k"})"},
    {"CheckLogin_S", roundTrip<RP_CheckLogin_S>, R"({"userId":"u","pwd":"p%20"})",
     R"({"userId":"u","pwd":"p%20"})"},
    {"MyStatus_S", roundTrip<RP_MyStatus_S>, R"({"uID":"u","sta":"13"})", R"({"uID":"u","sta":13})"},
    {"MyInfo_S", roundTrip<RP_MyInfo_S>,
     R"({"loginId":"l","pwd":"p","mob1":"m","eml1":"e1","eml2":"e2","biz":"b","poz":"z","pic":"c"})",
     R"({"loginId":"l","pwd":"p","mob1":"m","eml1":"e1","eml2":"e2","biz":"b","poz":"z","pic":"c"})"},
    {"Password_S", roundTrip<RP_Password_S>, R"({"loginId":"l","prePwd":"old","pwd":"new"})",
     R"({"loginId":"l","prePwd":"old","pwd":"new"})"},
    {"SetUserMobileInfo_S", roundTrip<RP_SetUserMobileInfo_S>, R"({"deviceType":"2","deviceToken":""})",
     R"({"deviceType":"2","deviceToken":""})"},
    {"SetMobileSimpleLogin_S", roundTrip<RP_SetMobileSimpleLogin_S>,
     R"({"loginId":"l","mobileAuthType":3,"mobileAuthHash":"h"})",
     R"({"loginId":"l","mobileAuthType":"3","mobileAuthHash":"h"})"},
    {"InvestInfo_R", roundTrip<RP_InvestInfo_R>,
     R"({"title":"t","div":"d","emerYN":"Y","noRedistribYN":"N","eventCode":"e"})",
     R"({"title":"t","div":"d","emerYN":"Y","noRedistribYN":"N","eventCode":"e"})"},
};

// Registers each table entry as a separate ModelRoundTrip instance, named through roundTripName.
INSTANTIATE_TEST_SUITE_P(Session, ModelRoundTrip, testing::ValuesIn(kSessionRoundTrips), roundTripName);

// RP_Login_R reads and writes its additionalPositions list only under "additionalPosition". The
// plural key is ignored on read and never written.
TEST(SessionModels, PostsTravelOnlyUnderTheSingularKey) {
    Json plural = Json::parse(R"({"additionalPositions":[{"userId":"u2"}]})");
    RP_Login_R fromPlural;
    fromPlural.setDataFromDic(&plural);
    EXPECT_FALSE(fromPlural.additionalPositions().has_value());

    Json singular = Json::parse(R"({"additionalPosition":[{"userId":"u2"}]})");
    RP_Login_R record;
    record.setDataFromDic(&singular);
    ASSERT_TRUE(record.additionalPositions());
    EXPECT_EQ((*record.additionalPositions())[0]->userId(), "u2");
    Json out = written(record);
    EXPECT_TRUE(out.contains("additionalPosition"));
    EXPECT_FALSE(out.contains("additionalPositions"));
}

// When a nested record or list element is not a JSON object, setDataFromDic throws
// entity::ConversionFailure rather than skipping it. This covers text, a number, an array, or a
// string among valid link objects. A number field given an object, as with status, also throws.
TEST(SessionModels, NestedRecordsOfTheWrongKindFailTheAnswer) {
    for (const char* text : {R"({"authority":"all"})", R"({"authority":1})", R"({"userConfig":[]})",
                             R"({"links":[{"name":"n"},"x"]})", R"({"status":{}})"}) {
        Json in = Json::parse(text);
        RP_Login_R record;
        EXPECT_THROW(record.setDataFromDic(&in), entity::ConversionFailure) << text;
    }
}

TEST(SessionModels, OnlyTheFieldsSetAreWritten) {
    RP_MyInfo_S info;
    info.setLoginId("u1");
    info.setPwd("secret");
    info.setMob1("010-1");
    EXPECT_EQ(written(info), Json::parse(R"({"loginId":"u1","pwd":"secret","mob1":"010-1"})"));
}

// Reading and writing each print only the method name, so values such as aesPw1 and aesPwFull
// never reach the console.
TEST(SessionModels, SessionRecordTracesEachConversionWithoutItsContent) {
    ConsoleCapture console;
    Json in = Json::parse(R"({"userId":"u1","aesPw1":"key-text","aesPwFull":"full-key"})");
    RP_Login_R record;
    record.setDataFromDic(&in);
    EXPECT_EQ(console.text(), "setDataFromDic\n");
    written(record);
    EXPECT_EQ(console.text(), "setDataFromDic\nsetDataToDic\n");

    // The line comes right after the base step, so a reading that fails later still shows it.
    Json bad = Json::parse(R"({"authority":"x","pwd":"secret"})");
    RP_Login_R failed;
    EXPECT_THROW(failed.setDataFromDic(&bad), entity::ConversionFailure);
    // The capture keeps everything printed since it was created, so each expectation repeats the
    // earlier lines.
    EXPECT_EQ(console.text(), "setDataFromDic\nsetDataToDic\nsetDataFromDic\n");
}

// Unlike RP_Login_R, these credential requests print nothing on either step. The shared input also
// shows that an extra key, such as aesPw1 for RP_Login_S, does not fail the read.
TEST(SessionModels, CredentialRequestsLogNothing) {
    ConsoleCapture console;
    Json in = Json::parse(R"({"loginId":"l","pwd":"secret","aesPw1":"k"})");
    roundTrip<RP_Login_Reconnect_S>(in);
    roundTrip<RP_Login_S>(in);
    roundTrip<RP_Password_S>(Json::parse(R"({"prePwd":"old","pwd":"new"})"));
    EXPECT_EQ(console.text(), "");
}

}  // namespace
