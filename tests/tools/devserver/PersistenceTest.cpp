// The server's world across a restart on the same state folder: every kind of state a member changes,
// read back over the wire; the seed fills a new folder only and --reset starts from it again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frameworks/communication/FileTransfer.h"
#include "platform/foundation/Base64.h"
#include "tests/tools/devserver/ServerFixture.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/OperatorService.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace {

namespace fs = std::filesystem;
using devserver::DevServer;
using entity::Json;

// Command and push codes the tests send or wait for. Only their use in the calls below is relied
// on here.
constexpr std::uint32_t kSetMyStatusCode = 0x01000003;
constexpr std::uint32_t kMyInfoCode = 0x01000004;
constexpr std::uint32_t kSetPasswordCode = 0x01000005;
constexpr std::uint32_t kPersonalNotiCode = 0x01000007;
constexpr std::uint32_t kSimpleLoginCode = 0x01000023;
constexpr std::uint32_t kDptListCode = 0x02000001;
constexpr std::uint32_t kUserDetailCode = 0x02000008;
constexpr std::uint32_t kUserMemoCode = 0x02000009;
constexpr std::uint32_t kGroupAddCode = 0x03000002;
constexpr std::uint32_t kUserJoinCode = 0x03000011;
constexpr std::uint32_t kUserAddCode = 0x03000012;
constexpr std::uint32_t kGroupJoinCode = 0x03000017;
constexpr std::uint32_t kGetForwardingCode = 0x04000005;
constexpr std::uint32_t kSetForwardingCode = 0x04000004;
constexpr std::uint32_t kSendNoteCode = 0x05000001;
constexpr std::uint32_t kNoteListCode = 0x05000005;
constexpr std::uint32_t kCallListCode = 0x05000006;
constexpr std::uint32_t kDeleteCode = 0x05000007;
constexpr std::uint32_t kSendShortCode = 0x0500000A;
constexpr std::uint32_t kStarNoteCode = 0x050000A4;
constexpr std::uint32_t kPushConfigCode = 0x08000020;
constexpr std::uint32_t kPushConfigPush = 0x08000022;
constexpr std::uint32_t kSentencesPush = 0x0800000B;
constexpr std::uint32_t kRoomListCode = 0x09000001;
constexpr std::uint32_t kMessagesCode = 0x09000002;
constexpr std::uint32_t kNewRoomCode = 0x09000003;
constexpr std::uint32_t kRoomInfoCode = 0x09000004;
constexpr std::uint32_t kRenameCode = 0x09000005;
constexpr std::uint32_t kSendCode = 0x09000006;
constexpr std::uint32_t kReadCode = 0x09000007;
constexpr std::uint32_t kLeaveCode = 0x09000008;
constexpr std::uint32_t kFavouriteCode = 0x0900000A;
constexpr std::uint32_t kLogsCode = 0x0900000B;
constexpr std::uint32_t kRoomNotiCode = 0x09000010;
constexpr std::uint32_t kInvitationPush = 0x09000032;
constexpr std::uint32_t kAcceptCode = 0x09000033;
constexpr std::uint32_t kBookmarksCode = 0x0D000011;
constexpr std::uint32_t kMemosCode = 0x0D000015;

// The table's changes and checks drive the fixture from outside: what they use is public here.
class PersistenceTest : public ServerFixture {
  public:
    using ServerFixture::connect;
    using ServerFixture::kPassword;
    using ServerFixture::signedIn;

    // Exposes the running server's operator interface to the rows, which use it to add a missed
    // call and to set useful sentences.
    devserver::OperatorService& operators() { return server_->operators(); }
    // Sends one request on the member's signedIn connection and returns the raw frame without
    // checking its result code. Callers can then inspect a failing answer or compare bodies byte
    // for byte.
    WireFrame askAs(const std::string& loginId, std::uint32_t code, const std::string& body) {
        return signedIn(loginId)->call(code, body);
    }
    // Serializes the JSON body with dump and hands it to the string overload, so both overloads
    // send the same bytes.
    WireFrame askAs(const std::string& loginId, std::uint32_t code, const Json& body) {
        return askAs(loginId, code, body.dump());
    }
    // Records a non-fatal failure unless the result code is svok, then parses the body. An empty
    // body gives a null Json instead of a parse error, because some answers carry no body.
    Json answerAs(const std::string& loginId, std::uint32_t code, const Json& body) {
        const WireFrame answer = askAs(loginId, code, body);
        EXPECT_EQ(answer.resultCode, "svok") << answer.body;
        return answer.body.empty() ? Json() : TestClient::json(answer);
    }
    // Searches a room-list answer's roomList array for the given id and returns null when it is
    // absent. Callers test is_object to tell a listed room from a missing one.
    static Json roomIn(const Json& list, const std::string& roomId) {
        for (const auto& room : list["roomList"])
            if (room["roomId"] == roomId)
                return room;
        return nullptr;
    }
    // Collects one key from every row as text: a string value stays as it is, any other value
    // becomes its JSON text, so a numeric id 42 becomes "42". This is why checks compare ids with
    // noted.dump().
    static std::vector<std::string> idsIn(const Json& rows, const char* key) {
        std::vector<std::string> ids;
        for (const auto& row : rows)
            ids.push_back(row[key].is_string() ? row[key].get<std::string>() : row[key].dump());
        return ids;
    }
    // Starts the server again with no option changes, so the fixture's state folder is reused as
    // it was left.
    void restart() { startServer({}); }
};

// One row of the restart table. change runs before the restart and may store in noted anything
// check needs afterwards, such as a generated id or an answer body to compare.
struct KindCase {
    const char* kind;
    std::function<void(PersistenceTest&, Json& noted)> change;
    std::function<void(PersistenceTest&, const Json& noted)> check;
};

// A shared note-list request, reused unchanged before and after the restart so that the answers
// can be compared.
const Json kAllNotes{{"messageClass", 100}, {"requestCount", 200}};

// All changes run before a single restart and all checks run after it. Each check therefore sees
// the state left by every row's change, not only by its own.
std::vector<KindCase> kindCases() {
    using T = PersistenceTest;
    return {
        {"a session, resumed from its device",
         [](T& t, Json& noted) {
             // Logs in with a device id. The session id from the answer is kept and later
             // presented as aesPw1 in a resume request.
             const WireFrame in = t.connect()->call(
                 FrameworkCommand::kLogin,
                 Json{{"loginId", "yuna.jung"}, {"pwd", T::kPassword}, {"mobileGuid", "yuna-phone"}});
             ASSERT_EQ(in.resultCode, "svok");
             noted = TestClient::json(in)["sessionId"];
         },
         [](T& t, const Json& noted) {
             // The resume must succeed on a fresh connection after the restart. That needs both
             // the stored session and the same device id.
             EXPECT_EQ(t.connect()
                           ->call(FrameworkCommand::kCheckReLogin, Json{{"loginId", "yuna.jung"},
                                                                        {"userId", "yuna.jung"},
                                                                        {"aesPw1", noted},
                                                                        {"mobileGuid", "yuna-phone"}})
                           .resultCode,
                       "svok");
         }},
        {"a session resumed just before the stop, the answer lost",
         [](T& t, Json& noted) {
             const WireFrame in = t.connect()->call(
                 FrameworkCommand::kLogin,
                 Json{{"loginId", "soyeon.kwon"}, {"pwd", T::kPassword}, {"mobileGuid", "soyeon-phone"}});
             ASSERT_EQ(in.resultCode, "svok");
             // The whole resume request is kept so that the check can send exactly the same
             // request again.
             noted = {{"loginId", "soyeon.kwon"},
                      {"userId", "soyeon.kwon"},
                      {"aesPw1", TestClient::json(in)["sessionId"]},
                      {"mobileGuid", "soyeon-phone"}};
             // Renewed and committed, but the answer never reaches the client.
             ASSERT_EQ(t.connect()->call(FrameworkCommand::kCheckReLogin, noted).resultCode, "svok");
         },
         [](T& t, const Json& noted) {
             // The same request, whose session id was already used once before the stop to renew
             // the session, must still be accepted after the restart.
             EXPECT_EQ(t.connect()->call(FrameworkCommand::kCheckReLogin, noted).resultCode, "svok");
         }},
        {"a PIN registered for the lock",
         [](T& t, Json&) {
             auto client = t.connect();
             ASSERT_EQ(
                 client
                     ->call(FrameworkCommand::kLogin,
                            Json{{"loginId", "hyunwoo.kang"}, {"pwd", T::kPassword}, {"mobileGuid", "hw-1"}})
                     .resultCode,
                 "svok");
             // Registers a PIN hash for the lock on the connection that has just logged in.
             EXPECT_EQ(client
                           ->call(kSimpleLoginCode, Json{{"loginId", "hyunwoo.kang"},
                                                         {"mobileAuthType", "1"},
                                                         {"mobileAuthHash", "pin-hash"}})
                           .resultCode,
                       "svok");
         },
         [](T& t, const Json&) {
             // After the restart the member re-logs in with only the PIN hash and the device id,
             // with no password. The stored PIN is therefore what lets it through.
             EXPECT_EQ(t.connect()
                           ->call(FrameworkCommand::kReLogin, Json{{"loginId", "hyunwoo.kang"},
                                                                   {"mobileAuthType", "1"},
                                                                   {"mobileAuthHash", "pin-hash"},
                                                                   {"mobileGuid", "hw-1"}})
                           .resultCode,
                       "svok");
         }},
        {"a room with its members, messages and read marks",
         [](T& t, Json& noted) {
             // Creates a room of three members, sends one message, and marks that message read by
             // one member at sequence 1. The message page as the creator sees it is kept verbatim.
             auto eunji = t.signedIn("eunji.cho");
             const std::string room = TestClient::json(eunji->call(
                 kNewRoomCode, Json{{"chatterList", {"eunji.cho", "dohyun.yoon", "sujin.jang"}}}))["roomId"];
             ASSERT_EQ(
                 eunji->call(kSendCode, Json{{"roomId", room}, {"chatType", 1}, {"chatContent", "전에"}})
                     .resultCode,
                 "svok");
             t.answerAs("dohyun.yoon", kReadCode, Json{{"roomId", room}, {"chatSequence", 1}});
             noted = {{"room", room},
                      {"messages",
                       t.askAs("eunji.cho", kMessagesCode, Json{{"roomId", room}, {"direction", 0}}).body}};
         },
         [](T& t, const Json& noted) {
             // The third member never read, so one new chat stays counted for them. The reader's
             // mark must still be 1, and the creator's message page must match the stored body
             // byte for byte.
             const std::string room = noted["room"];
             const Json listed =
                 T::roomIn(t.answerAs("sujin.jang", kRoomListCode, Json{{"requestCount", 50}}), room);
             ASSERT_TRUE(listed.is_object());
             EXPECT_EQ(listed["newChatCount"], 1);
             EXPECT_EQ(listed["chatterCount"], 3);
             const Json info = t.answerAs("eunji.cho", kRoomInfoCode, Json{{"roomId", room}});
             Json reader;
             for (const auto& chatter : info["chatterIdList"])
                 if (chatter["chatterId"] == "dohyun.yoon")
                     reader = chatter;
             EXPECT_EQ(reader["readSequence"], 1);
             EXPECT_EQ(t.askAs("eunji.cho", kMessagesCode, Json{{"roomId", room}, {"direction", 0}}).body,
                       noted["messages"]);
         }},
        {"a room's favourite, notification switch and name",
         [](T& t, Json&) {
             // Marks a seeded room as favourite, switches off its notifications and renames it,
             // all as the same member.
             auto junho = t.signedIn("junho.hwang");
             EXPECT_EQ(junho->call(kFavouriteCode, Json{{"roomId", "R000003"}, {"isAdd", 1}}).resultCode,
                       "svok");
             EXPECT_EQ(junho->call(kRoomNotiCode, Json{{"roomId", "R000003"}, {"noti", 0}}).resultCode,
                       "svok");
             EXPECT_EQ(
                 junho->call(kRenameCode, Json{{"roomId", "R000003"}, {"roomName", "릴리스 방"}}).resultCode,
                 "svok");
         },
         [](T& t, const Json&) {
             // The check expects this room first in the member's list. The name comes back
             // form-encoded, so it is compared with formEncode of the name that was sent.
             const Json first =
                 t.answerAs("junho.hwang", kRoomListCode, Json{{"requestCount", 50}})["roomList"][0];
             EXPECT_EQ(first["roomId"], "R000003");
             EXPECT_EQ(first["favorite"], 1);
             EXPECT_EQ(first["noti"], 0);
             EXPECT_EQ(first["roomName"], devserver::formEncode("릴리스 방"));
         }},
        {"a left room and its stored log",
         [](T& t, Json&) {
             // Leaves a seeded room with isSave 1. The check then expects the room's history to be
             // listed as a log.
             t.answerAs("seojun.oh", kLeaveCode, Json{{"roomId", "R000002"}, {"isSave", 1}});
         },
         [](T& t, const Json&) {
             // The left room must be the only log, its history must page through the log's
             // historyId, and it must no longer appear in the room list.
             const Json logs = t.answerAs("seojun.oh", kLogsCode, Json{{"requestCount", 20}});
             ASSERT_EQ(logs["roomList"].size(), 1u);
             EXPECT_EQ(logs["roomList"][0]["roomId"], "R000002");
             const Json page = t.answerAs("seojun.oh", kMessagesCode,
                                          Json{{"roomId", "R000002"},
                                               {"historyId", logs["roomList"][0]["historyId"]},
                                               {"direction", 0}});
             EXPECT_FALSE(page["chatList"].empty());
             EXPECT_FALSE(
                 T::roomIn(t.answerAs("seojun.oh", kRoomListCode, Json{{"requestCount", 50}}), "R000002")
                     .is_object());
         }},
        {"an invitation waiting for the answer of a member who was away",
         [](T& t, Json& noted) {
             // Creates a room with no direct chatters and one auto-invite for a member who is not
             // signed in. The new room id is noted.
             noted = t.answerAs("dayeon.ahn", kNewRoomCode,
                                Json{{"chatterList", Json::array()},
                                     {"groupIdList", Json::array()},
                                     {"autoInviteChatterList", {"woojin.song"}}})["roomId"];
         },
         [](T& t, const Json& noted) {
             // Signing in only after the restart must still deliver the pending invitation push,
             // naming the noted room and the inviter. Accepting it must then bring a further push.
             auto woojin = t.signedIn("woojin.song");
             const auto invitation = woojin->push(kInvitationPush);
             ASSERT_TRUE(invitation);
             EXPECT_EQ(TestClient::json(*invitation)["roomId"], noted);
             EXPECT_EQ(TestClient::json(*invitation)["inviteChatterId"], "dayeon.ahn");
             EXPECT_EQ(woojin->call(kAcceptCode, Json{{"roomId", noted}}).resultCode, "svok");
             // Joined: the room comes to the member's list.
             EXPECT_TRUE(woojin->push(0x09000021));
         }},
        {"a note in its receiver's box, starred by its sender",
         [](T& t, Json& noted) {
             // Sends a note to another member, then stars it as its sender with favType 1. The
             // note id from the send answer is noted.
             auto yerin = t.signedIn("yerin.jeon");
             const WireFrame sent = yerin->call(
                 kSendNoteCode,
                 Json{{"rcvID", "nari.yoo"}, {"msgText", "다시 시작해도"}, {"msgContent", "다시 시작해도"}});
             ASSERT_EQ(sent.resultCode, "svok");
             noted = TestClient::json(sent)["msgID"];
             EXPECT_EQ(yerin->call(kStarNoteCode, Json{{"msgID", noted}, {"favType", 1}}).resultCode, "svok");
         },
         [](T& t, const Json& noted) {
             // The receiver's box must list the note first. The sender's starred list must contain
             // it; that list is asked for by adding favType 1 to the shared request.
             const Json inbox = t.answerAs("nari.yoo", kNoteListCode, kAllNotes);
             EXPECT_EQ(T::idsIn(inbox["messages"], "messageId")[0], noted.dump());
             Json starred = kAllNotes;
             starred["favType"] = 1;
             const auto ids =
                 T::idsIn(t.answerAs("yerin.jeon", kNoteListCode, starred)["messages"], "messageId");
             EXPECT_NE(std::find(ids.begin(), ids.end(), noted.dump()), ids.end());
         }},
        {"a mailbox made on first use",
         [](T& t, Json& noted) { noted = t.askAs("kyungho.ko", kNoteListCode, kAllNotes).body; },
         [](T& t, const Json& noted) {
             // The mailbox made by the first list request must give the same answer body after the
             // restart.
             EXPECT_EQ(t.askAs("kyungho.ko", kNoteListCode, kAllNotes).body, noted);
         }},
        {"a short message, sent and received",
         [](T& t, Json&) {
             // Sends a short message to one phone number with a display name. The answer must be
             // svok.
             t.answerAs("hyejin.moon", kSendShortCode,
                        Json{{"msg", "회의 연기"}, {"to", {{{"no", "02-555-1024"}, {"nm", "양동욱"}}}}});
         },
         [](T& t, const Json&) {
             // Both the sender's box and a second member's box of messageClass 4 must show the
             // message text as the title of their newest entry.
             for (const char* who : {"hyejin.moon", "dongwook.yang"}) {
                 const Json box =
                     t.answerAs(who, kNoteListCode, Json{{"messageClass", 4}, {"requestCount", 50}});
                 EXPECT_EQ(box["messages"][0]["title"], "회의 연기") << who;
             }
         }},
        {"a memo about a member and a personal notice",
         [](T& t, Json&) {
             // Stores a memo about another member, then sets the writer's own personal notice.
             t.answerAs("jisoo.son", kUserMemoCode,
                        Json{{"uID", "chanwoo.bae"}, {"uTY", 1}, {"memo", "거래처 담당"}});
             t.answerAs("jisoo.son", kPersonalNotiCode, Json{{"uID", "jisoo.son"}, {"noti", "휴가 중"}});
         },
         [](T& t, const Json&) {
             // The memo is read back by its writer. The notice must be non-empty when a different
             // member views the writer's detail, and value guards against a missing key.
             EXPECT_EQ(t.answerAs("jisoo.son", kUserDetailCode, Json{{"uID", "chanwoo.bae"}})["memo"]["memo"],
                       "거래처 담당");
             EXPECT_FALSE(t.answerAs("mirae.baek", kUserDetailCode, Json{{"uID", "jisoo.son"}})
                              .value("personalNotiInfo", "")
                              .empty());
         }},
        {"a buddy group with its members",
         [](T& t, Json& noted) {
             // Adds a group under parent 3, then joins two members to it in one request, given as
             // a comma-separated uID list.
             auto mirae = t.signedIn("mirae.baek");
             noted = TestClient::json(
                 mirae->call(kGroupAddCode, Json{{"gTY", 7}, {"gNM", "새 그룹"}, {"pID", 3}}))["gID"];
             EXPECT_EQ(
                 mirae->call(kUserJoinCode, Json{{"gID", noted}, {"uID", "sunghoon.heo,ara.nam"}}).resultCode,
                 "svok");
         },
         [](T& t, const Json& noted) {
             // Listing the new group must give exactly the two members, in the order they were
             // joined.
             const Json level = t.answerAs("mirae.baek", kDptListCode, Json{{"gTY", 7}, {"gID", noted}});
             EXPECT_EQ(T::idsIn(level["users"], "uID"),
                       (std::vector<std::string>{"sunghoon.heo", "ara.nam"}));
         }},
        {"a department joined to the favourites",
         [](T& t, Json&) {
             // Joins group 21 into group 3 through askAs, so the answer is not checked. Only its
             // effect after the restart is tested.
             t.askAs("joonyoung.noh", kGroupJoinCode, Json{{"gID", 3}, {"groups", "21"}});
         },
         [](T& t, const Json&) {
             // Group 3 must then hold exactly one linked group, and its rgID must be 21.
             const Json top = t.answerAs("joonyoung.noh", kDptListCode, Json{{"gTY", 7}, {"gID", 3}});
             ASSERT_EQ(top["grps"].size(), 1u);
             EXPECT_EQ(top["grps"][0]["rgID"], 21);
         }},
        {"an entry of the private address book",
         [](T& t, Json& noted) {
             // Adds an entry to group 2 of gTY 3 and notes the uID the server assigned to it.
             noted = t.answerAs("emily.park", kUserAddCode,
                                Json{{"gTY", 3}, {"gID", 2}, {"uNM", "새 연락처"}})["uID"];
         },
         [](T& t, const Json& noted) {
             // The assigned id must be among the users listed in that group after the restart.
             const auto ids = T::idsIn(
                 t.answerAs("emily.park", kDptListCode, Json{{"gTY", 3}, {"gID", 2}})["users"], "uID");
             EXPECT_NE(std::find(ids.begin(), ids.end(), noted.get<std::string>()), ids.end());
         }},
        {"the call history: a call deleted, a missed call added",
         [](T& t, Json& noted) {
             // Notes the first call's sequence and the call count, deletes that call, then adds
             // one missed call through the operators. One call goes and one comes, so the count
             // after the restart should equal the noted count.
             const Json calls =
                 t.answerAs("ara.nam", kCallListCode, Json{{"callType", 4}, {"requestCount", 200}});
             noted = {{"deleted", calls["calls"][0]["callSeq"]}, {"count", calls["calls"].size()}};
             // The sequence is sent as the dump of the noted value: a numeric callSeq of 17 goes
             // as the string "17".
             t.answerAs("ara.nam", kDeleteCode, Json{{"callSeq", noted["deleted"].dump()}});
             t.operators().missedCall("ara.nam", "02-777-0000");
         },
         [](T& t, const Json& noted) {
             const Json calls =
                 t.answerAs("ara.nam", kCallListCode, Json{{"callType", 4}, {"requestCount", 200}});
             // The count must be unchanged, the deleted sequence must not come back, and a call
             // with the added number and callType 3 must be present.
             EXPECT_EQ(calls["calls"].size(), noted["count"].get<std::size_t>());
             bool missed = false;
             for (const auto& call : calls["calls"]) {
                 EXPECT_NE(call["callSeq"], noted["deleted"]);
                 missed = missed || (call["phoneNumber"] == "02-777-0000" && call["callType"] == 3);
             }
             EXPECT_TRUE(missed);
         }},
        {"call forwarding and notification switches",
         [](T& t, Json&) {
             // Sets a forwarding number, then switches off one push type. The push-config answer
             // is not checked, because askAs is used.
             t.answerAs("david.kim", kSetForwardingCode, Json{{"tel", "010-1234-5678"}});
             t.askAs("david.kim", kPushConfigCode,
                     Json{{"pushNotiConfigs", {{{"type", "2"}, {"pushOff", 1}}}}});
         },
         [](T& t, const Json&) {
             // After the restart, forwarding must read as active with that number. Switching off a
             // second type must push a config carrying both types, which shows the first one was
             // kept.
             auto david = t.signedIn("david.kim");
             const Json forwarding = TestClient::json(david->call(kGetForwardingCode, std::string()));
             EXPECT_EQ(forwarding["act"], 1);
             EXPECT_EQ(forwarding["tel"], "010-1234-5678");
             ASSERT_EQ(
                 david->call(kPushConfigCode, Json{{"pushNotiConfigs", {{{"type", "3"}, {"pushOff", 1}}}}})
                     .resultCode,
                 "svok");
             const auto pushed = david->push(kPushConfigPush);
             ASSERT_TRUE(pushed);
             EXPECT_EQ(TestClient::json(*pushed)["pushNotiConfigs"].size(), 2u);
         }},
        {"a changed password",
         [](T& t, Json&) {
             // Changes the password, sending the current one as prePwd.
             t.answerAs("gaeun.ha", kSetPasswordCode,
                        Json{{"loginId", "gaeun.ha"}, {"prePwd", T::kPassword}, {"pwd", "new-pass-1!"}});
         },
         [](T& t, const Json&) {
             // After the restart the new password must sign in, and the old one must fail with
             // sve1.
             EXPECT_EQ(t.connect()->login("gaeun.ha", "new-pass-1!").resultCode, "svok");
             EXPECT_EQ(t.connect()->login("gaeun.ha", T::kPassword).resultCode, "sve1");
         }},
        {"the own profile's values and presence",
         [](T& t, Json&) {
             // Sets the biz field through the my-info request, which also carries the current
             // password, then sets the presence to 11.
             t.answerAs("chanwoo.bae", kMyInfoCode,
                        Json{{"loginId", "chanwoo.bae"}, {"pwd", T::kPassword}, {"biz", "영업 1팀"}});
             t.answerAs("chanwoo.bae", kSetMyStatusCode, Json{{"uID", "chanwoo.bae"}, {"sta", 11}});
         },
         [](T& t, const Json&) {
             // The values are read back by a different member after the restart.
             const Json detail = t.answerAs("sunghoon.heo", kUserDetailCode, Json{{"uID", "chanwoo.bae"}});
             EXPECT_EQ(detail["biz"], "영업 1팀");
             // The presence kept is the one chanwoo left with: signed out.
             EXPECT_EQ(detail["sta"], 13);
         }},
        {"a transferred file",
         [](T& t, Json& noted) {
             // Uploads a small file in a single chunk. Begin declares its size, the chunk sends
             // the Base64 data at offset 0, and end gives the SHA-256 hex. The uniqueFileName from
             // the end answer is noted for the download.
             auto client = t.signedIn("sunghoon.heo");
             const std::string bytes = "kept across a restart";
             const WireFrame begun =
                 client->call(FrameworkCommand::kUploadBegin, Json{{"dest", 5},
                                                                   {"msgId", ""},
                                                                   {"fileId", ""},
                                                                   {"fileName", "kept.txt"},
                                                                   {"fileSize", bytes.size()}});
             const std::string id = TestClient::json(begun)["transferId"];
             client->call(FrameworkCommand::kUploadChunk,
                          Json{{"transferId", id}, {"offset", 0}, {"data", ui::Base64::encode(bytes)}});
             noted = TestClient::json(
                 client->call(FrameworkCommand::kUploadEnd,
                              Json{{"transferId", id},
                                   {"sha256", communication_detail::sha256Hex(bytes)}}))["uniqueFileName"];
         },
         [](T& t, const Json& noted) {
             // Downloads by that unique name from offset 0 with length 1024, more than the bytes
             // sent. The decoded data must be exactly the original text.
             const Json got = t.answerAs("sunghoon.heo", FrameworkCommand::kDownload,
                                         Json{{"dest", 5},
                                              {"msgId", ""},
                                              {"fileId", ""},
                                              {"fileName", noted},
                                              {"offset", 0},
                                              {"length", 1024}});
             EXPECT_EQ(ui::Base64::decode(got["data"].get<std::string>()), "kept across a restart");
         }},
        {"bookmarks and memos",
         [](T& t, Json& noted) {
             // Bookmarks and memos are both kept as raw answer bodies and compared byte for byte
             // after the restart.
             noted = {{"bookmarks", t.askAs("jiwoo.han", kBookmarksCode, std::string()).body},
                      {"memos", t.askAs("jiwoo.han", kMemosCode, Json{{"currentCount", "0"}}).body}};
         },
         [](T& t, const Json& noted) {
             EXPECT_EQ(t.askAs("jiwoo.han", kBookmarksCode, std::string()).body, noted["bookmarks"]);
             EXPECT_EQ(t.askAs("jiwoo.han", kMemosCode, Json{{"currentCount", "0"}}).body, noted["memos"]);
         }},
        {"useful sentences an administrator set",
         [](T& t, Json&) { EXPECT_EQ(t.operators().command("sentence k1 첫 문장").rfind("ok", 0), 0u); },
         [](T& t, const Json&) {
             // After the restart a member signs in, then a second sentence is added. The pushed
             // sentence list must hold both, so the first sentence outlived the restart.
             auto listener = t.signedIn("minjun.choi");
             t.operators().command("sentence k2 둘째 문장");
             const auto pushed = listener->push(kSentencesPush);
             ASSERT_TRUE(pushed);
             EXPECT_NE(pushed->body.find("첫 문장"), std::string::npos);
             EXPECT_NE(pushed->body.find("둘째 문장"), std::string::npos);
         }},
    };
}

// Runs one step of a row; a row that throws fails alone.
void step(const KindCase& c, const std::function<void()>& action) {
    // The row's kind labels every failure inside, including the one added for an exception, so the
    // report names the row. An ASSERT inside a row returns only from that row's lambda.
    SCOPED_TRACE(c.kind);
    try {
        action();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

TEST_F(PersistenceTest, ARestartKeepsEveryKindOfState) {
    const auto cases = kindCases();
    // One noted slot per row, filled by its change and read by its check. The restart sits between
    // the two passes.
    std::vector<Json> noted(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        step(cases[i], [&] { cases[i].change(*this, noted[i]); });
    restart();
    for (std::size_t i = 0; i < cases.size(); ++i)
        step(cases[i], [&] { cases[i].check(*this, noted[i]); });
}

TEST_F(PersistenceTest, TheSeedFillsANewFolderOnlyAndResetStartsFromItAgain) {
    // The time ca.pem was last written is kept to show that a reset leaves that file untouched.
    const auto authority = fs::last_write_time(root_ / "state" / "ca.pem");
    const Json newest{{"roomId", "R000004"}, {"direction", 0}};
    // First the sequence of the seed's newest message in this room, then a new message whose
    // sequence should become the newest.
    const int seeded = answerAs("jiwoo.han", kMessagesCode, newest)["chatList"][0]["chatSequence"];
    const Json sent{{"roomId", "R000004"}, {"chatType", 1}, {"chatContent", "남아 있어야 함"}};
    const int sequence = answerAs("jiwoo.han", kSendCode, sent)["chatSequence"];

    // Another seed does not replace the world of a folder that has one.
    startServer([](DevServer::Options& o) { o.seedFile = "/nonexistent/seed.json"; });
    // With a seed path that does not exist, the server still starts, and the message sent before
    // is still the newest. The stored world was therefore kept.
    const auto before = answerAs("jiwoo.han", kMessagesCode, newest);
    EXPECT_EQ(before["chatList"][0]["chatSequence"], sequence);

    // The seed's newest is the newest again (the message went with the day's date line, if any).
    startServer([](DevServer::Options& o) { o.reset = true; });
    const auto after = answerAs("jiwoo.han", kMessagesCode, newest);
    // After the reset, the newest sequence is the seeded one again.
    EXPECT_EQ(after["chatList"][0]["chatSequence"], seeded);
    // The reset must not have rewritten ca.pem.
    EXPECT_EQ(fs::last_write_time(root_ / "state" / "ca.pem"), authority);
}

TEST_F(PersistenceTest, AFolderInUseOrOfAnotherVersionIsRefused) {
    // A second server on the same state folder must fail to start while the fixture's server still
    // runs.
    DevServer::Options options;
    options.port = 0;
    options.stateDir = root_ / "state";
    options.log = false;
    DevServer second(options);
    EXPECT_THROW(second.start(), std::runtime_error);

    // With the first server gone, the store's user_version is set to 99. The second server must
    // now refuse the folder for its version. The Store is closed by its scope before the start.
    server_.reset();
    {
        devserver::Store store(DevServer::storeFile(root_ / "state"));
        store.run("PRAGMA user_version = 99");
    }
    EXPECT_THROW(second.start(), std::runtime_error);
}

// A folder of an earlier version keeps its world: the sent message is still there and the session
// kept before resumes.
TEST_F(PersistenceTest, AFolderOfAnEarlierVersionIsUpgradedInPlace) {
    // What each version added, newest first: version N lacks the first 4 - N of them.
    const char* const added[] = {"ALTER TABLE sessions DROP COLUMN previous_hash", "DROP TABLE note_files",
                                 "ALTER TABLE members DROP COLUMN main_post"};
    // Each pass starts from the seed, sends a message and logs in to keep a session, then stops
    // the server and rolls the schema back. Version 3 runs only the first statement; version 1
    // runs all three, then sets user_version.
    for (int version = 3; version >= 1; --version) {
        SCOPED_TRACE("version " + std::to_string(version));
        startServer([](DevServer::Options& o) { o.reset = true; });
        answerAs("jiwoo.han", kSendCode,
                 Json{{"roomId", "R000004"}, {"chatType", 1}, {"chatContent", "before"}});
        Json resume{{"loginId", "yuna.jung"}, {"userId", "yuna.jung"}, {"mobileGuid", "yuna-phone"}};
        const WireFrame in =
            connect()->call(FrameworkCommand::kLogin,
                            Json{{"loginId", "yuna.jung"}, {"pwd", kPassword}, {"mobileGuid", "yuna-phone"}});
        ASSERT_EQ(in.resultCode, "svok");
        resume["aesPw1"] = TestClient::json(in)["sessionId"];
        // The server is dropped first, so the store is changed while no server holds the folder.
        server_.reset();
        {
            devserver::Store store(DevServer::storeFile(root_ / "state"));
            for (int i = 0; i < 4 - version; ++i)
                store.run(added[i]);
            store.run("PRAGMA user_version = " + std::to_string(version));
        }
        // The restart has to upgrade the older schema while keeping both the sent message and the
        // stored session.
        startServer({});
        const auto after =
            answerAs("jiwoo.han", kMessagesCode, Json{{"roomId", "R000004"}, {"direction", 0}});
        const auto& list = after["chatList"];
        EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const Json& c) {
            return c["chatContent"] == "before";
        })) << list.dump();
        EXPECT_EQ(connect()->call(FrameworkCommand::kCheckReLogin, resume).resultCode, "svok");
    }
}

// A killed server closes no connection: the store keeps the session and the presence a post had then.
// After the restart nobody is online until they come back; a seeded presence of a post that has no
// session stays as it is.
TEST_F(PersistenceTest, AfterARestartAPostThatDoesNotComeBackIsSignedOutForItsColleagues) {
    // One post: whether it logs in and so gets a stored session, the presence written into the
    // store while the server is down, and the presence a colleague must see.
    struct Case {
        const char* post;
        bool signedIn;
        int kept;  // when the server went away
        int seen;  // by a colleague after the restart
    };
    const Case cases[] = {
        {"taeyang.lim", true, 1, 13},
        {"sangmin.hong", true, 11, 13},  // a presence the person chose
        {"haeun.seo", false, 1, 1},
    };
    // Only posts marked signedIn log in, which leaves them a stored session.
    for (const auto& c : cases) {
        if (c.signedIn) {
            ASSERT_EQ(connect()->login(c.post, kPassword).resultCode, "svok");
        }
    }
    // With the server gone, each post's stored status is overwritten with its kept value. This
    // stands for the presence it had when the server went away.
    server_.reset();
    {
        devserver::Store store(DevServer::storeFile(root_ / "state"));
        for (const auto& c : cases)
            store.run("UPDATE members SET status = ? WHERE user_id = ?", c.kept, c.post);
    }
    restart();
    auto colleague = signedIn("jiwoo.han");
    // Posts with a session must read 13 whatever was kept, even the chosen 11. The post without a
    // session keeps its stored 1.
    for (const auto& c : cases)
        EXPECT_EQ(TestClient::json(colleague->call(kUserDetailCode, Json{{"uID", c.post}}))["sta"], c.seen)
            << c.post;

    // Coming back turns the post online for the others.
    auto back = signedIn("taeyang.lim");
    // Signing in again brings that post to 1 in the colleague's view.
    EXPECT_EQ(TestClient::json(colleague->call(kUserDetailCode, Json{{"uID", "taeyang.lim"}}))["sta"], 1);
}

// A member who was signed out meets it all at the next sign-in.
TEST_F(PersistenceTest, WhatHappensWhileAMemberIsAwayReachesThemAtTheirNextSignIn) {
    // While the recipient is signed out, the sender makes a room and sends two messages, adds the
    // recipient to a seeded room, posts one message there, opens an auto-invite room and sends a
    // note.
    auto jaehyun = signedIn("jaehyun.shin");
    const std::string room = TestClient::json(
        jaehyun->call(kNewRoomCode, Json{{"chatterList", {"nari.yoo", "kyungho.ko"}}}))["roomId"];
    for (const char* text : {"하나", "둘"})
        jaehyun->call(kSendCode, Json{{"roomId", room}, {"chatType", 1}, {"chatContent", text}});
    // Invited into a room with a history: only what comes after counts as new.
    ASSERT_EQ(
        jaehyun->call(0x09000009, Json{{"roomId", "R000002"}, {"chatterList", {"nari.yoo"}}}).resultCode,
        "svok");
    jaehyun->call(kSendCode, Json{{"roomId", "R000002"}, {"chatType", 1}, {"chatContent", "환영합니다"}});
    const std::string asking = TestClient::json(jaehyun->call(
        kNewRoomCode,
        Json{{"chatterList", Json::array()}, {"autoInviteChatterList", {"nari.yoo"}}}))["roomId"];
    const Json note = TestClient::json(jaehyun->call(
        kSendNoteCode, Json{{"rcvID", "nari.yoo"}, {"msgText", "없을 때"}, {"msgContent", "없을 때"}}));

    // At sign-in the invitation must be pushed. The new room must count its 2 messages as new, and
    // the seeded room only the 1 sent after the addition. The note must be first in the inbox.
    auto nari = signedIn("nari.yoo");
    const auto invitation = nari->push(kInvitationPush);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(TestClient::json(*invitation)["roomId"], asking);
    const Json rooms = TestClient::json(nari->call(kRoomListCode, Json{{"requestCount", 50}}));
    EXPECT_EQ(roomIn(rooms, room)["newChatCount"], 2);
    EXPECT_EQ(roomIn(rooms, "R000002")["newChatCount"], 1);
    const Json inbox = TestClient::json(nari->call(kNoteListCode, kAllNotes));
    EXPECT_EQ(inbox["messages"][0]["messageId"], note["msgID"]);
}

// A program that comes back after a restart resumes its session: the post, last seen leaving, is
// online again for the others; a presence the person chose survives a resume.
TEST_F(PersistenceTest, AResumedPostIsOnlineForTheOthersUnlessThePersonChoseAPresence) {
    using Heard = std::pair<std::string, int>;
    // Waits for the next presence push. When none arrives it returns ("(none)", -1), so the
    // comparison fails with readable values instead of reading an empty result.
    auto nextPresence = [](TestClient& watcher) -> Heard {
        const auto push = watcher.push(0x08000006);
        if (!push)
            return {"(none)", -1};
        const Json body = TestClient::json(*push);
        return {body.value("uID", ""), body.value("sta", -1)};
    };
    // Resumes the member's session on a new connection. It returns that connection, which stays
    // open while held, together with the parsed answer.
    auto resume = [this](const Json& session) {
        auto client = connect();
        const WireFrame answer =
            client->call(FrameworkCommand::kCheckReLogin, Json{{"loginId", "hyunwoo.kang"},
                                                               {"userId", "hyunwoo.kang"},
                                                               {"aesPw1", session},
                                                               {"mobileGuid", "hw-1"}});
        EXPECT_EQ(answer.resultCode, "svok") << answer.body;
        return std::make_pair(std::move(client), TestClient::json(answer));
    };
    auto watcher = signedIn("jiwoo.han");
    Json session;
    {
        const WireFrame in =
            connect()->call(FrameworkCommand::kLogin,
                            Json{{"loginId", "hyunwoo.kang"}, {"pwd", kPassword}, {"mobileGuid", "hw-1"}});
        ASSERT_EQ(in.resultCode, "svok");
        session = TestClient::json(in)["sessionId"];
    }  // the connection ends: signed out
    // The watcher first hears the login at 1, then 13 once the connection has closed.
    EXPECT_EQ(nextPresence(*watcher), Heard("hyunwoo.kang", 1));
    ASSERT_EQ(nextPresence(*watcher), Heard("hyunwoo.kang", 13));

    restart();
    // The watcher's old connection does not outlive the restart, so it signs in again to hear
    // pushes.
    watcher = signedIn("jiwoo.han");
    auto presence = [&] {
        return TestClient::json(watcher->call(kUserDetailCode, Json{{"uID", "hyunwoo.kang"}}))["sta"];
    };
    // The resume answer, the next push and the detail must all show 1. The 13 stored on leaving is
    // not kept after a resume.
    auto [hyunwoo, answer] = resume(session);
    EXPECT_EQ(answer["status"], 1);
    EXPECT_EQ(nextPresence(*watcher), Heard("hyunwoo.kang", 1));
    EXPECT_EQ(presence(), 1);

    // In a meeting, then resumed on a new connection before the server saw the old one go.
    ASSERT_EQ(hyunwoo->call(kSetMyStatusCode, Json{{"uID", "hyunwoo.kang"}, {"sta", 11}}).resultCode, "svok");
    ASSERT_EQ(nextPresence(*watcher), Heard("hyunwoo.kang", 11));
    // Resumes again with the session id from the previous answer while the first resumed
    // connection is still held. The chosen 11 must stay in both the answer and the detail.
    auto [again, answerAgain] = resume(answer["sessionId"]);
    EXPECT_EQ(answerAgain["status"], 11);
    EXPECT_EQ(presence(), 11);
}

}  // namespace
