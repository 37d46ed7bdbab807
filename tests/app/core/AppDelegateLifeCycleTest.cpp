// Start-up, the lock-screen choice, the idle lock, background and return, and cached files.

#include "AppDelegateFixture.h"
#include "core/AppFunc.h"
#include "core/LaunchVC.h"
#include "core/StartViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"

using namespace appdelegatetest;

// Drives the app delegate through launch, notification permission and device-token storage, the
// choice of first screen from the stored lock settings, the idle lock, going to the background and
// returning, and the sweep of cached chat files. Each test sets stored settings and secrets before
// calling the fixture's launch(), then advances the main run loop's clock so timers fire without
// real waiting. BackgroundTest adds a signed-in, PIN-locked session with a live connection as the
// starting point for the background cases. A FakeLock at root(), and its kind, shows which lock
// screen the delegate chose.
TEST_F(AppDelegateTest, LaunchSetsUpTheServicesAndShowsTheStartNavigation) {
    launch();
    EXPECT_TRUE(app->dataManager && app->loginManager && app->loadingView);
    EXPECT_EQ(CommHandler::loginManager(), app->loginManager);
    EXPECT_EQ(app->loginManager->appVersion(), AppFunc::reportedAppVersion());
    ASSERT_TRUE(app->rootVC);
    EXPECT_EQ(root(), app->rootVC);
    EXPECT_EQ(app->rootVC->modalPresentationStyle(), ui::ModalPresentationStyle::overFullScreen);
    auto& center = ui::UserNotificationCenter::current();
    ASSERT_EQ(center.notificationCategories().size(), 1u);
    EXPECT_EQ(center.notificationCategories()[0].identifier, "inviteRoom");
    ASSERT_EQ(center.notificationCategories()[0].actions.size(), 1u);
    EXPECT_EQ(center.notificationCategories()[0].actions[0].identifier, "cancel");
    EXPECT_EQ(center.notificationCategories()[0].actions[0].options,
              ui::NotificationActionOption::foreground);
    EXPECT_EQ(center.grantedOptions(), 7u);
    // Permission granted: the device token is stored as lower-case hexadecimal.
    settle();
    auto token = CommonFunc::getData("APNSPushKey");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 64u);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos);
    // The idle timer runs; device management is skipped in a test build.
    ASSERT_TRUE(application->idleTimer);
    EXPECT_TRUE(DeviceManagementClient::shared()->calls().empty());
    EXPECT_FALSE(CommHandler::isTcpStarted());
}

TEST_F(AppDelegateTest, DeviceTokenBytesAreWrittenAsTwoLowerCaseDigitsEach) {
    // Each byte becomes two zero-padded lower-case digits: 0x00 gives "00", 0x0a gives "0a", 0xff
    // gives "ff" and 0x7B gives "7b", so the stored key is "000aff7b".
    app->didRegisterForRemoteNotificationsWithDeviceToken({0x00, 0x0a, 0xff, 0x7B});
    EXPECT_EQ(CommonFunc::getData("APNSPushKey"), "000aff7b");
    // An empty token stores an empty string rather than removing the key.
    app->didRegisterForRemoteNotificationsWithDeviceToken({});
    EXPECT_EQ(CommonFunc::getData("APNSPushKey"), "");
}

TEST_F(AppDelegateTest, RefusedPermissionRegistersNoToken) {
    // The refusal is set before launch, so after settling no token key exists at all, unlike the
    // granted case.
    ui::UserNotificationCenter::current().setAuthorizationAnswer(false);
    launch();
    settle();
    EXPECT_FALSE(CommonFunc::getData("APNSPushKey"));
}

// One row per stored lock state: the active flag, the lock type, the saved PIN and pattern (an
// empty string means nothing is saved), the lock screen expected or none, and whether launch signs
// the user out.
struct LockCase {
    const char* active;
    const char* type;
    const char* pin;
    const char* pattern;
    std::optional<LockKind> screen;
    bool signsOut;
};

class LockChoiceTest : public AppDelegateTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockChoiceTest, TheStoredLockDecidesTheFirstScreen) {
    const LockCase& c = GetParam();
    CommonFunc::setData(c.active, AppFunc::pinActiveKey);
    CommonFunc::setData(c.type, AppFunc::lastPinTypeKey);
    // Only the first character is tested, so an empty string in the row leaves no PIN saved.
    if (*c.pin)
        CommonFunc::savePin(c.pin);
    if (*c.pattern)
        CommonFunc::savePattern(c.pattern);
    // Every row remembers the same signed-in user, so rows differ only in their lock settings.
    rememberSignedInUser("jiwoo.han");
    launch();
    auto lock = std::dynamic_pointer_cast<FakeLock>(root());
    if (c.screen) {
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->kind, *c.screen);
        EXPECT_EQ(lock->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
        EXPECT_TRUE(app->isLockScreenShown());
        EXPECT_FALSE(application->idleTimer);  // none behind a lock screen
    } else {
        EXPECT_FALSE(lock);
        EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(root()));
    }
    // locksMade counts lock screens built: exactly one when a lock is expected, none otherwise,
    // including the rows that sign out.
    EXPECT_EQ(locksMade, c.screen ? 1 : 0);
    if (c.signsOut) {
        // The sign-out made a fresh start navigation, and that one is shown.
        EXPECT_EQ(root(), app->rootVC);
    }
}

// With a PIN saved, an active flag of "N", a type of "3" or an empty type still show no lock, so
// in this table only types "0", "1" and "2" lead to a lock screen, and "0" or "1" without its
// secret signs out instead.
INSTANTIATE_TEST_SUITE_P(
    Table, LockChoiceTest,
    ::testing::Values(LockCase{"N", "0", "123456", "", std::nullopt, false},
                      LockCase{"Y", "0", "123456", "", LockKind::pin, false},
                      LockCase{"Y", "0", "", "", std::nullopt, true},
                      LockCase{"Y", "1", "", "01258", LockKind::pattern, false},
                      // A pattern lock without its pattern signs out like a PIN lock without a PIN.
                      LockCase{"Y", "1", "", "", std::nullopt, true},
                      LockCase{"Y", "2", "", "", LockKind::biometrics, false},
                      LockCase{"Y", "3", "123456", "", std::nullopt, false},
                      LockCase{"Y", "", "123456", "", std::nullopt, false}));

TEST_F(AppDelegateTest, IdleForTenMinutesShowsTheLockScreenAndTouchesPostponeIt) {
    launch();  // no lock yet: the start navigation
    ASSERT_EQ(root(), app->rootVC);
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    CommonFunc::savePin("123456");
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    ASSERT_TRUE(app->loginManager->isReLoginPossible());

    // 599 seconds leaves the timer one second short; the touch that begins here restarts it, which
    // the check 1.5 seconds later confirms.
    ui::RunLoop::main().advance(599);
    auto touch = app->window->beginTouch({100, 400});
    app->window->moveTouch(touch, {110, 400});  // a move alone restarts nothing
    ui::RunLoop::main().advance(1.5);
    EXPECT_TRUE(root() == app->rootVC) << "the began touch restarted the timer";
    app->window->endTouch(touch);
    // The ended touch restarts the timer too: 599 seconds after it is 600.5 after the began touch,
    // yet no lock shows, and 1.5 more seconds cross the limit counted from the end.
    ui::RunLoop::main().advance(599);
    EXPECT_EQ(root(), app->rootVC);
    ui::RunLoop::main().advance(1.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    // Behind the lock screen touches start no timer.
    app->window->endTouch(app->window->beginTouch({100, 400}));
    EXPECT_FALSE(application->idleTimer);
}

TEST_F(AppDelegateTest, IdleDismissesEveryPresentedControllerWithoutAnimation) {
    // The biometric type is stored while the active flag is still unset, so the sign-in meets no
    // lock; setting the flag just before the idle fires yields the biometric lock.
    CommonFunc::setData("2", AppFunc::lastPinTypeKey);
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    auto main = app->rootVC->viewControllers().front();
    settle();
    auto first = std::make_shared<ui::ViewController>();
    auto second = std::make_shared<ui::ViewController>();
    // Anything the sign-in left presented is dismissed so the stack is exactly main, first,
    // second; each one-second advance lets a transition finish before the next.
    if (main->presentedViewController())
        main->dismiss(false);
    ui::RunLoop::main().advance(1);
    main->present(first, false);
    ui::RunLoop::main().advance(1);
    first->present(second, false);
    ui::RunLoop::main().advance(1);
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    // Calling the idle handler directly skips the wait; the whole presented chain above main must
    // be gone once the lock shows.
    application->idleTimerExceeded();
    settle();
    EXPECT_FALSE(main->presentedViewController());
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    EXPECT_EQ(std::dynamic_pointer_cast<FakeLock>(root())->kind, LockKind::biometrics);
}

// Nobody signed in means no re-sign-in is possible, so idle sends the application to the
// background behind the launch cover, which the start navigation replaces a second later.
TEST_F(AppDelegateTest, IdleWithoutAPossibleReSignInSendsTheApplicationToTheBackground) {
    launch();
    application->idleTimerExceeded();
    EXPECT_EQ(application->applicationState(), ui::ApplicationState::background);
    EXPECT_TRUE(_App::shared().isBackground);
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchVC>(root()));  // the cover
    ui::RunLoop::main().advance(1);
    EXPECT_EQ(root(), app->rootVC);
}

class BackgroundTest : public AppDelegateTest {
  protected:
    void signInWithLock() {
        launch();
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        CommonFunc::setData("0", AppFunc::lastPinTypeKey);
        CommonFunc::savePin("123456");
        ASSERT_EQ(signIn("jiwoo.han"), "success");
        // Waiting for the connection and the data manager's registration makes the background
        // tests start from a live session that leaving then tears down.
        ASSERT_TRUE(waitFor([] { return CommHandler::isTcpConnected(); }));
        ASSERT_TRUE(app->dataManager->isRegistered);
    }
    void goToBackground() {
        // Resign-active is delivered before enter-background, the order UIKit uses.
        application->simulateResignActive();
        application->simulateEnterBackground();
    }
};

TEST_F(BackgroundTest, LeavingCoversTheWindowDisconnectsAndReturningSoonSignsInAgain) {
    signInWithLock();
    goToBackground();
    EXPECT_TRUE(_App::shared().isBackground);
    EXPECT_FALSE(application->idleTimer);
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchVC>(root()));
    EXPECT_FALSE(CommHandler::isTcpStarted());
    EXPECT_FALSE(app->loginManager->commandCodesRegistered());
    EXPECT_FALSE(app->dataManager->isRegistered);
    // Leaving begins a background task, so bgTask holds a valid id.
    EXPECT_NE(app->bgTask, ui::Application::invalidBackgroundTask);
    ui::RunLoop::main().advance(1);
    EXPECT_EQ(root(), app->rootVC);

    int active = 0;
    ui::NotificationCenter::defaultCenter().addObserver(this, "AppDidBecomeActive",
                                                        [&](const ui::Notification&) { ++active; });
    // 300 seconds stays below the 601 that bring the lock in the next test, so returning signs in
    // again instead of locking.
    ui::RunLoop::main().advance(300);
    application->simulateBecomeActive();
    EXPECT_FALSE(_App::shared().isBackground);
    EXPECT_FALSE(app->lockTimer);
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(app->dataManager->isRegistered);
    EXPECT_TRUE(app->loginManager->commandCodesRegistered());
    EXPECT_TRUE(CommHandler::isTcpStarted());
    EXPECT_TRUE(waitFor([&] { return app->loginManager->isLogined() && CommHandler::isTcpConnected(); }));
    EXPECT_EQ(root(), app->rootVC);
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(BackgroundTest, ReturningAfterTheLockTimerShowsTheLockScreenWithoutSigningIn) {
    signInWithLock();
    goToBackground();
    // 601 seconds in the background let the lock timer fire, showing the lock and clearing the
    // timer; because the lock screen signs in only after the unlock, becoming active starts no
    // connection.
    ui::RunLoop::main().advance(601);
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    EXPECT_FALSE(app->lockTimer);
    application->simulateBecomeActive();
    EXPECT_TRUE(app->dataManager->isRegistered);
    EXPECT_FALSE(CommHandler::isTcpStarted());  // the lock screen signs in after the unlock
    // Leaving again with the lock screen up: no cover and no lock timer.
    goToBackground();
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    EXPECT_FALSE(app->lockTimer);
}

TEST_F(BackgroundTest, ReturningWithTheConnectionUpOnlyRegistersAgain) {
    signInWithLock();
    // The system suspended nothing: the connection never went down.
    app->applicationDidBecomeActive(*application);
    EXPECT_TRUE(CommHandler::isTcpConnected());
    EXPECT_TRUE(app->loginManager->commandCodesRegistered());
    EXPECT_TRUE(app->dataManager->isRegistered);
}

TEST_F(BackgroundTest, LeavingWithoutASessionLeavesTheRegistrationsAlone) {
    launch();
    // Command codes are registered without a session; leaving must keep them, since there was no
    // session to tear down.
    app->loginManager->registerCommandCodes();
    goToBackground();
    EXPECT_TRUE(app->loginManager->commandCodesRegistered());
}

TEST_F(AppDelegateTest, CachedFilesOlderThanSevenDaysGoAndFoldersStay) {
    const auto chat = documents / "CHATFILE";
    std::filesystem::create_directories(chat / "room");
    std::ofstream(chat / "old.jpg") << "x";
    std::ofstream(chat / "room" / "old.png") << "x";
    // The virtual clock is set relative to the files' creation: at six days ahead they stay, at
    // eight they go, so the age limit lies between.
    const ui::Date madeAt = std::chrono::system_clock::now();
    // Made now, on a clock six days ahead: young enough.
    ui::RunLoop::main().useVirtualClock(ui::addingTimeInterval(madeAt, 6 * 86400.0));
    app->cleanCachedFiles(chat.string());
    EXPECT_TRUE(std::filesystem::exists(chat / "old.jpg"));
    ui::RunLoop::main().useVirtualClock(ui::addingTimeInterval(madeAt, 8 * 86400.0));
    app->cleanCachedFiles(chat.string());
    EXPECT_FALSE(std::filesystem::exists(chat / "old.jpg"));
    EXPECT_FALSE(std::filesystem::exists(chat / "room" / "old.png"));
    // Only files are removed; the emptied subfolder remains.
    EXPECT_TRUE(std::filesystem::is_directory(chat / "room"));
    // A folder that does not exist is passed with no check after it, so the call must return
    // without failing the test.
    app->cleanCachedFiles((documents / "missing").string());  // quietly nothing
}
