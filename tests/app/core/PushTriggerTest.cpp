// The pushes that only an operator, the phone system or another member's act cause, from the
// development server in-process to the signed-in application's listeners.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "AppDelegateFixture.h"
#include "core/API.h"
#include "core/APNSData.h"
#include "core/AppFunc.h"
#include "core/PushNotiPresenter.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ShortMessageCallModels.h"
#include "platform/foundation/Log.h"
#include "platform/services/ServiceLog.h"
#include "tools/devserver/OperatorService.h"

// The wire client of the server's own tests, for another member signed in beside the application.
#include "tests/tools/devserver/TestClient.cpp"

namespace {

using appdelegatetest::AppDelegateTest;
using devserver::OperatorService;
using testing::HasSubstr;

// Keeps every banner payload passed to show, in call order, the same way as in the listener tests.
class TriggerBannerRecorder : public PushNotiPresenter {
  public:
    void show(const std::shared_ptr<APNSData>& apns) override { shown.push_back(apns); }
    std::vector<std::shared_ptr<APNSData>> shown;
};

// Starts the application against the in-process server, signs in as the user and collects log
// lines and two kinds of posted notifications for each test.
class PushTriggerTest : public AppDelegateTest {
  public:
    void SetUp() override {
        AppDelegateTest::SetUp();
        // The sink appends to logLines under logMutex, and readers take the same lock, so a line
        // logged while a test reads cannot corrupt the list.
        ui::Log::setSink([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        });
        // Observers are added before launch so a push that arrives right after sign-in is not
        // missed.
        for (const char* name : {"NewMessage", "NotifyMissedCall"})
            ui::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const ui::Notification& n) { posted.push_back(n); });
        launch();
        ASSERT_EQ(signIn("jiwoo.han"), "success");
        // Signed in with its listeners: the presence it sends last is answered.
        ASSERT_TRUE(waitFor([&] { return !channel->byKey("setMyStatus").empty(); }));
        PushNotiPresenter::setCurrent(banner);
        ui::ServiceLog::clear();
    }
    void TearDown() override {
        // The framework's listeners are process-wide: a later case must not hear this one's.
        if (app && app->dataManager)
            CommHandler::resetTcpRequestWithReceiver(app->dataManager);
        PushNotiPresenter::setCurrent(nullptr);
        ui::NotificationCenter::defaultCenter().removeObserver(this);
        ui::Log::setSink({});
        AppDelegateTest::TearDown();
    }

    OperatorService& operators() { return server->operators(); }
    // Opens a second wire connection to the same server and signs it in. A failed login is
    // reported but the client is still returned.
    std::unique_ptr<TestClient> other(const std::string& loginId) {
        auto client = std::make_unique<TestClient>(server->port(), server->trustAnchorPath());
        EXPECT_EQ(client->login(loginId, password).resultCode, "svok");
        return client;
    }

    // Returns a copy, so callers can iterate without holding the lock.
    std::vector<std::string> lines() {
        std::lock_guard lock(logMutex);
        return logLines;
    }
    // The JSON objects the application logged that hold the key, in order.
    std::vector<nlohmann::json> loggedWith(const std::string& key) {
        std::vector<nlohmann::json> found;
        for (const auto& line : lines()) {
            // Parsing without exceptions turns non-JSON lines into a discarded value, which the
            // object check skips.
            auto value = nlohmann::json::parse(line, nullptr, false);
            if (value.is_object() && value.contains(key))
                found.push_back(std::move(value));
        }
        return found;
    }
    // The counters' pushes of one name, in order.
    std::vector<int> counter(const std::string& name) {
        // An item without a "cnt" field counts as -1, and items with other names are skipped.
        std::vector<int> counts;
        for (const auto& pushed : loggedWith("countItems"))
            for (const auto& item : pushed["countItems"])
                if (item.value("name", "") == name)
                    counts.push_back(item.value("cnt", -1));
        return counts;
    }
    // True if any log line contains the fragment anywhere.
    bool logged(const std::string& fragment) {
        for (const auto& line : lines())
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    std::vector<ui::NotificationRequest> local() const {
        return ui::UserNotificationCenter::current().pendingNotificationRequests();
    }

    std::shared_ptr<TriggerBannerRecorder> banner = std::make_shared<TriggerBannerRecorder>();
    std::vector<ui::Notification> posted;
    // Guards logLines, which the sink writes and lines() reads.
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

// One missed call from a caller who is either a member id or a phone number. absenceSwitch is set
// before the call, and banner says whether a banner is expected.
struct MissedCallCase {
    const char* caller;
    bool absenceSwitch;
    const char* name;  // sNM, "" when the caller is no member
    const char* tel;
    bool banner;
};

// Runs the missed-call check once for each row of the table below.
class MissedCallTest : public PushTriggerTest, public testing::WithParamInterface<MissedCallCase> {};

// The phone system's missed call is posted with the callee's data. It is shown as a banner only
// when the absence switch is on, and it raises the missed-call counter.
TEST_P(MissedCallTest, ThePhoneSystemsMissedCallIsPostedBannerOnlyWithBothSwitchesAndCounted) {
    const auto& c = GetParam();
    AppFunc::setIPPAbsenceNoti(c.absenceSwitch);
    AppFunc::setNotiVibration(true);
    // The operator reports how many connections it told, and the application's is the only one.
    EXPECT_EQ(operators().missedCall("jiwoo.han", c.caller), 1u);
    // Both the posted notification and the counter push must arrive before anything is checked,
    // since they come separately.
    ASSERT_TRUE(waitFor([&] { return !posted.empty() && !counter("missedCall").empty(); }));

    ASSERT_EQ(posted[0].name, "NotifyMissedCall");
    auto call = std::static_pointer_cast<RP_NotifyMissedCall_R>(posted[0].object);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->sNM().value_or(""), c.name);
    EXPECT_EQ(call->sTel(), c.tel);
    EXPECT_EQ(call->pID(), "jiwoo.han");
    EXPECT_EQ(call->pNM(), "한지우");
    // Vibration is on in every case, so the banner depends only on the absence switch.
    ASSERT_EQ(banner->shown.size(), c.banner ? 1u : 0u);
    if (c.banner) {
        EXPECT_EQ(banner->shown[0]->argKey, "RP3");
        EXPECT_EQ(banner->shown[0]->message, std::string("Missed call: ") + c.name + " " + c.tel);
        const auto sounds = ui::ServiceLog::entries("sound");
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back().action, "vibrate");
    } else {
        EXPECT_TRUE(ui::ServiceLog::entries("sound").empty());
    }
    EXPECT_TRUE(local().empty());
    // The first missed call sets the counter to 1, and the second below makes it 2.
    EXPECT_EQ(counter("missedCall"), std::vector<int>{1});

    // A second missed call counts on.
    operators().missedCall("jiwoo.han", "02-777-0000");
    // Waiting for a second counter push keeps the check on back() from reading the old value.
    ASSERT_TRUE(waitFor([&] { return counter("missedCall").size() == 2; }));
    EXPECT_EQ(counter("missedCall").back(), 2);
}

// A member caller gives a name and that member's number. A plain phone number gives an empty name
// with the number as given.
INSTANTIATE_TEST_SUITE_P(Table, MissedCallTest,
                         testing::Values(MissedCallCase{"minsu.kim", true, "김민수", "1010", true},
                                         MissedCallCase{"minsu.kim", false, "김민수", "1010", false},
                                         MissedCallCase{"010-1234-5678", true, "", "010-1234-5678", true}));

// One operator change: the trigger makes it and returns the number of connections told, and the
// logged check reports whether the application's log already shows it.
struct SettingCase {
    const char* name;
    std::function<std::size_t(OperatorService&)> trigger;
    // What the application wrote to its console for it, once it is there.
    std::function<bool(PushTriggerTest&)> logged;
};

// Runs the operator setting check once for each row of the table below.
class ServerSettingTest : public PushTriggerTest, public testing::WithParamInterface<SettingCase> {};

// Every setting push goes to one connection, and the listener only writes it to the log.
TEST_P(ServerSettingTest, AnAdministratorsChangeReachesTheListenerWhichOnlyLogsIt) {
    const auto& c = GetParam();
    EXPECT_EQ(c.trigger(operators()), 1u);
    // waitFor keeps calling the case's log check until it passes.
    ASSERT_TRUE(waitFor([&] { return c.logged(*this); })) << c.name;
    // Only logged: nothing posted, shown or notified.
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(banner->shown.empty());
    EXPECT_TRUE(local().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerSettingTest,
    testing::Values(SettingCase{"attachment limits",
                                [](OperatorService& op) {
                                    // The fields come back in the logged XML under the names dTY,
                                    // msgSize, msgCnt and chatSize.
                                    return op.setAttachmentLimits({1, "10M", 5, "20M"});
                                },
                                [](PushTriggerTest& t) {
                                    return t.logged(
                                        "<fconf><dTY>1</dTY><msgSize>10M</msgSize><msgCnt>5</msgCnt>"
                                        "<chatSize>20M</chatSize></fconf>");
                                }},
                    SettingCase{"useful sentences",
                                [](OperatorService& op) {
                                    return op.setUsefulSentences(
                                        {{"1", "회의 중입니다", 1, 0}, {"2", "곧 연락드리겠습니다", 0, 2}});
                                },
                                [](PushTriggerTest& t) {
                                    // The logged count is 2, and entries appear with their words
                                    // and keys.
                                    return t.logged("sentences not nil 2") &&
                                           t.logged("<kWord>회의 중입니다</kWord>") &&
                                           t.logged("<hKey>2</hKey>");
                                }},
                    SettingCase{"no useful sentences",
                                [](OperatorService& op) { return op.setUsefulSentences({}); },
                                [](PushTriggerTest& t) { return t.logged("sentences not nil 0"); }},
                    SettingCase{"alias of a buddy",
                                [](OperatorService& op) { return op.setAlias("minsu.kim", "민수 매니저"); },
                                [](PushTriggerTest& t) {
                                    const auto aliases = t.loggedWith("users");
                                    // Exactly one alias push is logged, with the member id and the
                                    // new alias.
                                    return aliases.size() == 1 &&
                                           aliases[0]["users"][0]["uID"] == "minsu.kim" &&
                                           aliases[0]["users"][0]["alias"] == "민수 매니저";
                                }}),
    [](const auto& info) {
        // Spaces in case names become underscores, because gtest parameter names may hold only
        // letters, digits and underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// An alias is pushed only to members who have that member as a buddy. The second, empty alias is
// the only one the application logs.
TEST_F(PushTriggerTest, AnAliasReachesOnlyThoseWhoKeepTheMemberAsABuddy) {
    // gaeun.ha is a buddy of soyeon.kwon's, not of the application's user.
    auto soyeon = other("soyeon.kwon");
    EXPECT_EQ(operators().setAlias("gaeun.ha", "가은"), 1u);
    // The other client receives the first alias directly on its own connection.
    auto pushed = soyeon->push(OperatorService::kNotifyBuddyAlias);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(TestClient::json(*pushed)["users"][0]["alias"], "가은");

    // An empty alias is still pushed, and it arrives as an empty string.
    EXPECT_EQ(operators().setAlias("minsu.kim", ""), 1u);
    ASSERT_TRUE(waitFor([&] { return !loggedWith("users").empty(); }));
    const auto aliases = loggedWith("users");
    // Exactly one entry shows that the first alias never reached the application.
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(aliases[0]["users"][0]["uID"], "minsu.kim");
    EXPECT_EQ(aliases[0]["users"][0]["alias"], "");
}

// Each chat from the other member raises the unread counter by one, and reading to the end lowers
// it.
TEST_F(PushTriggerTest, AnotherMembersChatsRaiseTheUnreadCounterAndReadingLowersIt) {
    auto soyeon = other("soyeon.kwon");
    // Sends a chat into the shared room from the other connection and returns the sequence the
    // server gave it, or 0 if there is none.
    const auto send = [&](const char* text) {
        const auto answer = soyeon->call(
            0x09000006, entity::Json{{"roomId", "R000004"}, {"chatType", 1}, {"chatContent", text}});
        EXPECT_EQ(answer.resultCode, "svok");
        return TestClient::json(answer).value("chatSequence", 0);
    };
    send("첫 번째");
    ASSERT_TRUE(waitFor([&] { return counter("unreadChat").size() == 1; }));
    const int first = counter("unreadChat")[0];
    // The first count also includes what was already unread, so only a lower bound is checked.
    EXPECT_GE(first, 1);
    const int last = send("두 번째");
    ASSERT_TRUE(waitFor([&] { return counter("unreadChat").size() == 2; }));
    // One more chat adds exactly one to the count.
    EXPECT_EQ(counter("unreadChat")[1], first + 1);
    // The chats themselves reached the room list.
    ASSERT_TRUE(waitFor([&] {
        const auto& rooms = app->dataManager->chatRoomList;
        return rooms && std::any_of(rooms->begin(), rooms->end(), [&](const auto& r) {
                   return r->roomId() == "R000004" && r->lastChatSequence() == last;
               });
    }));

    // Reading the room to its end takes both new chats and what was unread there off the count.
    std::make_shared<API>()->readChat("R000004", last, [](const std::shared_ptr<Model>&) {});
    // Reading up to the last sequence makes the server push a third count.
    ASSERT_TRUE(waitFor([&] { return counter("unreadChat").size() == 3; }));
    // The two new chats come off, along with anything older: if first is 3, the second push is 4
    // and the third is at most 2.
    EXPECT_LE(counter("unreadChat")[2], first - 1);
}

// A note sent by the other member is posted as a type 2 item and raises a local notification with
// the note's id.
TEST_F(PushTriggerTest, ANoteFromAnotherMemberIsAnnouncedAndNotified) {
    auto soyeon = other("soyeon.kwon");
    const auto answer = soyeon->call(
        0x05000001, entity::Json{{"rcvID", "jiwoo.han"}, {"msgCls", 1}, {"msgText", "분기 보고\n본문"}});
    ASSERT_EQ(answer.resultCode, "svok") << answer.body;
    ASSERT_TRUE(waitFor([&] { return !posted.empty(); }));
    ASSERT_EQ(posted[0].name, "NewMessage");
    auto item = std::static_pointer_cast<RP_GetMessageListItem_R>(posted[0].object);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->messageType(), 2);
    // The title is the note text before its first line break.
    EXPECT_EQ(item->title(), "분기 보고");
    EXPECT_EQ(item->senderName(), "권소연");
    ASSERT_EQ(local().size(), 1u);
    EXPECT_EQ(local()[0].identifier, "message");
    EXPECT_EQ(local()[0].content.body, "New note: 분기 보고");
    // The notification carries the same id that the server returned to the sender.
    EXPECT_EQ(local()[0].content.userInfo.at("msgId").asInt64(),
              TestClient::json(answer).value("msgID", std::int64_t{0}));
}

// Each command line is checked against the start of its reply. An empty expected reply matches any
// reply.
TEST_F(PushTriggerTest, OperatorCommandLinesActOrSayWhatIsWrong) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missed-call jiwoo.han 02-555-1234", "ok: 1 connection told"},
        {"missed-call jiwoo.han minsu.kim", "ok: 1 connection told"},
        {"missed-call gaeun.ha minsu.kim", "ok: 0 connections told"},
        {"missed-call nobody 1234", "error: no member nobody"},
        {"missed-call jiwoo.han 12;rm", "error: the caller is neither a member nor a phone number"},
        {"missed-call jiwoo.han", "error: not a command"},
        {"attachment-limits 2 10 5M 30M", "ok: 1 connection told"},
        {"attachment-limits two 10 5M 30M", "error: DTY is not a whole number"},
        {"sentence 1 잠시 자리를 비웠습니다", "ok: 1 connection told"},
        {"sentence 2 회의 중", "ok: 1 connection told"},
        {"sentence 1", "ok: 1 connection told"},
        {"alias minsu.kim 민수 선배", "ok: 1 connection told"},
        {"alias minsu.kim a\tb", "error: the alias holds control characters"},
        {"alias nobody x", "error: no member nobody"},
        {"reboot", "error: not a command"},
        {"", ""},
    };
    // Only the first reply.size() characters are compared, so replies may say more after the
    // expected start.
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(operators().command(line).substr(0, reply.size()), reply) << line;
    EXPECT_THAT(OperatorService::help(), HasSubstr("missed-call CALLEE CALLER"));

    // The sentence commands kept a list: 1 added, 2 added, 1 removed.
    const auto sentenceCounts = [&] {
        std::vector<std::string> counts;
        for (const auto& line : lines())
            if (line.rfind("sentences not nil", 0) == 0)
                counts.push_back(line);
        return counts;
    };
    // The three sentence commands each push the full list, so three count lines are awaited.
    ASSERT_TRUE(waitFor([&] { return sentenceCounts().size() == 3; })) << testing::PrintToString(lines());
    EXPECT_EQ(sentenceCounts(), (std::vector<std::string>{"sentences not nil 1", "sentences not nil 2",
                                                          "sentences not nil 1"}));
    EXPECT_TRUE(logged("<kWord>회의 중</kWord>"));
    ASSERT_TRUE(waitFor([&] { return !loggedWith("users").empty(); }));
    EXPECT_EQ(loggedWith("users")[0]["users"][0]["alias"], "민수 선배");

    // After the server stops, the direct call throws and the command line reports that the server
    // is not running.
    server->stop();
    EXPECT_THROW(operators().missedCall("jiwoo.han", "1234"), std::logic_error);
    EXPECT_THAT(operators().command("missed-call jiwoo.han 1234"), HasSubstr("not running"));
}

// Signing out must leave the user cache empty after one user has been added.
TEST_F(PushTriggerTest, SignOutEmptiesTheUserCache) {
    auto user = std::make_shared<RP_DptUser_R>();
    user->setUID("minsu.kim");
    app->dataManager->addUserData(entity::ModelList<RP_DptUser_R>{user});
    ASSERT_EQ(app->dataManager->userDataList->size(), 1u);
    app->onLogout();
    EXPECT_TRUE(app->dataManager->userDataList->empty());
}

}  // namespace
