/*
 * Tests LoginManager's sign-in flows over CommHandler's TLS session against the fixture's test
 * server. The server answers each command code from a table that answerWith fills, where an empty
 * result means no reply. The Screen and App delegates write their callbacks into one shared events
 * list, which tests wait on with waitForEvents, and lastBody decodes the JSON the client sent.
 * ResumeTest adds a signed-in session on an additional post, the connection check and an observer
 * of the reconnecting notification, then stops the server and restarts it on the same port.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Stands in for the secure keypad: its "cipher" is the password behind a prefix.
class PrefixCipher : public PasswordCipher {
  public:
    // Any text without the 7-character prefix "cipher:" gives nullopt; "cipher:s3cret!" gives
    // "s3cret!".
    std::optional<std::string> decrypt(std::string_view cipher) const override {
        if (cipher.substr(0, 7) != "cipher:")
            return std::nullopt;
        return std::string(cipher.substr(7));
    }
};

class Screen : public LoginScreenDelegate {
  public:
    // Keeps a reference to the fixture's events, so that list must outlive this object.
    explicit Screen(std::vector<std::string>& log) : events(log) {}
    void onLoginSuccess() override { events.push_back("screen onLoginSuccess"); }
    void onCheckLoginSuccess() override { events.push_back("screen onCheckLoginSuccess"); }
    // The user ids are joined with commas, and a missing id shows as "?".
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) override {
        std::string ids;
        for (const auto& p : positions)
            ids += (ids.empty() ? "" : ",") + p->userId().value_or("?");
        events.push_back("screen onLoginPosition " + ids);
    }
    void onLoginFailed(const std::optional<std::string>& message,
                       const std::optional<std::string>& code) override {
        events.push_back("screen onLoginFailed " + message.value_or("-") + " " + code.value_or("-"));
    }
    void onLoginFailedFromChangedPwd() override { events.push_back("screen onLoginFailedFromChangedPwd"); }
    void onLoginFailedWithErrorCode(std::int32_t code) override {
        events.push_back("screen onLoginFailedWithErrorCode " + std::to_string(code));
    }
    void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                   const std::optional<std::string>& code) override {
        events.push_back("screen onLoginMaintenanceWithMsg " + message.value_or("-") + " " +
                         code.value_or("-"));
    }
    std::vector<std::string>& events;
};

class App : public LoginApplicationDelegate, public TcpReceiverDelegate {
  public:
    explicit App(std::vector<std::string>& log) : events(log) {}
    // Keeps the session id current at each sign-in, so a test can check which id the application
    // would store.
    void onLogined() override {
        events.push_back("app onLogined");
        // What the application would keep for the next start.
        auto manager = CommHandler::loginManager();
        savedSessionIds.push_back(manager ? manager->lastSessionId() : std::nullopt);
    }
    void onLogout() override { events.push_back("app onLogout"); }
    void onLogoutWithAlert() override { events.push_back("app onLogoutWithAlert"); }
    void setCheckLogin() override { events.push_back("app setCheckLogin"); }
    void onShouldUpgrade(const std::optional<std::string>& url,
                         const std::optional<std::string>& version) override {
        events.push_back("app onShouldUpgrade " + url.value_or("-") + " " + version.value_or("-"));
    }
    // Called when the App itself is the receiver of a TCP request, as for checkReLogin. It logs
    // the request key, the status and the code.
    void responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& code,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey& key) override {
        events.push_back("app response " + key.asString().value_or("?") + " " + std::to_string(status) + " " +
                         code.value_or("-"));
    }
    std::vector<std::string>& events;
    std::vector<std::optional<std::string>> savedSessionIds;
};

// A complete sign-in record, used as the body of an "svok" answer.
constexpr const char* kRecord =
    R"({"userId":"kim","userName":"Kim Minji","chatMode":"1","status":1,"sessionId":"sess-1"})";

class SignInTest : public CommHandlerTest {
  protected:
    void SetUp() override {
        CommHandlerTest::SetUp();
        // Every log line is captured so a test can check that no password ever reaches the log.
        ui::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        manager = std::make_shared<LoginManager>();
        manager->setPasswordCipher(std::make_shared<PrefixCipher>());
        manager->setAppVersion("6.0.1");
        CommHandler::setLoginManager(manager);
        prepare(manager);
        // Sign-in answers by command code; everything else "svok".
        server->setHandler([this](const WireFrame& r) {
            std::lock_guard lock(mutex);
            auto it = answers.find(r.commandCode);
            if (it == answers.end())
                return std::vector<WireFrame>{WireFrame::answer(r.commandCode, r.sequence, "svok")};
            // An empty result sends nothing back, which lets a test produce a time-out.
            if (it->second.first.empty())
                return std::vector<WireFrame>{};
            return std::vector<WireFrame>{
                WireFrame::answer(r.commandCode, r.sequence, it->second.first, it->second.second)};
        });
    }
    void TearDown() override {
        ui::Log::setSink({});
        CommHandlerTest::TearDown();
    }

    // Every new LoginManager needs its delegates and command codes wired before it is used.
    void prepare(const std::shared_ptr<LoginManager>& lm) {
        lm->setLaDelegate(app);
        lm->setScrDelegate(screen);
        lm->registerCommandCodes();
    }

    void answerWith(std::uint32_t code, std::string result, std::string body = {}) {
        std::lock_guard lock(mutex);
        answers[code] = {std::move(result), std::move(body)};
    }

    // The body of the last request with this code, as JSON.
    nlohmann::json lastBody(std::uint32_t code) {
        const auto sent = server->requests();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->commandCode == code)
                return nlohmann::json::parse(it->body.empty() ? "null" : it->body);
        return nlohmann::json::value_t::discarded;
    }

    bool waitForEvents(std::size_t n) {
        return runUntil([&] { return events.size() >= n; });
    }

    // Declared before screen and app, which bind references to it during member initialisation.
    std::vector<std::string> events;
    std::vector<std::string> logLines;
    std::shared_ptr<Screen> screen = std::make_shared<Screen>(events);
    std::shared_ptr<App> app = std::make_shared<App>(events);
    std::shared_ptr<LoginManager> manager;
    std::mutex mutex;
    std::map<std::uint32_t, std::pair<std::string, std::string>> answers;
};

// Login is called before the session starts, so the login must wait and go out once the connection
// is up. The application is told before the screen.
TEST_F(SignInTest, PasswordSignInStartedBeforeTheSessionSucceeds) {
    answerWith(FrameworkCommand::kLogin, "svok", kRecord);
    manager->setInputUserId("kim");
    manager->setInputUserPw("cipher:s3cret!");
    CommHandler::login();  // as the application does it: the action first, then the session
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"app onLogined", "screen onLoginSuccess"}));

    EXPECT_TRUE(manager->isLogined());
    EXPECT_EQ(manager->getUserId(), "kim");
    EXPECT_EQ(manager->getUserName(), "Kim Minji");
    EXPECT_EQ(manager->getChatMode(), "1");
    EXPECT_EQ(manager->lastSessionId(), "sess-1");
    EXPECT_TRUE(manager->isReLoginPossible());
    // The stored input keeps the cipher text; only the frame body carries the decrypted password,
    // and no log line may contain it.
    EXPECT_EQ(manager->inputUserPw(), "cipher:s3cret!");  // the input stays the keypad's cipher

    // Inside TLS the server got the password itself, decrypted for that frame.
    const auto body = lastBody(FrameworkCommand::kLogin);
    EXPECT_EQ(body["loginId"], "kim");
    EXPECT_EQ(body["pwd"], "s3cret!");
    EXPECT_EQ(body["ver"], "6.0.1");
    EXPECT_EQ(body["logTp"], "0");
    EXPECT_EQ(body["mobileGuid"], manager->mobileGuid());
    for (const auto& line : logLines)
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    // The signed-in user is remembered across a restart, so the lock can sign in again.
    EXPECT_TRUE(LoginManager().isReLoginPossible());
}

// All cases share one connection. Each case clears the events, sets the server's answer, runs the
// action and then compares the whole list of events. A checkReLogin answer reaches the App as
// receiver rather than the screen.
TEST_F(SignInTest, ServerAnswersReachTheRightCallbacks) {
    struct Case {
        const char* name;
        std::function<void()> action;
        std::uint32_t code;
        std::string result;
        std::string body;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"wrong password",
         CommHandler::login,
         FrameworkCommand::kLogin,
         "sve1",
         R"({"msg":"wrong password"})",
         {"screen onLoginFailed wrong password sve1"}},
        {"maintenance",
         CommHandler::login,
         FrameworkCommand::kLogin,
         "sve0",
         R"({"msg":"back at 6"})",
         {"screen onLoginMaintenanceWithMsg back at 6 sve0"}},
        {"positions",
         CommHandler::login,
         FrameworkCommand::kLogin,
         "svps",
         R"({"additionalPosition":[{"userId":"kim"},{"userId":"kim2","masterUserId":"boss"}]})",
         {"screen onLoginPosition kim,kim2"}},
        {"changed password",
         CommHandler::reLogin,
         FrameworkCommand::kReLogin,
         "svpw",
         R"({"msg":"changed"})",
         {"app setCheckLogin", "screen onLoginFailedFromChangedPwd"}},
        {"upgrade",
         CommHandler::login,
         FrameworkCommand::kLogin,
         "svup",
         R"({"msg":"update","version":"7.0","updateUrl":"https://example.invalid/get"})",
         {"app onShouldUpgrade https://example.invalid/get 7.0", "screen onLoginFailed update svup"}},
        {"check login",
         CommHandler::checkLogin,
         FrameworkCommand::kCheckLogin,
         "svok",
         kRecord,
         {"app onLogined", "screen onCheckLoginSuccess"}},
        {"day login",
         CommHandler::dayLogin,
         FrameworkCommand::kDayLogin,
         "svok",
         kRecord,
         {"app onLogined", "screen onLoginSuccess"}},
        {"svok without a record",
         CommHandler::login,
         FrameworkCommand::kLogin,
         "svok",
         "[1,2]",
         {"screen onLoginFailedWithErrorCode 996"}},
        {"check re-login refused",
         CommHandler::checkReLogin,
         FrameworkCommand::kCheckReLogin,
         "sve2",
         R"({"msg":"gone"})",
         {"app response checkReLogin 990 sve2"}},
        {"check re-login accepted",
         CommHandler::checkReLogin,
         FrameworkCommand::kCheckReLogin,
         "svok",
         kRecord,
         {"app onLogined", "app response checkReLogin 0 svok"}},
    };
    connect();
    manager->setInputUserId("kim");
    manager->setInputUserPw("cipher:pw");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        answerWith(c.code, c.result, c.body);
        c.action();
        ASSERT_TRUE(waitForEvents(c.expected.size()));
        EXPECT_EQ(events, c.expected);
    }
}

// An "svps" answer lists posts and leaves the user signed out. Choosing a post and calling
// positionLogin completes the sign-in, and the third event, after the position list and the
// application's sign-in, is the screen's success.
TEST_F(SignInTest, PositionChoiceThenPositionLogin) {
    answerWith(FrameworkCommand::kLogin, "svps",
               R"({"additionalPosition":[{"userId":"kim"},{"userId":"kim2"}]})");
    answerWith(FrameworkCommand::kPositionLogin, "svok", R"({"userId":"kim2","sessionId":"s2"})");
    manager->setInputUserId("kim");
    manager->setInputUserPw("cipher:pw");
    connect();
    CommHandler::login();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_FALSE(manager->isLogined());
    manager->setSelectedUserId("kim2");
    CommHandler::positionLogin();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events[2], "screen onLoginSuccess");
    EXPECT_EQ(lastBody(FrameworkCommand::kPositionLogin), nlohmann::json::parse(R"({"userId":"kim2"})"));
    EXPECT_EQ(manager->getUserId(), "kim2");
}

// The last user id set on the first manager has to be stored, because the new manager sends it as
// loginId together with the auth type and hash, and without any password.
TEST_F(SignInTest, LockReLoginAfterARestartSendsTheRememberedIdAndTheHash) {
    manager->setLastUserId("kim");  // as left by an earlier run
    auto restarted = std::make_shared<LoginManager>();
    CommHandler::setLoginManager(restarted);
    prepare(restarted);
    restarted->setInputAuthType("1");
    restarted->setInputAuthHash("9f86d081884c7d65");
    answerWith(FrameworkCommand::kReLogin, "svok", kRecord);
    CommHandler::reLogin();
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events[1], "screen onLoginSuccess");
    const auto body = lastBody(FrameworkCommand::kReLogin);
    EXPECT_EQ(body["loginId"], "kim");
    EXPECT_EQ(body["mobileAuthType"], "1");
    EXPECT_EQ(body["mobileAuthHash"], "9f86d081884c7d65");
    EXPECT_FALSE(body.contains("pwd"));
}

// Three transport failures, each of which reaches the screen as a numeric code: 995 for a 0.3 s
// time-out, and 999 both for a reLogin cut off by disconnectTcp and for a server that is stopped.
TEST_F(SignInTest, TransportFailuresReachTheScreenAsErrorCodes) {
    // No answer: time-out.
    auto s = CommHandler::settings();
    s.requestTimeout = 0.3;
    CommHandler::setSettings(s);
    answerWith(FrameworkCommand::kLogin, "");  // swallowed
    CommHandler::login();
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"screen onLoginFailedWithErrorCode 995"});

    // Cut off by a disconnect (the application going to the background).
    events.clear();
    CommHandler::reLogin();
    CommHandler::disconnectTcp();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"screen onLoginFailedWithErrorCode 999"});

    // Server down.
    events.clear();
    server->stop();
    CommHandler::login();
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"screen onLoginFailedWithErrorCode 999"});
}

// A server push of kSessionEnded signs the user out, keeps the server's message and stops the TCP
// session.
TEST_F(SignInTest, SessionTakenOverElsewhereSignsOutWithTheServersMessage) {
    answerWith(FrameworkCommand::kLogin, "svok", kRecord);
    manager->setInputUserId("kim");
    CommHandler::login();
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(2));
    events.clear();
    server->sendToAll(WireFrame::push(FrameworkCommand::kSessionEnded, "svok",
                                      R"({"msg":"Signed out: another connection logged in."})"));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"app onLogout"});
    EXPECT_EQ(manager->lastErrorMessage(), "Signed out: another connection logged in.");
    EXPECT_FALSE(manager->isLogined());
    EXPECT_FALSE(CommHandler::isTcpStarted());
}

// The logout frame must still reach the server even though disconnectTcp follows at once.
// Afterwards, neither this manager nor a freshly built one keeps anything to sign in again with.
TEST_F(SignInTest, LogoutTellsTheServerAndForgetsTheUser) {
    answerWith(FrameworkCommand::kLogin, "svok", kRecord);
    manager->setInputUserId("kim");
    CommHandler::login();
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(2));
    manager->logout();
    CommHandler::disconnectTcp();  // right after, as the application does: the frame still goes out
    ASSERT_TRUE(runUntil([&] { return !lastBody(FrameworkCommand::kLogout).is_discarded(); }));
    EXPECT_FALSE(manager->isLogined());
    EXPECT_FALSE(manager->isReLoginPossible());
    EXPECT_FALSE(LoginManager().isReLoginPossible());
    // Nothing of the person is left to show or to sign in with.
    EXPECT_FALSE(manager->getUserId());
    EXPECT_FALSE(manager->inputUserId());
    EXPECT_FALSE(manager->inputUserPw());
    EXPECT_FALSE(manager->lastPostId());
}

// A post chosen in one run is stored and read back by a new manager. Both checkReLogin and reLogin
// then send the login id as loginId and the post's id as userId.
TEST_F(SignInTest, TheChosenPostIsTheOneALockAndAResumeNameAfterARestart) {
    answerWith(FrameworkCommand::kLogin, "svps",
               R"({"additionalPosition":[{"userId":"kim"},{"userId":"kim.qa","masterUserId":"kim"}]})");
    answerWith(FrameworkCommand::kPositionLogin, "svok", R"({"userId":"kim.qa","sessionId":"s2"})");
    manager->setInputUserId("kim");
    manager->setInputUserPw("cipher:pw");
    CommHandler::login();
    CommHandler::startTcp();
    ASSERT_TRUE(waitForEvents(1));
    manager->setSelectedUserId("kim.qa");
    CommHandler::positionLogin();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(manager->lastPostId(), "kim.qa");
    CommHandler::disconnectTcp();

    auto restarted = std::make_shared<LoginManager>();
    EXPECT_EQ(restarted->lastUserId(), "kim");
    EXPECT_EQ(restarted->lastPostId(), "kim.qa");
    CommHandler::setLoginManager(restarted);
    prepare(restarted);
    restarted->setLastSessionId("s2");
    answerWith(FrameworkCommand::kCheckReLogin, "svok", R"({"userId":"kim.qa","sessionId":"s3"})");
    CommHandler::checkReLogin();
    CommHandler::startTcp();
    ASSERT_TRUE(runUntil([&] { return !lastBody(FrameworkCommand::kCheckReLogin).is_discarded(); }));
    EXPECT_EQ(lastBody(FrameworkCommand::kCheckReLogin)["loginId"], "kim");
    EXPECT_EQ(lastBody(FrameworkCommand::kCheckReLogin)["userId"], "kim.qa");

    restarted->setInputAuthType("1");
    restarted->setInputAuthHash("9f86d081884c7d65");
    CommHandler::reLogin();
    ASSERT_TRUE(runUntil([&] { return !lastBody(FrameworkCommand::kReLogin).is_discarded(); }));
    EXPECT_EQ(lastBody(FrameworkCommand::kReLogin)["loginId"], "kim");
    EXPECT_EQ(lastBody(FrameworkCommand::kReLogin)["userId"], "kim.qa");
}

// A signed-in session whose server goes away and comes back on the same port.
class ResumeTest : public SignInTest {
  protected:
    // A command code the handler answers with "svok" by default unless a test sets another answer.
    static constexpr std::uint32_t kRoomList = 0x09000001;
    // Signed in on an additional post: its user id is not the login id.
    static constexpr const char* kPostRecord =
        R"({"userId":"kim-2","userName":"Kim Minji","status":1,"sessionId":"sess-1"})";

    // Signs in on an additional post, starts the connection check and clears the events, so every
    // test starts from a checked, signed-in session. The observer records isReconnecting at each
    // notification.
    void SetUp() override {
        SignInTest::SetUp();
        token = ui::NotificationCenter::defaultCenter().addObserverForName(
            CommHandler::reconnectingNotification, nullptr, false,
            [this](const ui::Notification&) { reconnecting.push_back(CommHandler::isReconnecting()); });
        answerWith(FrameworkCommand::kLogin, "svok", kPostRecord);
        manager->setInputUserId("kim");
        CommHandler::login();
        CommHandler::startTcp();
        ASSERT_TRUE(waitForEvents(2));
        CommHandler::startCheckConnection();
        events.clear();
    }
    void TearDown() override {
        ui::NotificationCenter::defaultCenter().removeObserver(token);
        SignInTest::TearDown();
    }

    // Takes the server away until the client knows it lost the session's connection.
    void loseTheServer() {
        // The port is kept so that server->start(port) can bring the server back at the same
        // address the client dials.
        port = server->port();
        server->stop();
        ASSERT_TRUE(runUntil([] { return CommHandler::isReconnecting(); }));
        EXPECT_TRUE(manager->isLogined());
    }

    // Back to a signed-in, checked session on the running server, for the next case.
    void signInAgain() {
        // Restores a signed-in, connected session so the next loop case starts from the same state
        // as SetUp.
        events.clear();
        answerWith(FrameworkCommand::kLogin, "svok", kPostRecord);
        CommHandler::login();
        CommHandler::startTcp();
        CommHandler::startCheckConnection();
        ASSERT_TRUE(runUntil([] { return CommHandler::isTcpConnected(); }));
        ASSERT_TRUE(waitForEvents(2));
        events.clear();
    }

    std::size_t sent(std::uint32_t code) const {
        const auto all = server->requests();
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [code](const WireFrame& f) { return f.commandCode == code; }));
    }

    ui::ObserverToken token;
    std::vector<bool> reconnecting;
    unsigned short port = 0;
};

// A request that was in flight when the connection was lost fails with statusNoConnection and is
// not sent again. A request made while the server is away waits, then goes out right after the
// resume on the new connection. The resume carries the old session id as aesPw1, and the renewed
// id replaces it.
TEST_F(ResumeTest, ALostConnectionIsResumedSilentlyAndWaitingRequestsGoOutAfterwards) {
    answerWith(kRoomList, "");  // on its way when the connection goes
    auto inFlight = receiver();
    CommHandler::requestTcp(inFlight, kRoomList, 0, std::nullopt, std::nullopt, "chatRoomList", false);
    ASSERT_TRUE(runUntil([&] { return sent(kRoomList) == 1; }));
    ASSERT_NO_FATAL_FAILURE(loseTheServer());
    ASSERT_TRUE(runUntil([&] { return !inFlight->answers.empty(); }));
    EXPECT_EQ(inFlight->answers[0].status, CommHandler::statusNoConnection);

    // Asked while the server is away: it waits for the resumed session instead of failing.
    answerWith(kRoomList, "svok", "[]");
    answerWith(FrameworkCommand::kCheckReLogin, "svok",
               R"({"userId":"kim-2","userName":"Kim Minji","status":1,"sessionId":"sess-2"})");
    auto asked = receiver();
    CommHandler::requestTcp(asked, kRoomList, 0, std::nullopt, std::nullopt, "chatRoomList", false);
    server->start(port);
    ASSERT_TRUE(runUntil([&] { return !asked->answers.empty(); }));
    EXPECT_EQ(asked->answers[0].status, 0);
    EXPECT_EQ(asked->answers[0].code, "svok");
    EXPECT_EQ(inFlight->answers.size(), 1u);
    EXPECT_EQ(sent(kRoomList), 2u) << "the request on its way at the loss is not sent again";

    // The resume came first on the new connection and named the session and its post.
    const auto all = server->requests();
    const auto resume = std::find_if(all.begin(), all.end(), [](const WireFrame& f) {
        return f.commandCode == FrameworkCommand::kCheckReLogin;
    });
    ASSERT_NE(resume, all.end());
    // The frame right after the resume must be the request that was waiting.
    EXPECT_EQ(std::next(resume)->commandCode, kRoomList);
    const auto body = nlohmann::json::parse(resume->body);
    EXPECT_EQ(body["loginId"], "kim");
    EXPECT_EQ(body["userId"], "kim-2");
    EXPECT_EQ(body["aesPw1"], "sess-1");

    EXPECT_TRUE(manager->isLogined());
    EXPECT_EQ(manager->lastSessionId(), "sess-2");
    EXPECT_FALSE(CommHandler::isReconnecting());
    EXPECT_EQ(reconnecting, (std::vector<bool>{true, false}));
    // The screen hears nothing; the application signs in as after any sign-in, with the renewed id.
    EXPECT_EQ(events, std::vector<std::string>{"app onLogined"});
    EXPECT_EQ(app->savedSessionIds.back(), "sess-2");
}

// sve0 and sve1 keep the session and dial again after the back-off, while sve2 or an unknown code
// signs the user out. A refused case ends with signInAgain, and a held case ends when an "svok"
// resume is accepted. Either way the next case starts from a signed-in session.
TEST_F(ResumeTest, OnlyAnSve2RefusalEndsAResumedSession) {
    struct Case {
        const char* code;
        const char* message;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"sve0", "the server is under maintenance", false},
        {"sve1", "the server serves no more people at once", false},
        {"sve2", "the session is no longer valid", true},
        // A refusal this client has no meaning for ends the sign-in as before.
        {"sve9", "refused", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        reconnecting.clear();
        const auto resumesBefore = sent(FrameworkCommand::kCheckReLogin);
        const auto roomListsBefore = sent(kRoomList);
        const auto sessionBefore = manager->lastSessionId();
        answerWith(FrameworkCommand::kCheckReLogin, c.code, std::string(R"({"msg":")") + c.message + "\"}");
        ASSERT_NO_FATAL_FAILURE(loseTheServer());
        auto asked = receiver();
        CommHandler::requestTcp(asked, kRoomList, 0, std::nullopt, std::nullopt, "chatRoomList", false);
        const int handshakesBefore = server->handshakes();
        server->start(port);
        if (c.ends) {
            ASSERT_TRUE(waitForEvents(1));
            EXPECT_EQ(events, std::vector<std::string>{"app onLogout"});
            EXPECT_EQ(manager->lastErrorMessage(), c.message);
            EXPECT_FALSE(manager->isLogined());
            EXPECT_FALSE(CommHandler::isTcpStarted());
            ASSERT_TRUE(runUntil([&] { return !asked->answers.empty(); }));
            EXPECT_EQ(asked->answers[0].status, CommHandler::statusNoConnection);
            EXPECT_EQ(sent(kRoomList), roomListsBefore);
            EXPECT_EQ(reconnecting, (std::vector<bool>{true, false}));
            ASSERT_NO_FATAL_FAILURE(signInAgain());
            continue;
        }
        // Turned away for now: after the back-off the client dials again and asks once more.
        ASSERT_TRUE(runUntil([&] {
            // A stray event also ends the wait, so an unexpected sign-out is reported by the check
            // below instead of by a 30-second time-out.
            return !events.empty() || (sent(FrameworkCommand::kCheckReLogin) >= resumesBefore + 2 &&
                                       server->handshakes() >= handshakesBefore + 2);
        }));
        // The session is held meanwhile: nothing cleared, nobody told, the request still waits.
        ASSERT_EQ(events, std::vector<std::string>{});
        EXPECT_TRUE(manager->isLogined());
        EXPECT_EQ(manager->lastSessionId(), sessionBefore);
        EXPECT_EQ(lastBody(FrameworkCommand::kCheckReLogin)["aesPw1"], sessionBefore.value_or(""))
            << "the held session is asked for again";
        EXPECT_TRUE(CommHandler::isTcpStarted());
        EXPECT_TRUE(CommHandler::isReconnecting());
        EXPECT_TRUE(asked->answers.empty());
        EXPECT_EQ(sent(kRoomList), roomListsBefore) << "nothing goes out on a refused connection";

        // Once the server takes the resume, the session goes on with a renewed id.
        const std::string renewed = std::string("sess-after-") + c.code;
        answerWith(FrameworkCommand::kCheckReLogin, "svok",
                   R"({"userId":"kim-2","userName":"Kim Minji","status":1,"sessionId":")" + renewed + "\"}");
        ASSERT_TRUE(runUntil([&] { return !asked->answers.empty(); }));
        EXPECT_EQ(asked->answers[0].status, 0);
        EXPECT_EQ(asked->answers[0].code, "svok");
        EXPECT_EQ(events, std::vector<std::string>{"app onLogined"});
        EXPECT_EQ(manager->lastSessionId(), renewed);
        EXPECT_EQ(reconnecting, (std::vector<bool>{true, false}));
        events.clear();
    }
}

// With a 0.3 s time-out and the resume swallowed, each try times out and dials again. At least
// three handshakes means SetUp's connection plus one connection for each of two resume tries.
TEST_F(ResumeTest, AnUnansweredResumeDialsAgainUntilItIsAnswered) {
    auto s = CommHandler::settings();
    s.requestTimeout = 0.3;
    CommHandler::setSettings(s);
    answerWith(FrameworkCommand::kCheckReLogin, "");  // swallowed
    ASSERT_NO_FATAL_FAILURE(loseTheServer());
    server->start(port);
    ASSERT_TRUE(runUntil([&] { return sent(FrameworkCommand::kCheckReLogin) >= 2; }));
    EXPECT_GE(server->handshakes(), 3) << "each try on a connection of its own";
    EXPECT_TRUE(CommHandler::isReconnecting());

    answerWith(FrameworkCommand::kCheckReLogin, "svok", kPostRecord);
    ASSERT_TRUE(runUntil([] { return !CommHandler::isReconnecting(); }));
    EXPECT_TRUE(manager->isLogined());
    // Once for the resume that was answered, not for the tries that were not.
    EXPECT_EQ(events, std::vector<std::string>{"app onLogined"});
}

// Both disconnectTcp and stopCheckConnection end the reconnection, and a waiting request then
// fails with statusNoConnection. Each case restarts the server and signs in again before the next
// one.
TEST_F(ResumeTest, SigningOutOrLeavingForTheBackgroundEndsTheReconnection) {
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"disconnect", [] { CommHandler::disconnectTcp(); }},
        {"checks stopped", [] { CommHandler::stopCheckConnection(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        reconnecting.clear();
        ASSERT_NO_FATAL_FAILURE(loseTheServer());
        auto asked = receiver();
        CommHandler::requestTcp(asked, kRoomList, 0, std::nullopt, std::nullopt, "chatRoomList", false);
        end();
        // A dial already under way ends first.
        ASSERT_TRUE(runUntil([] { return !CommHandler::isReconnecting(); }));
        ASSERT_TRUE(runUntil([&] { return !asked->answers.empty(); }));
        EXPECT_EQ(asked->answers[0].status, CommHandler::statusNoConnection);
        EXPECT_EQ(reconnecting, (std::vector<bool>{true, false}));
        server->start(port);
        ASSERT_NO_FATAL_FAILURE(signInAgain());
    }
}

}  // namespace
