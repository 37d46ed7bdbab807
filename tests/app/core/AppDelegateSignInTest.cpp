// Sign-in outcomes, the sign-out, the answers of the delegate's own requests and the unlock.

#include "AppDelegateFixture.h"
#include "core/APNSData.h"
#include "core/AppFunc.h"
#include "core/StartViewController.h"
#include "platform/uikit/AlertController.h"
#include "ui/popup/LoadingView.h"

using namespace appdelegatetest;

// Notifications are on and a token is stored before sign-in. Sign-in then registers the data
// manager and the command codes, and sends presence 1 for the user id. It also sends the mobile
// info with device type "2" and the stored token.
TEST_F(AppDelegateTest, ASignInRegistersTheDeviceAndThePresence) {
    launch();
    AppFunc::setNotiActive(true);
    CommonFunc::setData("00ff10", AppFunc::apnsPushKey);
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    EXPECT_TRUE(app->dataManager->isRegistered);
    EXPECT_TRUE(app->loginManager->commandCodesRegistered());
    ASSERT_TRUE(waitFor([&] { return channel->byKey("setMyStatus").size() == 1; }));
    auto mobile = channel->byKey("setUserMobileInfo");
    ASSERT_EQ(mobile.size(), 1u);
    EXPECT_EQ(mobile[0].code, 0x01000010u);
    EXPECT_EQ(mobile[0].body["deviceType"], "2");
    EXPECT_EQ(mobile[0].body["deviceToken"], "00ff10");
    auto status = channel->byKey("setMyStatus");
    EXPECT_EQ(status[0].code, 0x01000003u);
    EXPECT_EQ(status[0].body["uID"], "jiwoo.han");
    EXPECT_EQ(status[0].body["sta"], 1);
}

// sentToken std::nullopt means no registration is sent at all. An empty string means it is sent
// with an empty token.
struct TokenCase {
    bool notifications;
    std::optional<std::string> token;
    std::optional<std::string> sentToken;  // none: no device registration
};

class TokenTest : public AppDelegateTest, public ::testing::WithParamInterface<TokenCase> {};

// Presence is always sent. When a registration is sent, its position in channel->sent must come
// before the presence.
TEST_P(TokenTest, TheDeviceRegistrationFollowsTheSwitchAndTheToken) {
    const TokenCase& c = GetParam();
    launch();
    AppFunc::setNotiActive(c.notifications);
    CommonFunc::setData(c.token.value_or(""), AppFunc::apnsPushKey);
    ASSERT_EQ(signIn("yuna.jung"), "success");
    // The presence goes out even without a token.
    ASSERT_TRUE(waitFor([&] { return channel->byKey("setMyStatus").size() == 1; }));
    auto mobile = channel->byKey("setUserMobileInfo");
    if (c.sentToken) {
        ASSERT_EQ(mobile.size(), 1u);
        EXPECT_EQ(mobile[0].body["deviceToken"], *c.sentToken);
        EXPECT_LT(std::find_if(channel->sent.begin(), channel->sent.end(),
                               [](const Sent& s) { return s.key == "setUserMobileInfo"; }) -
                      channel->sent.begin(),
                  std::find_if(channel->sent.begin(), channel->sent.end(), [](const Sent& s) {
                      return s.key == "setMyStatus";
                  }) - channel->sent.begin());
    } else {
        EXPECT_TRUE(mobile.empty());
    }
}

// Notifications off with a token stored still registers, but with an empty token. Notifications on
// with a token sends that token. Notifications on with no token sends no registration.
INSTANTIATE_TEST_SUITE_P(Table, TokenTest,
                         ::testing::Values(TokenCase{false, "abcd", ""}, TokenCase{true, "abcd", "abcd"},
                                           TokenCase{true, "", std::nullopt}));

TEST_F(AppDelegateTest, AWrongPasswordSendsNothingAfterIt) {
    launch();
    // A refused password returns "failed sve1", and neither presence nor device registration
    // follows.
    EXPECT_EQ(signIn("jiwoo.han", "wrong"), "failed sve1");
    EXPECT_TRUE(channel->byKey("setMyStatus").empty());
    EXPECT_TRUE(channel->byKey("setUserMobileInfo").empty());
}

// TCP is started and connected before sign-in. Sign-in must reuse that session and leave it
// connected.
TEST_F(AppDelegateTest, ASignInWithTheSessionStartedDoesNotStartItAgain) {
    launch();
    CommHandler::startTcp();
    ASSERT_TRUE(waitFor([] { return CommHandler::isTcpConnected(); }));
    EXPECT_EQ(signIn("jiwoo.han"), "success");
    EXPECT_TRUE(CommHandler::isTcpConnected());
}

// Sign-out sends a second presence, 13, while TCP is still up. It then stops TCP, clears both
// registrations, rules out re-login and installs a new root.
TEST_F(AppDelegateTest, SignOutSendsPresence13BeforeDisconnectingAndStartsAFreshRoot) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    ASSERT_TRUE(waitFor([&] { return !channel->byKey("setMyStatus").empty(); }));
    auto oldRoot = app->rootVC;
    app->onLogout();
    auto status = channel->byKey("setMyStatus");
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[1].body["sta"], 13);
    EXPECT_FALSE(CommHandler::isTcpStarted());
    EXPECT_FALSE(app->loginManager->commandCodesRegistered());
    EXPECT_FALSE(app->dataManager->isRegistered);
    EXPECT_FALSE(app->loginManager->isReLoginPossible());
    EXPECT_NE(app->rootVC, oldRoot);
    EXPECT_EQ(root(), app->rootVC);
}

// setCheckLogin drops the session like a sign-out but sends no presence, and sets pwdCheck to 1.
TEST_F(AppDelegateTest, APasswordCheckSignsOutWithoutPresenceAndSetsTheFlag) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    ASSERT_TRUE(waitFor([&] { return !channel->byKey("setMyStatus").empty(); }));
    app->setCheckLogin();
    EXPECT_EQ(channel->byKey("setMyStatus").size(), 1u);
    EXPECT_EQ(app->pwdCheck, 1);
    EXPECT_FALSE(CommHandler::isTcpStarted());
}

struct CheckReLoginCase {
    std::int32_t status;
    const char* code;
    bool signsOut;
};

class CheckReLoginTest : public AppDelegateTest, public ::testing::WithParamInterface<CheckReLoginCase> {};

// Of the cases below, only status 990 or 999 with code "sve2" replaces the root. A status of 0, a
// different code or an empty code keeps it.
TEST_P(CheckReLoginTest, OnlyARefusedSve2SignsOut) {
    launch();
    auto before = app->rootVC;
    app->responseTcpData(GetParam().status, 0, std::string(GetParam().code), std::nullopt, false,
                         std::nullopt, RequestKey("checkReLogin"));
    EXPECT_EQ(app->rootVC != before, GetParam().signsOut);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckReLoginTest,
    ::testing::Values(CheckReLoginCase{0, "sve2", false}, CheckReLoginCase{990, "sve2", true},
                      CheckReLoginCase{990, "sve1", false}, CheckReLoginCase{999, "sve2", true},
                      CheckReLoginCase{995, "", false}, CheckReLoginCase{0, "svok", false}));

// startLoading raises the reference count to 1. Any answer lowers it by one, to 0, and the overlay
// is removed once its 0.3 s fade ends.
TEST_F(AppDelegateTest, EveryAnswerCountsTheOverlayDownOnce) {
    launch();
    app->loadingView->startLoading();
    app->responseTcpData(0, 0, std::string("svok"), std::nullopt, false, std::nullopt,
                         RequestKey("setMyStatus"));
    EXPECT_EQ(app->loadingView->refCnt, 0);
    ui::RunLoop::main().advance(0.3);
    EXPECT_FALSE(app->loadingView->superview());
}

// Two upgrade demands produce one dialog. The session is stopped and the last user id is
// forgotten. The dialog's message is the version followed by the localized text, and answering it
// clears upgradeDialog.
TEST_F(AppDelegateTest, TheUpgradeDemandDropsTheSessionAndAsksOnce) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    app->onShouldUpgrade(std::string("https://example.invalid"), std::string("3.0.0"));
    app->onShouldUpgrade(std::string("https://example.invalid"), std::string("3.0.0"));
    settle();
    EXPECT_FALSE(CommHandler::isTcpStarted());
    EXPECT_FALSE(app->loginManager->lastUserId());
    ASSERT_TRUE(app->upgradeDialog);
    EXPECT_EQ(app->upgradeDialog->message(), "3.0.0" + localizedMessage("ALERT_SHOULD_UPGRADE"));
    app->onDialogResult(0, 0);
    EXPECT_FALSE(app->upgradeDialog);
}

// The push given at launch has no badge or sound and carries msgId as the text "77". Under the
// lock it is kept in __apns. onAuthSuccess posts its work to the main queue, so nothing opens
// until settle. After settle, the start navigation is the root, note 77 opens, the kept push is
// cleared and the idle timer is armed again.
TEST_F(AppDelegateTest, AnUnlockBringsTheStartNavigationBackAndOpensAWaitingPush) {
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("2", AppFunc::lastPinTypeKey);
    auto note = std::make_shared<ui::Dictionary>();
    auto aps = std::make_shared<ui::Dictionary>();
    auto alert = std::make_shared<ui::Dictionary>();
    (*alert)["loc-key"] = "RP2";
    (*alert)["loc-args"] = ui::Value::List{ui::Value("Minsu")};
    (*aps)["alert"] = alert;
    (*note)["aps"] = aps;
    (*note)["msgId"] = "77";
    rememberSignedInUser("jiwoo.han");
    launch({{AppDelegate::remoteNotificationLaunchKey, note}});
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    ASSERT_TRUE(app->__apns);
    std::optional<std::int64_t> opened;
    ui::NotificationCenter::defaultCenter().addObserver(
        this, "TO_NOTE_DETAIL_BY_NOTI",
        [&](const ui::Notification& n) { opened = n.value("msgId")->asInt64(); });
    app->onAuthSuccess();
    EXPECT_FALSE(opened);  // on the main queue
    settle();
    EXPECT_EQ(root(), app->rootVC);
    EXPECT_EQ(opened, 77);
    EXPECT_FALSE(app->__apns);
    EXPECT_TRUE(application->idleTimer);
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

// Cancelling the lock screen signs out, which replaces the root.
TEST_F(AppDelegateTest, ALockScreensFailureSignsOut) {
    launch();
    auto before = app->rootVC;
    app->onAuthCancel();
    EXPECT_NE(app->rootVC, before);
}
