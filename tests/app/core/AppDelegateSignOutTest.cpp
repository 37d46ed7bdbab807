// However a session ends, the person's files, settings, the rooms' alarm switches and the chat cache
// stay for their next sign-in, and the start screen asks for the password. A restart behind the lock
// resumes the session, or says it has ended when the server no longer knows it.

#include <fstream>

#include "AppDelegateFixture.h"
#include "core/AppFunc.h"
#include "core/ChatData.h"
#include "core/StartViewController.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "platform/foundation/FileManager.h"

using namespace appdelegatetest;

namespace {

namespace fs = std::filesystem;

constexpr const char* personsFiles[] = {"CHATFILE/photo.jpg", "MESSAGE/77/report.pdf",
                                        "IMAGECACHE/4/jiwoo.jpg"};

class SignOutTest : public AppDelegateTest {
  public:
    // A new run of the program on the same documents folder.
    void restart() {
        CommHandler::disconnectTcp();
        settle();
        application = std::make_shared<CheckIdleUIApplication>();
        ui::Application::setShared(application);
        ui::URLOpener::shared().installInto(*application);
        app = std::make_shared<AppDelegate>();
        application->setDelegate(app);
        launch();
    }
    // The server stops and starts again on its state folder and port, as after an outage.
    void restartServer() {
        const auto port = server->port();
        server.reset();
        devserver::DevServer::Options options;
        options.port = port;
        options.stateDir = documents / "server";
        options.trustAnchor = documents / "anchor.pem";
        options.log = false;
        server = std::make_unique<devserver::DevServer>(options);
        server->start();
    }
    // Until the framework has resumed the session by itself; its waits run on the virtual clock.
    bool resumedByItself() {
        if (!waitFor([] { return CommHandler::isReconnecting(); }))
            return false;
        return waitFor([] {
            ui::RunLoop::main().advance(0.02);
            return !CommHandler::isReconnecting();
        });
    }
    static void lockWithPin() {
        CommonFunc::savePin("135790");
        CommonFunc::setData("0", AppFunc::lastPinTypeKey);
        AppFunc::setPinActive(true);
    }
    static fs::path folder() { return ui::FileManager::documentsDirectory(); }
    void signOut() { app->onLogout(); }
    void demandUpgrade() { app->onShouldUpgrade(std::nullopt, std::string("9.9.9")); }
    int locksShown() const { return locksMade; }

    // What jiwoo keeps on the device while signed in.
    static void keepPersonsThings() {
        for (const char* file : personsFiles) {
            fs::create_directories((folder() / file).parent_path());
            std::ofstream(folder() / file) << "jiwoo's";
        }
        CommonFunc::saveUserPw("cipher");
        KavroDataBaseHelper::updateChatAlarm("R000001", false);
        auto messages = std::make_shared<RP_ChatMessageList_R>();
        messages->setRoomId("R000001");
        auto message = std::make_shared<RP_ChatMessageItem_R>();
        message->setChatSequence(3);
        messages->setChatList(entity::ModelList<RP_ChatMessageItem_R>{message});
        ChatData::shared().add(messages);
    }
    static void expectPersonsThingsKept() {
        for (const char* file : personsFiles)
            EXPECT_TRUE(fs::exists(folder() / file)) << file;
        EXPECT_TRUE(AppFunc::isPinActive());
        EXPECT_EQ(AppFunc::lastPinType(), "0");
        EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han");
        EXPECT_EQ(CommonFunc::getSavedUserPw(), "cipher");
        EXPECT_FALSE(KavroDataBaseHelper::isChatRommNoti("R000001")) << "the room's alarm switch";
        EXPECT_TRUE(ChatData::shared().chatData.contains("R000001"));
    }
};

struct SessionEnd {
    const char* name;
    std::function<void(SignOutTest&)> end;
};

void PrintTo(const SessionEnd& c, std::ostream* out) {
    *out << c.name;
}

class SessionEndTest : public SignOutTest, public ::testing::WithParamInterface<SessionEnd> {};

TEST_P(SessionEndTest, KeepsThePersonsThingsAndAsksForThePassword) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    keepPersonsThings();

    GetParam().end(*this);

    ASSERT_TRUE(waitFor([&] { return !app->isLockScreenShown() && !app->loginManager->isLogined(); }));
    EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(root())) << "the password sign-in";
    expectPersonsThingsKept();
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEndTest,
                         ::testing::Values(
                             // The lock sheet's Cancel after a password sign-in, the session-ended push, a
                             // lock's sign-out alerts and the settings' sign-out all end here.
                             SessionEnd{"SignOut", [](SignOutTest& t) { t.signOut(); }},
                             SessionEnd{"SessionEndedAtTheServer",
                                        [](SignOutTest& t) {
                                            CommonFunc::saveAesPw1("a-session-the-server-no-longer-knows");
                                            t.restart();
                                        }},
                             // Only the remembered user and the session id are forgotten: the next start has
                             // no one behind the lock.
                             SessionEnd{"UpgradeDemand",
                                        [](SignOutTest& t) {
                                            t.demandUpgrade();
                                            t.restart();
                                            EXPECT_EQ(t.locksShown(), 0);
                                        }},
                             SessionEnd{"EmptyPinAtTheStart",
                                        [](SignOutTest& t) {
                                            CommonFunc::savePin("");
                                            t.restart();
                                            EXPECT_EQ(t.locksShown(), 0);
                                        }}),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SignOutTest, ASignOutEndsTheSessionAndForgetsWhoResumesIt) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    app->loginManager->setLastErrorMessage("why the person was signed out");
    app->dataManager->chatRoomList->push_back(std::make_shared<RP_ChatRoomListItem_R>());

    app->onLogout();

    EXPECT_TRUE(app->dataManager->chatRoomList->empty()) << "the next person's rooms come from the server";
    EXPECT_FALSE(app->loginManager->getUserId());
    EXPECT_FALSE(app->loginManager->isReLoginPossible());
    EXPECT_EQ(app->loginManager->lastErrorMessage(), "why the person was signed out");
    EXPECT_EQ(root(), app->rootVC);
    // The next start asks for the password: no one is left behind the lock.
    restart();
    EXPECT_EQ(locksMade, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(root()));
}

TEST_F(SignOutTest, ARestartBehindTheLockResumesTheLiveSession) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    restart();
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    ASSERT_TRUE(waitFor([&] { return app->loginManager->isLogined(); })) << "resumed behind the lock";
    EXPECT_EQ(app->loginManager->getUserId(), "jiwoo.han");
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeLock>(root())) << "the lock still stands";
    EXPECT_FALSE(app->loginManager->lastErrorMessage());
}

// The server restarted while the person was signed in and the program resumed the session by
// itself: its after-sign-in steps ran once (the presence sent, the rooms and the colleagues'
// presence asked again), and the next start resumes the renewed session.
TEST_F(SignOutTest, ARestartAfterTheServerCameBackResumesTheRenewedSession) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    app->dataManager->requestChatRoomList(nullptr, 20);
    ASSERT_TRUE(waitFor([&] { return !app->dataManager->chatRoomList->empty(); }));
    // A colleague a list showed online; the server knows him in a meeting (11).
    auto seojun = std::make_shared<RP_DptUser_R>();
    seojun->setUID("seojun.oh");
    seojun->setSta(1);
    app->dataManager->addUserData(entity::ModelList<RP_DptUser_R>{seojun});
    std::vector<std::pair<std::string, int>> told;
    struct Listening {
        ui::ObserverToken token;
        ~Listening() { ui::NotificationCenter::defaultCenter().removeObserver(token); }
    } listening{ui::NotificationCenter::defaultCenter().addObserverForName(
        "NotifyStatusChanged", nullptr, false, [&](const ui::Notification& n) {
            if (auto status = n.objectAs<RP_NotifyStatusChanged_R>())
                told.emplace_back(status->uID().value_or(""), status->sta());
        })};
    const auto firstSession = CommonFunc::getAesPw1();
    channel->sent.clear();

    restartServer();
    ASSERT_TRUE(resumedByItself());
    ASSERT_TRUE(CommHandler::isTcpConnected());
    const auto presence = channel->byKey("setMyStatus");
    ASSERT_EQ(presence.size(), 1u);
    EXPECT_EQ(presence[0].body["sta"], 1);
    EXPECT_EQ(channel->byKey("refreshRoomList").size(), 1u) << "one refresh for one resume";
    EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
    EXPECT_EQ(told, (std::vector<std::pair<std::string, int>>{{"seojun.oh", 11}}));
    EXPECT_NE(CommonFunc::getAesPw1(), firstSession);
    EXPECT_EQ(CommonFunc::getAesPw1(), app->loginManager->lastSessionId());

    restart();
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    ASSERT_TRUE(waitFor([&] { return app->loginManager->isLogined(); })) << "resumed behind the lock";
    EXPECT_FALSE(app->loginManager->lastErrorMessage());
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeLock>(root())) << "the lock still stands";
}

TEST_F(SignOutTest, ARestartAfterTheServerEndedTheSessionSaysSo) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    lockWithPin();
    CommonFunc::saveAesPw1("a-session-the-server-no-longer-knows");
    restart();
    ASSERT_TRUE(waitFor([&] { return !app->isLockScreenShown(); }));
    EXPECT_EQ(app->loginManager->lastErrorMessage(), localizedMessage("ALERT_SESSION_ENDED"));
    EXPECT_FALSE(app->loginManager->isReLoginPossible());
    EXPECT_EQ(root(), app->rootVC);
}

}  // namespace
