// The development server's note requests as the note screens and the message box speak them, from
// bare clients of two members.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "entity/Json.h"
#include "tests/app/signin_lock/LockTestSupport.h"
#include "tests/tools/devserver/TestClient.h"

namespace {

using entity::Json;

// Request codes the notes server takes. kNewNote is not sent by these cases: it is the code of the
// push a receiver gets when a note reaches it.
constexpr std::uint32_t kSend = 0x05000001;
constexpr std::uint32_t kNewNote = 0x05000002;
constexpr std::uint32_t kRead = 0x05000003;
constexpr std::uint32_t kSetRead = 0x05000004;
constexpr std::uint32_t kList = 0x05000005;
constexpr std::uint32_t kDelete = 0x05000007;
constexpr std::uint32_t kReceivers = 0x050000A3;

// Each case starts a fresh server in SetUp and stops it in TearDown. The empty static hooks hide
// LockTest's suite-wide ones, so googletest calls these instead.
class NoteServerTest : public locktest::LockTest {
  protected:
    // Cases send and delete notes of the same people: each has a server of its own.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        startServer({.name = "note-server-test"});
        LockTest::SetUp();
    }
    // Teardown reverses setup: LockTest's own teardown runs first, and the server it ran against
    // is stopped last.
    void TearDown() override {
        LockTest::TearDown();
        server().stop();
    }

    // Opens a bare client on this case's server port and signs it in with the shared test
    // password. A failed login is only recorded with EXPECT, so the client is still returned and
    // later calls on it fail their own checks.
    std::unique_ptr<TestClient> member(const std::string& loginId) {
        auto client = std::make_unique<TestClient>(static_cast<std::uint16_t>(port()), trustAnchor());
        const WireFrame answer = client->login(loginId, locktest::kPassword);
        EXPECT_EQ(answer.resultCode, "svok") << answer.body;
        return client;
    }
    // Asks for up to 500 messages from offset 0 and returns only the "messages" array. isDel 1
    // reads the deleted box instead, as the deletion case checks.
    static Json list(TestClient& client, int isDel = 0) {
        return TestClient::json(client.call(kList, Json{{"messageClass", 100},
                                                        {"messageType", 3},
                                                        {"currentCount", 0},
                                                        {"requestCount", 500},
                                                        {"isDel", isDel}}))["messages"];
    }
    // Returns the first message with that title, or a null Json when none matches. Callers use
    // is_object() to tell found from absent.
    static Json find(const Json& messages, const std::string& title) {
        for (const auto& m : messages)
            if (m.value("title", "") == title)
                return m;
        return Json();
    }
    // Builds a send body holding every field the server reads, defaulting to no receivers, no
    // files and msgCls 1. update() then overwrites only the keys the caller gives, so a case
    // states just what it tests.
    static Json send(TestClient& client, Json body) {
        Json full = {{"rcvID", ""},           {"ccID", ""},    {"toGroupIdList", ""}, {"ccGroupIdList", ""},
                     {"refMsgID", 0},         {"msgID", 0},    {"msgTY", 0},          {"msgCls", 1},
                     {"receipt", 0},          {"files", ""},   {"contentTY", 0},      {"msgRtf", ""},
                     {"msg", "<div>x</div>"}, {"msgText", "x"}};
        full.update(body);
        return full;
    }
};

TEST_F(NoteServerTest, TheSenderAndReceiversReadANoteWithItsReceiversAndNobodyElseDoes) {
    auto jiwoo = member("jiwoo.han");
    const Json row = find(list(*jiwoo), "분기 실적 보고");
    ASSERT_TRUE(row.is_object());
    // The id comes from the list row, so the read below depends on the seeded note being in this
    // member's box.
    const auto id = row["messageId"].get<std::int64_t>();
    EXPECT_EQ(row["isRead"], 0);

    const Json note = TestClient::json(jiwoo->call(kRead, Json{{"msgID", id}, {"isFull", 1}}));
    EXPECT_EQ(note["msgID"], id);
    EXPECT_FALSE(note["sndID"].get<std::string>().empty());
    // The body's parts come back as separate divs joined by a line break.
    EXPECT_NE(note["msg"].get<std::string>().find("</div><br><div>"), std::string::npos);
    ASSERT_EQ(note["files"].size(), 2u);
    EXPECT_EQ(note["files"][0]["name"], "실적보고서.pdf");
    EXPECT_FALSE(note["sndPoz"].get<std::string>().empty());
    EXPECT_FALSE(note["sndGrp"].get<std::string>().empty());

    const Json receivers = TestClient::json(jiwoo->call(kReceivers, Json{{"msgID", id}}))["receivers"];
    ASSERT_EQ(receivers.size(), 4u);  // two to, two cc; one member in both
    // The reader itself is the first to receiver (recvType 0). Entries 1 and 3 are the same
    // member, once as to and once as cc (recvType 1), so a member in both lists is listed twice.
    EXPECT_EQ(receivers[0]["rcvID"], "jiwoo.han");
    EXPECT_EQ(receivers[0]["recvType"], 0);
    EXPECT_EQ(receivers[1]["rcvID"], receivers[3]["rcvID"]);
    EXPECT_EQ(receivers[3]["recvType"], 1);

    // Marking read flips the row's isRead from the 0 seen above to 1.
    ASSERT_EQ(jiwoo->call(kSetRead, Json{{"msgID", id}}).resultCode, "svok");
    EXPECT_EQ(find(list(*jiwoo), "분기 실적 보고")["isRead"], 1);

    // Someone who neither sent nor received it.
    auto other = member("yuna.jung");
    // A member who neither sent nor received the note gets "svnf" from all three calls, the same
    // answer as for a note that does not exist.
    EXPECT_EQ(other->call(kRead, Json{{"msgID", id}, {"isFull", 1}}).resultCode, "svnf");
    EXPECT_EQ(other->call(kReceivers, Json{{"msgID", id}}).resultCode, "svnf");
    EXPECT_EQ(other->call(kSetRead, Json{{"msgID", id}}).resultCode, "svnf");
}

TEST_F(NoteServerTest, ANoteWithNewFilesReachesItsReceiversOnlyWhenSentAgainUnderItsId) {
    auto jiwoo = member("jiwoo.han");
    auto yuna = member("yuna.jung");
    const Json body = send(
        *jiwoo,
        {{"rcvID", "yuna.jung|1"}, {"files", "Camera_1.png|0,Camera_2.png|0"}, {"msgText", "사진 두 장"}});
    // The first send of a note with files only reserves an id. The note stays out of both the
    // receiver's and the sender's list until it is sent again under that id.
    const Json first = TestClient::json(jiwoo->call(kSend, body));
    const auto id = first["msgID"].get<std::int64_t>();
    EXPECT_FALSE(find(list(*yuna), "사진 두 장").is_object());
    EXPECT_FALSE(find(list(*jiwoo), "사진 두 장").is_object());

    Json again = body;
    again["msgID"] = id;
    // Only its sender completes it.
    EXPECT_EQ(yuna->call(kSend, again).resultCode, "svnf");
    // The second send answers with the same id and pushes the new note to the receiver.
    EXPECT_EQ(TestClient::json(jiwoo->call(kSend, again))["msgID"], id);
    auto push = yuna->push(kNewNote);
    ASSERT_TRUE(push);
    EXPECT_EQ(TestClient::json(*push)["messageId"], id);
    const Json received = find(list(*yuna), "사진 두 장");
    ASSERT_TRUE(received.is_object());
    EXPECT_EQ(received["files"].size(), 2u);
    EXPECT_EQ(find(list(*jiwoo), "사진 두 장")["messageType"], 1);
    // Sending it again changes nothing.
    EXPECT_EQ(jiwoo->call(kSend, again).resultCode, "svok");
    Json messages = list(*yuna);
    // A third send under the same id must not deliver a second copy: the title appears exactly
    // once in the receiver's list.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const Json& m) { return m.value("title", "") == "사진 두 장"; }),
              1);
}

TEST_F(NoteServerTest, CarriedOverFilesComeFromTheReferencedNoteAndGroupsReachTheirMembers) {
    auto jiwoo = member("jiwoo.han");
    const auto ref = find(list(*jiwoo), "분기 실적 보고")["messageId"].get<std::int64_t>();
    // A carried-over file (flag 1) must be one of the referenced note's files. Any other name is
    // refused with "svbr".
    EXPECT_EQ(
        jiwoo
            ->call(kSend,
                   send(*jiwoo, {{"rcvID", "yuna.jung|1"}, {"refMsgID", ref}, {"files", "남의파일.pdf|1"}}))
            .resultCode,
        "svbr");
    // A file entry without its "|flag" suffix is also refused.
    EXPECT_EQ(jiwoo->call(kSend, send(*jiwoo, {{"rcvID", "yuna.jung|1"}, {"files", "a.png"}})).resultCode,
              "svbr");
    // A forward to a group, carrying over one of the referenced note's own files. Like a note with
    // new files, it needs the second send before it is delivered.
    const Json forward = send(*jiwoo, {{"toGroupIdList", "23"},
                                       {"refMsgID", ref},
                                       {"files", "실적보고서.pdf|1"},
                                       {"msgText", "전달합니다"}});
    const auto id = TestClient::json(jiwoo->call(kSend, forward))["msgID"].get<std::int64_t>();
    Json again = forward;
    again["msgID"] = id;
    ASSERT_EQ(jiwoo->call(kSend, again).resultCode, "svok");
    const Json receivers = TestClient::json(jiwoo->call(kReceivers, Json{{"msgID", id}}))["receivers"];
    EXPECT_GE(receivers.size(), 2u);  // the members of the quality team
    // An unknown group id is refused rather than sent to nobody.
    EXPECT_EQ(jiwoo->call(kSend, send(*jiwoo, {{"toGroupIdList", "999"}})).resultCode, "svbr");
}

TEST_F(NoteServerTest, DeletingMovesOwnNotesToTheDeletedBoxAndCallsByTheirSequence) {
    auto jiwoo = member("jiwoo.han");
    const auto id = find(list(*jiwoo), "분기 실적 보고")["messageId"].get<std::int64_t>();
    auto yuna = member("yuna.jung");
    // The id is given as a string, as the delete request takes a comma-separated list of ids.
    const Json body = {{"msgCls", 1},         {"msgType", 2},        {"delType", 1},
                       {"sDate", "20260101"}, {"eDate", "20260101"}, {"msgID", std::to_string(id)}};
    // Another member cannot delete this member's note and gets "svnf".
    EXPECT_EQ(yuna->call(kDelete, body).resultCode, "svnf");
    ASSERT_EQ(jiwoo->call(kDelete, body).resultCode, "svok");
    // The note leaves the normal box and shows up when the list is asked with isDel 1.
    EXPECT_FALSE(find(list(*jiwoo), "분기 실적 보고").is_object());
    EXPECT_TRUE(find(list(*jiwoo, 1), "분기 실적 보고").is_object());
    // An empty item in the id list makes the whole request refused.
    EXPECT_EQ(jiwoo->call(kDelete, Json{{"msgCls", 1}, {"msgID", "1,,2"}}).resultCode, "svbr");

    // A call-history body: `callSeq` and no `msgID`.
    EXPECT_EQ(jiwoo
                  ->call(kDelete, Json{{"callType", 4},
                                       {"delType", 1},
                                       {"sDate", "20260101"},
                                       {"eDate", "20260101"},
                                       {"callSeq", "80001,80002"}})
                  .resultCode,
              "svok");
    // Call sequences must be numeric; a non-numeric one is refused with "svbr".
    EXPECT_EQ(jiwoo->call(kDelete, Json{{"callType", 4}, {"callSeq", "x"}}).resultCode, "svbr");
}

}  // namespace
