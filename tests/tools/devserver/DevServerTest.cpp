/*
 * Drives the development server through ServerFixture's TestClient connections, one wire request
 * at a time, and checks result codes, JSON bodies and pushes. It covers the sign-in variants,
 * choosing among concurrent posts, session resume and renewal, the personal notice, member and
 * department lookup, chat delivery with read marks, the room lifecycle, presence, malformed
 * requests and frames, and keep-alive. Expectations rest on the fixture's seed: fixed member ids,
 * room ids and department ids, so a change to the seed changes these tests. startServer starts a
 * server with options adjusted by the given function; connect opens a connection and signedIn
 * opens one already signed in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "tests/tools/devserver/ServerFixture.h"
#include "tools/devserver/CommandTable.h"
#include "tools/devserver/DevServer.h"

namespace {

namespace fs = std::filesystem;
using devserver::DevServer;
using devserver::hexCode;
using entity::Json;

// Command codes are sent raw, so each constant must equal the code in the server's command table.
constexpr std::uint32_t kSetMyStatus = 0x01000003;
constexpr std::uint32_t kPersonalNoti = 0x01000007;
constexpr std::uint32_t kDptList = 0x02000001;
constexpr std::uint32_t kUserDetail = 0x02000008;
constexpr std::uint32_t kTinyUserInfoList = 0x02000017;
constexpr std::uint32_t kChatRoomList = 0x09000001;
constexpr std::uint32_t kChatList = 0x09000002;
constexpr std::uint32_t kCreateRoom = 0x09000003;
constexpr std::uint32_t kRoomInfo = 0x09000004;
constexpr std::uint32_t kSendChat = 0x09000006;
constexpr std::uint32_t kReadChat = 0x09000007;
constexpr std::uint32_t kExitChatRoom = 0x09000008;
constexpr std::uint32_t kNotifyStatusChanged = 0x08000006;
constexpr std::uint32_t kCreatedChatRoom = 0x09000021;
constexpr std::uint32_t kNotiChat = 0x09000024;
constexpr std::uint32_t kNotiExitRoom = 0x09000025;
constexpr std::uint32_t kNotiUnreadCount = 0x09000026;

class DevServerTest : public ServerFixture {};

Json sendChatBody(const std::string& roomId, const std::string& text, const std::string& chatId = "") {
    return {{"roomId", roomId},
            {"chatId", chatId},
            {"chatType", 1},
            {"chatContent", text},
            {"chatFont", {{"Font", "맑은 고딕, 10pt"}, {"ForeColor", "Black"}}}};
}

TEST_F(DevServerTest, FirstStartWritesTheTrustAnchorAndTheNextStartKeepsTheAuthority) {
    // The fixture's first start wrote the client anchor and a server key without group or other
    // permission bits. A second start must leave ca.pem's write time as it was, and a client that
    // trusts the first anchor still signs in, so the authority was kept.
    ASSERT_TRUE(fs::exists(root_ / "client" / "trust-anchor.pem"));
    const auto perms = fs::status(root_ / "state" / "server-key.pem").permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    const auto written = fs::last_write_time(root_ / "state" / "ca.pem");

    startServer({});
    EXPECT_EQ(fs::last_write_time(root_ / "state" / "ca.pem"), written);
    EXPECT_EQ(signedIn("jiwoo.han")->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "svok");
}

struct SignInCase {
    std::uint32_t action;
    Json body;
    std::string resultCode;
    // Left empty, only the presence of msg is checked.
    std::string refusal = {};  // what a person is shown, in the company's language
};

const std::string kWrongCredentials = "아이디 또는 비밀번호가 올바르지 않습니다";

TEST_F(DevServerTest, SignInActionsCheckTheCredentials) {
    const SignInCase cases[] = {
        {FrameworkCommand::kLogin, {{"loginId", "jiwoo.han"}, {"pwd", kPassword}, {"ver", "6.0.0"}}, "svok"},
        {FrameworkCommand::kLogin,
         {{"loginId", "jiwoo.han"}, {"pwd", "kavro1234"}},
         "sve1",
         kWrongCredentials},
        {FrameworkCommand::kLogin, {{"loginId", "nobody"}, {"pwd", kPassword}}, "sve1", kWrongCredentials},
        {FrameworkCommand::kLogin, {{"loginId", "jiwoo.han"}}, "sve1"},
        {FrameworkCommand::kDayLogin, {{"loginId", "yuna.jung"}, {"pwd", kPassword}, {"logTp", "1"}}, "svok"},
        {FrameworkCommand::kCheckLogin, {{"userId", "yuna.jung"}, {"pwd", kPassword}}, "svok"},
        {FrameworkCommand::kCheckLogin,
         {{"userId", "yuna.jung"}, {"pwd", "wrong"}},
         "sve1",
         kWrongCredentials},
        {FrameworkCommand::kReLogin,
         {{"loginId", "yuna.jung"}, {"pwd", kPassword}, {"mobileAuthType", "0"}},
         "svok"},
        {FrameworkCommand::kReLogin,
         {{"loginId", "yuna.jung"}, {"mobileAuthType", "1"}, {"mobileAuthHash", "x"}},
         "sve1",
         "이 간편 로그인이 등록되어 있지 않습니다"},
        // A concurrent post has no sign-in of its own.
        {FrameworkCommand::kLogin, {{"loginId", "minsu.kim.qa"}, {"pwd", kPassword}}, "sve1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Each case uses a fresh connection, so an earlier sign-in cannot carry over. After svok
        // the room list must answer; after a refusal it must answer sve2, so a refused sign-in
        // leaves the connection signed out.
        auto client = connect();
        const WireFrame answer = client->call(c.action, c.body);
        EXPECT_EQ(answer.resultCode, c.resultCode);
        const Json body = TestClient::json(answer);
        if (c.resultCode == "svok") {
            EXPECT_FALSE(body.value("sessionId", "").empty());
            // checkLogin bodies carry userId instead of loginId; the answer echoes whichever one
            // was sent.
            EXPECT_EQ(body["userId"], c.body.contains("loginId") ? c.body["loginId"] : c.body["userId"]);
            EXPECT_EQ(body["companyName"], "카브로 주식회사");
            EXPECT_EQ(client->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "svok");
        } else {
            EXPECT_TRUE(body.contains("msg"));
            if (!c.refusal.empty()) {
                EXPECT_EQ(body["msg"], c.refusal);
            }
            EXPECT_EQ(client->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "sve2");
        }
    }
}

TEST_F(DevServerTest, APersonWithConcurrentPostsChoosesOneOfThoseOffered) {
    auto client = connect();
    // A position choice before any password is sve2: the choice needs the credential step first.
    EXPECT_EQ(client->call(FrameworkCommand::kPositionLogin, Json{{"userId", "minsu.kim"}}).resultCode,
              "sve2");

    const WireFrame offer = client->login("minsu.kim", kPassword);
    ASSERT_EQ(offer.resultCode, "svps");
    const Json posts = TestClient::json(offer)["additionalPosition"];
    ASSERT_EQ(posts.size(), 2u);
    // Two main positions: neither names a master.
    EXPECT_EQ(posts[0]["userId"], "minsu.kim");
    EXPECT_EQ(posts[0].value("masterUserId", ""), "");
    EXPECT_EQ(posts[1]["userId"], "minsu.kim.qa");
    EXPECT_EQ(posts[1].value("masterUserId", ""), "");
    // Until a post is chosen the connection is not signed in.
    EXPECT_EQ(client->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "sve2");

    // A user id that is not among the offered posts is refused with sve1.
    EXPECT_EQ(client->call(FrameworkCommand::kPositionLogin, Json{{"userId", "jiwoo.han"}}).resultCode,
              "sve1");
    const WireFrame chosen = client->call(FrameworkCommand::kPositionLogin, Json{{"userId", "minsu.kim.qa"}});
    ASSERT_EQ(chosen.resultCode, "svok");
    EXPECT_EQ(TestClient::json(chosen)["userId"], "minsu.kim.qa");
    EXPECT_EQ(TestClient::json(chosen)["groupName"], "품질팀");

    // The post's own rooms, not the person's other post's.
    const Json rooms = TestClient::json(client->call(kChatRoomList, Json{{"requestCount", 20}}))["roomList"];
    // Exactly one room: the chosen post's own, none of the other post's.
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]["roomId"], "R000006");
}

TEST_F(DevServerTest, AnAdditionalPositionIsShownButNeverChosen) {
    auto client = connect();
    const WireFrame offer = client->login("seoyeon.lee", kPassword);
    ASSERT_EQ(offer.resultCode, "svps");
    const Json posts = TestClient::json(offer)["additionalPosition"];
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1]["userId"], "seoyeon.lee.hr");
    // The second post names its master, which makes it an additional position rather than a main
    // one.
    EXPECT_EQ(posts[1]["masterUserId"], "seoyeon.lee");

    // Neither by the choice nor by naming it on a re-sign-in.
    EXPECT_EQ(client->call(FrameworkCommand::kPositionLogin, Json{{"userId", "seoyeon.lee.hr"}}).resultCode,
              "sve1");
    EXPECT_EQ(client->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "sve2");
    // Naming the additional post on a reLogin still returns the offer (svps) and not a session.
    const WireFrame again = connect()->call(FrameworkCommand::kReLogin, Json{{"loginId", "seoyeon.lee"},
                                                                             {"pwd", kPassword},
                                                                             {"userId", "seoyeon.lee.hr"},
                                                                             {"mobileAuthType", "0"}});
    EXPECT_EQ(again.resultCode, "svps");

    // The main position is still open to choose on the same connection.
    const WireFrame chosen = client->call(FrameworkCommand::kPositionLogin, Json{{"userId", "seoyeon.lee"}});
    ASSERT_EQ(chosen.resultCode, "svok");
    EXPECT_EQ(TestClient::json(chosen)["userId"], "seoyeon.lee");
}

TEST_F(DevServerTest, MaintenanceAndOldClientsAreRefusedBeforeTheCredentials) {
    // Each startServer runs with a single option set. Maintenance answers sve0 with the configured
    // text; a minimum version answers svup with that version and a non-empty update link, both
    // before the password is looked at.
    startServer([](DevServer::Options& o) { o.maintenanceMessage = "점검 중입니다"; });
    WireFrame answer = connect()->login("jiwoo.han", kPassword);
    EXPECT_EQ(answer.resultCode, "sve0");
    EXPECT_EQ(TestClient::json(answer)["msg"], "점검 중입니다");

    startServer([](DevServer::Options& o) { o.minimumClientVersion = "6.1"; });
    answer = connect()->login("jiwoo.han", kPassword);
    EXPECT_EQ(answer.resultCode, "svup");
    EXPECT_EQ(TestClient::json(answer)["version"], "6.1");
    EXPECT_FALSE(TestClient::json(answer).value("updateUrl", "").empty());
}

TEST_F(DevServerTest, ASessionResumesOnANewConnectionOfItsDeviceWithANewIdAndTakesItOver) {
    auto first = connect();
    const WireFrame signedIn =
        first->call(FrameworkCommand::kLogin,
                    Json{{"loginId", "jiwoo.han"}, {"pwd", kPassword}, {"mobileGuid", "device-1"}});
    ASSERT_EQ(signedIn.resultCode, "svok");
    const std::string sessionId = TestClient::json(signedIn)["sessionId"];

    auto second = connect();
    Json resume{{"loginId", "jiwoo.han"},
                {"userId", "jiwoo.han"},
                {"aesPw1", "not-the-session"},
                {"mobileGuid", "device-1"}};
    // Three refusals before the success: a wrong id, then the right id from another device, each
    // sve2. Only the id together with its device resumes, and the answer carries a new id, echoed
    // in aesPw1.
    EXPECT_EQ(second->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "sve2");
    resume["aesPw1"] = sessionId;
    resume["mobileGuid"] = "device-2";  // the id alone, from another device
    EXPECT_EQ(second->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "sve2");
    resume["mobileGuid"] = "device-1";
    const WireFrame resumed = second->call(FrameworkCommand::kCheckReLogin, resume);
    ASSERT_EQ(resumed.resultCode, "svok");
    const std::string renewed = TestClient::json(resumed)["sessionId"];
    EXPECT_NE(renewed, sessionId);
    EXPECT_EQ(TestClient::json(resumed)["aesPw1"], renewed);

    // The replaced connection gets a session-ended push and is then closed by the server.
    const auto ended = first->push(FrameworkCommand::kSessionEnded);
    ASSERT_TRUE(ended.has_value());
    // The reason follows other text, so a client shows its own translated notice.
    const std::string endedText = TestClient::json(*ended)["msg"].get<std::string>();
    // Together with the next check, the phrase must be present and must not start the text.
    EXPECT_GT(endedText.find("another connection logged in"), 0u);
    EXPECT_NE(endedText.find("another connection logged in"), std::string::npos);
    EXPECT_TRUE(first->closedByServer());
    EXPECT_EQ(second->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "svok");
    // Once the renewed id has been presented, the id before it is used up.
    resume["aesPw1"] = renewed;
    auto third = connect();
    // Presenting the renewed id on a third connection uses up the original one.
    ASSERT_EQ(third->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "svok");
    resume["aesPw1"] = sessionId;
    EXPECT_EQ(connect()->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "sve2");

    // After a logout the session is gone, the id the last resume was asked with too.
    resume["aesPw1"] = renewed;
    EXPECT_EQ(third->call(FrameworkCommand::kLogout).resultCode, "svok");
    EXPECT_EQ(third->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "sve2");
    EXPECT_EQ(connect()->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "sve2");
}

// A resume whose answer never arrives (the line drops again, the program is quit) leaves the client
// with the id it asked with: that id resumes until the renewed one has been presented.
class LostResumeAnswerTest : public DevServerTest {
  protected:
    struct Resumed {
        std::string resultCode;
        std::string sessionId;  // the renewed id of an "svok"
    };
    // checkReLogin from jiwoo.han's device on the connection.
    static Resumed resumeOn(TestClient& client, const std::string& sessionId) {
        const WireFrame answer =
            client.call(FrameworkCommand::kCheckReLogin, Json{{"loginId", "jiwoo.han"},
                                                              {"userId", "jiwoo.han"},
                                                              {"aesPw1", sessionId},
                                                              {"mobileGuid", "device-1"}});
        // value_or and value with "" give empty strings when a refusal carries no code or no id.
        return {answer.resultCode.value_or(""), TestClient::json(answer).value("sessionId", "")};
    }
    Resumed resume(const std::string& sessionId) { return resumeOn(*connect(), sessionId); }
    // A sign-in from jiwoo.han's device; its session id.
    static std::string signIn(TestClient& client, std::uint32_t action, Json body) {
        // Every sign-in here comes from the same device as resumeOn, so the resume rules for one
        // device apply.
        body["mobileGuid"] = "device-1";
        const WireFrame answer = client.call(action, body);
        EXPECT_EQ(answer.resultCode, "svok") << answer.body;
        return TestClient::json(answer).value("sessionId", "");
    }
    static Json password() { return {{"loginId", "jiwoo.han"}, {"pwd", kPassword}}; }
};

TEST_F(LostResumeAnswerTest, TheHeldIdResumesUntilTheRenewedOneIsUsed) {
    const std::string held = signIn(*connect(), FrameworkCommand::kLogin, password());
    // lost stands for an answer the client never received: its renewed id is kept here but not
    // presented before the next resume.
    const Resumed lost = resume(held);
    ASSERT_EQ(lost.resultCode, "svok");

    // The held id still resumes because the renewed one was never presented. The new answer
    // carries yet another id, and the one in lost is superseded, so it gets sve2.
    const Resumed renewed = resume(held);
    ASSERT_EQ(renewed.resultCode, "svok");
    EXPECT_NE(renewed.sessionId, lost.sessionId);
    EXPECT_EQ(resume(lost.sessionId).resultCode, "sve2");

    // Presenting the latest renewed id spends the held one.
    ASSERT_EQ(resume(renewed.sessionId).resultCode, "svok");
    EXPECT_EQ(resume(held).resultCode, "sve2");
    // The id the last resume was asked with stands in for the one it answered, in turn.
    EXPECT_EQ(resume(renewed.sessionId).resultCode, "svok");
}

struct FreshSignInCase {
    const char* name;
    std::uint32_t action;
    Json body;
    bool onTheResumedConnection;  // a password re-check keeps the connection's device
};

TEST_F(LostResumeAnswerTest, AFreshSignInInBetweenLeavesTheHeldIdNothing) {
    const FreshSignInCase cases[] = {
        {"login", FrameworkCommand::kLogin, password(), false},
        {"dayLogin", FrameworkCommand::kDayLogin, password(), false},
        {"reLogin",
         FrameworkCommand::kReLogin,
         {{"loginId", "jiwoo.han"}, {"pwd", kPassword}, {"mobileAuthType", "0"}},
         false},
        {"checkLogin", FrameworkCommand::kCheckLogin, {{"userId", "jiwoo.han"}, {"pwd", kPassword}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh held id and resumed connection for each case, so the cases do not share a
        // session.
        const std::string held = signIn(*connect(), FrameworkCommand::kLogin, password());
        auto resumed = connect();
        const Resumed lost = resumeOn(*resumed, held);
        ASSERT_EQ(lost.resultCode, "svok");

        // checkLogin runs on the resumed connection, as the field's comment says; the other
        // actions open their own. Afterwards only the fresh id resumes, and both older ids get
        // sve2.
        const std::string fresh = signIn(c.onTheResumedConnection ? *resumed : *connect(), c.action, c.body);
        EXPECT_EQ(resume(held).resultCode, "sve2");
        EXPECT_EQ(resume(lost.sessionId).resultCode, "sve2");
        EXPECT_EQ(resume(fresh).resultCode, "svok");
    }
}

TEST_F(DevServerTest, ASessionIdOutlivingItsLifetimeResumesNothing) {
    // A zero lifetime makes every session id outlive it at once, so the resume below gets sve2.
    startServer([](DevServer::Options& o) { o.limits.sessionLifetime = std::chrono::milliseconds{0}; });
    const WireFrame signedIn = connect()->login("jiwoo.han", kPassword);
    ASSERT_EQ(signedIn.resultCode, "svok");
    const Json resume{{"loginId", "jiwoo.han"},
                      {"userId", "jiwoo.han"},
                      {"aesPw1", TestClient::json(signedIn)["sessionId"]}};
    EXPECT_EQ(connect()->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "sve2");
}

// The favourites' own row shows the notice the sign-in hands over: one set in an earlier session
// comes with the next sign-in, as typed.
TEST_F(DevServerTest, TheNextSignInBringsThePersonalNoticeLastSet) {
    // Each call signs in on a new connection. The first answer has no personalNotice key at all.
    // The notice set in between comes back with the next sign-in exactly as typed, '%' included,
    // after the setting connection is closed.
    const auto signInAnswer = [&] { return TestClient::json(connect()->login("jiwoo.han", kPassword)); };
    EXPECT_FALSE(signInAnswer().contains("personalNotice")) << "none was ever set";
    auto session = signedIn("jiwoo.han");
    ASSERT_EQ(
        session->call(kPersonalNoti, Json{{"uID", "jiwoo.han"}, {"noti", "notice one 100%"}}).resultCode,
        "svok");
    session.reset();
    EXPECT_EQ(signInAnswer().value("personalNotice", ""), "notice one 100%");
}

TEST_F(DevServerTest, SigningInAgainLetsGoOfTheEarlierSignIn) {
    // One connection signs in as one member and then as another. When the first member signs in
    // elsewhere, the connection that now belongs to the second must keep working: its room list
    // and its status change still answer svok.
    auto both = signedIn("jiwoo.han");
    ASSERT_EQ(both->login("yuna.jung", kPassword).resultCode, "svok");
    // jiwoo.han signs in elsewhere: the connection that is yuna.jung now is not hers to end.
    auto elsewhere = signedIn("jiwoo.han");
    EXPECT_EQ(both->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "svok");
    const WireFrame sent = elsewhere->call(kSendChat, sendChatBody("R000004", "still mine"));
    EXPECT_EQ(sent.resultCode, "svok");
    EXPECT_EQ(both->call(kSetMyStatus, Json{{"uID", "yuna.jung"}, {"sta", 1}}).resultCode, "svok");
}

TEST_F(DevServerTest, SignInBodiesThatAreNotJsonObjectsAreBadRequests) {
    const std::uint32_t actions[] = {FrameworkCommand::kLogin,         FrameworkCommand::kCheckLogin,
                                     FrameworkCommand::kReLogin,       FrameworkCommand::kDayLogin,
                                     FrameworkCommand::kPositionLogin, FrameworkCommand::kCheckReLogin};
    auto client = connect();
    // All six actions and the five bodies use one connection, so a bad request must get svbr with
    // a message and leave the connection open. The bodies are form text, an array, a string, a
    // cut-off object and a number.
    for (const std::uint32_t action : actions)
        for (const std::string body :
             {"loginId=jiwoo.han&pwd=x", "[1,2]", "\"text\"", "{\"loginId\":", "42"}) {
            SCOPED_TRACE(hexCode(action) + " " + body);
            const WireFrame answer = client->call(action, body);
            EXPECT_EQ(answer.resultCode, "svbr");
            EXPECT_TRUE(TestClient::json(answer).contains("msg"));
        }
}

TEST_F(DevServerTest, AReLoginByPinChecksTheRegisteredHash) {
    auto client = signedIn("yuna.jung");
    const Json pin{{"loginId", "yuna.jung"}, {"mobileAuthType", "1"}, {"mobileAuthHash", "pin-hash"}};
    // This call must succeed on the signed-in connection before the reLogin checks below.
    ASSERT_EQ(client->call(0x01000023, pin).resultCode, "svok");

    Json reLogin{{"loginId", "yuna.jung"},
                 {"userId", "yuna.jung"},
                 {"mobileAuthType", "1"},
                 {"mobileAuthHash", "pin-hash"}};
    EXPECT_EQ(connect()->call(FrameworkCommand::kReLogin, reLogin).resultCode, "svok");
    reLogin["mobileAuthHash"] = "other";
    // A different hash fails, and so does the right hash under another mobileAuthType: both must
    // match.
    EXPECT_EQ(connect()->call(FrameworkCommand::kReLogin, reLogin).resultCode, "sve1");
    reLogin["mobileAuthType"] = "2";
    reLogin["mobileAuthHash"] = "pin-hash";
    EXPECT_EQ(connect()->call(FrameworkCommand::kReLogin, reLogin).resultCode, "sve1");
}

TEST_F(DevServerTest, MemberSearchAndDepartmentsAnswerFromTheSeed) {
    auto client = signedIn("jiwoo.han");
    // User rows carry uID; group rows carry a numeric gID, which is turned into text so both fit
    // one string list.
    auto ids = [](const Json& list) {
        std::vector<std::string> out;
        for (const auto& row : list)
            out.push_back(row.contains("uID") ? row["uID"].get<std::string>()
                                              : std::to_string(row["gID"].get<int>()));
        return out;
    };
    using ::testing::ElementsAre;
    using ::testing::UnorderedElementsAre;

    // A search over the whole company by Korean name finds both posts of one person.
    Json search{{"gTY", 5}, {"gID", 0}, {"schTY", 15}, {"sch", "김민수"}};
    WireFrame answer = client->call(kDptList, search);
    ASSERT_EQ(answer.resultCode, "svok");
    EXPECT_THAT(ids(TestClient::json(answer)["users"]), UnorderedElementsAre("minsu.kim", "minsu.kim.qa"));

    search["sch"] = "kim";  // English names, any case
    EXPECT_THAT(ids(TestClient::json(client->call(kDptList, search))["users"]),
                UnorderedElementsAre("minsu.kim", "minsu.kim.qa", "david.kim"));

    search["sch"] = "kim";
    // Giving a gID restricts the search to that department and those below it.
    search["gID"] = 30;  // within a department's subtree only
    EXPECT_THAT(ids(TestClient::json(client->call(kDptList, search))["users"]), ElementsAre("david.kim"));

    const Json division = TestClient::json(client->call(kDptList, Json{{"gTY", 2}, {"gID", 20}}));
    // A department listing holds its child groups and its own members, in the order checked here.
    EXPECT_THAT(ids(division["grps"]), ElementsAre("21", "22", "23"));
    EXPECT_THAT(ids(division["users"]), ElementsAre("taeyang.lim"));

    // With parent set, the groups are the path upward from department 22: first its parent 20,
    // then 1.
    const Json path = TestClient::json(client->call(kDptList, Json{{"gTY", 2}, {"gID", 22}, {"parent", 1}}));
    EXPECT_THAT(ids(path["grps"]), ElementsAre("20", "1"));

    const Json buddies = TestClient::json(client->call(kDptList, Json{{"gTY", 7}, {"gID", 7002}}));
    EXPECT_THAT(ids(buddies["grps"]), ElementsAre("7003"));
    EXPECT_THAT(ids(buddies["users"]), ElementsAre("soyeon.kwon", "sangmin.hong"));

    const Json tiny = TestClient::json(
        client->call(kTinyUserInfoList, Json{{"userIds", {"haeun.seo", "nobody", "haeun.seo"}}}));
    ASSERT_EQ(tiny["users"].size(), 1u);
    EXPECT_EQ(tiny["users"][0]["userName"], "서하은");
    EXPECT_EQ(tiny["users"][0]["picture"], "haeun.seo.jpg");
}

// The detail and the lists alike: the profile's first telephone is the one the client takes for the
// extension, the second the one it dials.
TEST_F(DevServerTest, AMembersExtensionIsTheFirstTelephoneAndTheOfficeNumberTheSecond) {
    auto client = signedIn("jiwoo.han");
    const Json detail = TestClient::json(client->call(kUserDetail, Json{{"uID", "minsu.kim"}, {"uTY", 1}}));
    const Json team = TestClient::json(client->call(kDptList, Json{{"gTY", 2}, {"gID", 21}}));
    Json listed;
    for (const auto& row : team["users"])
        if (row["uID"] == "minsu.kim")
            listed = row;
    // The detail and the department listing must agree on both telephone fields.
    for (const Json& member : std::vector<Json>{detail, listed}) {
        SCOPED_TRACE(member.dump());
        EXPECT_EQ(member.value("tel1", ""), "1010");
        EXPECT_EQ(member.value("tel2", ""), "02-555-1010");
    }
}

TEST_F(DevServerTest, AChatIsPushedToEveryConnectedMemberAndReadMarksFollow) {
    auto sender = signedIn("jiwoo.han");
    auto other = signedIn("soyeon.kwon");
    auto outsider = signedIn("yuna.jung");

    const WireFrame sent = sender->call(kSendChat, sendChatBody("R000004", "3시 회의 괜찮으세요?", "C1"));
    ASSERT_EQ(sent.resultCode, "svok");
    // After the seed's three, and the day's date line when the message opens a day.
    const int sequence = TestClient::json(sent)["chatSequence"];
    EXPECT_GT(sequence, 3);

    // Both room members, the sender too, are pushed the message with the sequence the send
    // answered. The outsider is not in the room.
    for (TestClient* member : {sender.get(), other.get()}) {
        const auto push = member->push(kNotiChat);
        ASSERT_TRUE(push.has_value());
        const Json message = TestClient::json(*push);
        EXPECT_EQ(message["roomId"], "R000004");
        EXPECT_EQ(message["chatterId"], "jiwoo.han");
        EXPECT_EQ(message["chatContent"], "3시 회의 괜찮으세요?");
        EXPECT_EQ(message["chatSequence"], sequence);
    }
    // The same chat id again is the same message, not a second one.
    EXPECT_EQ(
        TestClient::json(sender->call(kSendChat, sendChatBody("R000004", "again", "C1")))["chatSequence"],
        sequence);

    const WireFrame read = other->call(kReadChat, Json{{"roomId", "R000004"}, {"chatSequence", sequence}});
    ASSERT_EQ(read.resultCode, "svok");
    // Other unread-count pushes, such as the sender's own read mark, may come first, so the loop
    // skips until the other member's mark arrives.
    for (;;) {
        const auto unread = sender->push(kNotiUnreadCount);
        ASSERT_TRUE(unread.has_value());
        if (TestClient::json(*unread)["chatterId"] == "soyeon.kwon") {
            EXPECT_EQ(TestClient::json(*unread)["readSequence"], sequence);
            break;
        }
    }

    const Json history = TestClient::json(other->call(
        kChatList,
        Json{{"roomId", "R000004"}, {"direction", 0}, {"chatCount", 2}, {"chatSequence", sequence}}));
    ASSERT_EQ(history["chatList"].size(), 2u);
    EXPECT_EQ(history["chatList"][0]["chatSequence"], sequence);
    EXPECT_EQ(history["chatList"][1]["chatSequence"], sequence - 1);

    // Only members see and write the room.
    EXPECT_EQ(outsider->call(kSendChat, sendChatBody("R000004", "hi")).resultCode, "sve1");
    EXPECT_EQ(outsider->call(kRoomInfo, Json{{"roomId", "R000004"}}).resultCode, "sve1");
}

TEST_F(DevServerTest, ARoomIsCreatedListedAndLeft) {
    auto creator = signedIn("jiwoo.han");
    auto invited = signedIn("haeun.seo");

    const WireFrame created = creator->call(
        kCreateRoom,
        Json{{"chatterList", {"jiwoo.han", "haeun.seo", "seojun.oh"}}, {"groupIdList", Json::array()}});
    ASSERT_EQ(created.resultCode, "svok");
    const Json room = TestClient::json(created);
    const std::string roomId = room["roomId"];
    EXPECT_EQ(room["chatterIdList"].size(), 3u);
    // The invited member is pushed that the room was created.
    ASSERT_TRUE(invited->push(kCreatedChatRoom).has_value());

    const Json list =
        TestClient::json(invited->call(kChatRoomList, Json{{"currentCount", 0}, {"requestCount", 50}}));
    bool listed = false;
    for (const auto& item : list["roomList"])
        listed = listed || item["roomId"] == roomId;
    EXPECT_TRUE(listed);

    // Two people share one room.
    const Json pair = TestClient::json(creator->call(kCreateRoom, Json{{"chatterList", {"minsu.kim"}}}));
    EXPECT_EQ(pair["roomId"], "R000001");

    // isSave 1 on exit; the remaining member is pushed the leaver's id.
    ASSERT_EQ(invited->call(kExitChatRoom, Json{{"roomId", roomId}, {"isSave", 1}}).resultCode, "svok");
    const auto left = creator->push(kNotiExitRoom);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(TestClient::json(*left)["chatterId"], "haeun.seo");
    // A member who left still reads the room, as it stood when they left; but sends nothing there.
    EXPECT_EQ(invited->call(kRoomInfo, Json{{"roomId", roomId}}).resultCode, "svok");
    EXPECT_EQ(
        invited->call(kSendChat, Json{{"roomId", roomId}, {"chatType", 1}, {"chatContent", "x"}}).resultCode,
        "sve1");
    // The room's member list drops to the two who stayed.
    EXPECT_EQ(TestClient::json(creator->call(kRoomInfo, Json{{"roomId", roomId}}))["chatterIdList"].size(),
              2u);
}

TEST_F(DevServerTest, PresenceChangesReachTheOthers) {
    auto me = signedIn("jiwoo.han");
    auto other = signedIn("minjun.choi");
    // The status value reaches another signed-in member unchanged in a push.
    const WireFrame answer = me->call(kSetMyStatus, Json{{"uID", "jiwoo.han"}, {"sta", 11}});
    ASSERT_EQ(answer.resultCode, "svok");
    const auto push = other->push(kNotifyStatusChanged);
    ASSERT_TRUE(push.has_value());
    EXPECT_EQ(TestClient::json(*push)["uID"], "jiwoo.han");
    EXPECT_EQ(TestClient::json(*push)["sta"], 11);
    // A connection cannot set another member's status: sve1.
    EXPECT_EQ(me->call(kSetMyStatus, Json{{"uID", "minjun.choi"}, {"sta", 1}}).resultCode, "sve1");
}

// A colleague hears a post arrive and leave however it leaves: by signing out, by its connection
// ending (a quit, a lost network), and not at all when the person only signed in elsewhere.
TEST_F(DevServerTest, AColleagueHearsPresenceOnSignInSignOutAndALostConnection) {
    auto colleague = signedIn("jiwoo.han");
    // Returns ("(none)", -1) when no push arrives, so a missing push fails the comparison with a
    // readable value.
    auto nextPresence = [&]() -> std::pair<std::string, int> {
        const auto push = colleague->push(kNotifyStatusChanged);
        if (!push)
            return {"(none)", -1};
        const Json body = TestClient::json(*push);
        return {body.value("uID", ""), body.value("sta", -1)};
    };
    using Heard = std::pair<std::string, int>;

    // In and out by the sign-out request.
    auto jaehyun = signedIn("jaehyun.shin");
    ASSERT_EQ(jaehyun->call(kSetMyStatus, Json{{"uID", "jaehyun.shin"}, {"sta", 1}}).resultCode, "svok");
    EXPECT_EQ(nextPresence(), Heard("jaehyun.shin", 1));
    // Logging out pushes status 13 to others.
    ASSERT_EQ(jaehyun->call(FrameworkCommand::kLogout, std::string()).resultCode, "svok");
    EXPECT_EQ(nextPresence(), Heard("jaehyun.shin", 13));

    // Back after leaving: the sign-in's answer shows the post online again.
    jaehyun = connect();
    const WireFrame again = jaehyun->login("jaehyun.shin", kPassword);
    ASSERT_EQ(again.resultCode, "svok") << again.body;
    EXPECT_EQ(TestClient::json(again).value("status", -1), 1);

    // The client's own sign-out code first: told once.
    ASSERT_EQ(jaehyun->call(kSetMyStatus, Json{{"uID", "jaehyun.shin"}, {"sta", 1}}).resultCode, "svok");
    EXPECT_EQ(nextPresence(), Heard("jaehyun.shin", 1));
    ASSERT_EQ(jaehyun->call(kSetMyStatus, Json{{"uID", "jaehyun.shin"}, {"sta", 13}}).resultCode, "svok");
    ASSERT_EQ(jaehyun->call(FrameworkCommand::kLogout, std::string()).resultCode, "svok");
    EXPECT_EQ(nextPresence(), Heard("jaehyun.shin", 13));

    // Signed in elsewhere: the earlier connection ends without the post leaving.
    jaehyun = signedIn("jaehyun.shin");
    ASSERT_EQ(jaehyun->call(kSetMyStatus, Json{{"uID", "jaehyun.shin"}, {"sta", 1}}).resultCode, "svok");
    EXPECT_EQ(nextPresence(), Heard("jaehyun.shin", 1));
    // A second sign-in closes the first connection; jaehyun.reset only releases the closed client.
    auto elsewhere = signedIn("jaehyun.shin");
    EXPECT_TRUE(jaehyun->closedByServer());
    jaehyun.reset();

    // The connection is lost (the program quit): signed out for the others.
    elsewhere.reset();
    EXPECT_EQ(nextPresence(), Heard("jaehyun.shin", 13));

    // What the others read later is the signed-out presence too.
    const Json found =
        TestClient::json(colleague->call(kTinyUserInfoList, Json{{"userIds", {"jaehyun.shin"}}}));
    ASSERT_EQ(found["users"].size(), 1u);
    // The lookup reads the stored status, 13, not only the pushed one.
    EXPECT_EQ(found["users"][0]["status"], 13);
}

TEST_F(DevServerTest, RequestsTheServerDoesNotKnowOrCannotReadAreRefused) {
    auto client = signedIn("jiwoo.han");
    // An unknown code is svuc, and its message gives the code in hex.
    const WireFrame unknown = client->call(0x09000077, Json{{"roomId", "R000001"}});
    EXPECT_EQ(unknown.resultCode, "svuc");
    EXPECT_EQ(TestClient::json(unknown)["msg"], "unknown command code 0x09000077");

    // An array body, a chatFont of the wrong type, an unknown gTY and a missing body all get svbr.
    // The last call shows the connection still answers.
    EXPECT_EQ(client->call(kSendChat, std::string("[1,2]")).resultCode, "svbr");
    EXPECT_EQ(client->call(kSendChat, std::string("{\"roomId\": \"R000001\", \"chatFont\": [1]}")).resultCode,
              "svbr");
    EXPECT_EQ(client->call(kDptList, Json{{"gTY", 99}}).resultCode, "svbr");
    EXPECT_EQ(client->call(kChatRoomList).resultCode, "svbr");
    EXPECT_EQ(client->call(kChatRoomList, Json{{"requestCount", 20}}).resultCode, "svok");
}

TEST_F(DevServerTest, ABadFrameClosesOnlyThatConnection) {
    auto good = signedIn("jiwoo.han");
    const std::string oversize = [] {
        std::string header = *WireFrame::request(kSendChat, 1).encode();
        header[16] = 0x7F;  // a body length far above the server's bound
        return header;
    }();
    const std::string answerFromClient = *WireFrame::answer(kSendChat, 1, "svok").encode();
    // Each bad input goes on its own connection: plain HTTP text, a header with a huge body
    // length, and an answer frame sent by a client. Each must be closed by the server while the
    // good connection keeps sending.
    for (const std::string& bytes : {std::string("GET / HTTP/1.1\r\n\r\n"), oversize, answerFromClient}) {
        auto bad = connect();
        bad->sendRaw(bytes);
        EXPECT_TRUE(bad->closedByServer());
    }
    const WireFrame sent = good->call(kSendChat, sendChatBody("R000001", "still here"));
    EXPECT_EQ(sent.resultCode, "svok");
}

TEST_F(DevServerTest, KeepAliveIsAnsweredSignedInOrNot) {
    auto client = connect();
    // The keep-alive is echoed with its own command code and svok, both before sign-in and after
    // it.
    WireFrame echo = client->exchange(WireFrame::keepAliveRequest(100));
    EXPECT_TRUE(echo.isKeepAlive());
    EXPECT_EQ(echo.commandCode, FrameworkCommand::kKeepAlive);
    EXPECT_EQ(echo.resultCode, "svok");
    ASSERT_EQ(client->login("jiwoo.han", kPassword).resultCode, "svok");
    echo = client->exchange(WireFrame::keepAliveRequest(101));
    EXPECT_TRUE(echo.isKeepAlive());
}

}  // namespace
