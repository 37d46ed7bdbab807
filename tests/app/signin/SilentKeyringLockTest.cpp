// The lock on a day the desktop's keyring keeps the store's key to itself: the lock's own secret
// cannot be checked, so the signed-in person's password opens it; and the lock cannot be changed,
// since the store could not keep the new one.

#include <filesystem>
#include <functional>

#include "core/AppFunc.h"
#include "core/AuthDelegates.h"
#include "core/CheckIdleUIApplication.h"
#include "core/LockScreen.h"
#include "core/ScreenFactory.h"
#include "core/_Server.h"
#include "frameworks/communication/LoginApplicationDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "frameworks/quenbylib/StoreFolder.h"
#include "profile/SettingVC.h"
#include "signin/DayLoginViewController.h"
#include "signin/LoginVC.h"
#include "signin/lock/LockScreens.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinSetupViewController.h"
#include "signin/lock/PinVC.h"
#include "signin/lock/PinViewController.h"
#include "tests/app/signin/SignInFixture.h"
#include "tests/support/FakeKeyring.h"
#include "ui/layout/InsetTextField.h"
#include "ui/popup/CommonActionSheetViewController.h"

namespace {

using signintest::SignInTest;
using testsupport::FakeKeyring;

// The screen a lock screen or the sign-in reports to.
class LockOwner : public ui::ViewController,
                  public PinViewControllerDelegate,
                  public PatternViewControllerDelegate,
                  public LoginViewDelegate {
  public:
    void onAuthSuccess() override { events.push_back("success"); }
    void onAuthCancel() override { events.push_back("cancel"); }
    void onLoginFinished() override { events.push_back("finished"); }
    void onChangeScreenGeneration() override {}
    std::vector<std::string> events;
};

template <class Screen, class Delegate>
std::shared_ptr<Screen> lockScreen(const std::shared_ptr<LockOwner>& owner, bool setup) {
    auto screen = std::make_shared<Screen>();
    screen->delegate = std::static_pointer_cast<Delegate>(owner);
    screen->isBackButton = setup;
    screen->step = 0;
    if (setup)
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    return screen;
}

template <class Screen, class Delegate>
std::shared_ptr<ui::ViewController> unlockUse(const std::shared_ptr<LockOwner>& owner) {
    return lockScreen<Screen, Delegate>(owner, false);
}

class SilentKeyringTest : public SignInTest {
  protected:
    void SetUp() override {
        SignInTest::SetUp();
        // The store starts afresh with the test's keyring, which answers on the earlier day.
        std::filesystem::remove(documents / SecretStore::keyFileName);
        std::filesystem::remove(documents / SecretStore::storeFileName);
        StoreFolder::shared().setKeyring(keyring);
        CommonFunc::initCommon("com.example.kavro6");
        ASSERT_TRUE(pumpUntil([] { return CommonFunc::secretsReady(); }));
        owner = std::make_shared<LockOwner>();
    }
    void TearDown() override {
        StoreFolder::shared().setKeyring(nullptr);
        SignInTest::TearDown();
    }

    // The next day's start: the keyring stays locked, its prompt dismissed.
    void startSilentDay() {
        keyring->setMode(FakeKeyring::Mode::locked);
        CommonFunc::initCommon("com.example.kavro6");
        ASSERT_TRUE(pumpUntil([&] { return keyring->prompts() == 1; }));
        ASSERT_FALSE(CommonFunc::secretsReady());
    }

    void picture(const std::string& name) {
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
    }
    void tapPin(PinVC& pin, const std::string& digits) {
        for (char c : digits)
            ASSERT_TRUE(app->harness.tap(pin.numbers[static_cast<std::size_t>(c - '0')])) << c;
    }

    std::shared_ptr<FakeKeyring> keyring = std::make_shared<FakeKeyring>();
    std::shared_ptr<LockOwner> owner;
};

struct LockCase {
    const char* name;
    const char* lockType;
    std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<LockOwner>&)> unlockScreen;
    const char* password = signintest::kPassword;
    bool opens = true;  // else the password is refused and the lock stays shut
};

class SilentKeyringUnlockTest : public SilentKeyringTest, public ::testing::WithParamInterface<LockCase> {};

// The lock of an earlier day, shown on a silent one after the password sign-in: the password is
// asked for in its place, for the signed-in person only, and opens it; another keeps it shut.
// Nobody is signed out for a secret that only cannot be read.
TEST_P(SilentKeyringUnlockTest, OnlyThePersonsPasswordOpensTheLock) {
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData(GetParam().lockType, AppFunc::lastPinTypeKey);
    ASSERT_TRUE(CommonFunc::savePin("135790"));
    ASSERT_TRUE(CommonFunc::savePattern("0,4,8"));
    ASSERT_NO_FATAL_FAILURE(startSilentDay());
    signIn("jiwoo.han");

    auto lock = GetParam().unlockScreen(owner);
    app->harness.show(lock);
    app->harness.settle();
    auto check = std::dynamic_pointer_cast<DayLoginViewController>(lock->presentedViewController());
    ASSERT_TRUE(check) << "the password is asked for";
    EXPECT_EQ(check->idEditText->text(), "jiwoo.han");
    EXPECT_FALSE(check->idEditText->isEnabled()) << "for the person behind the lock only";
    picture(std::string("silent_keyring_password_over_") + GetParam().name);

    typeSecure(*check->pwEditText, GetParam().password, false);
    ASSERT_TRUE(app->harness.tap(check->loginButton));
    if (GetParam().opens) {
        ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
        EXPECT_EQ(owner->events, std::vector<std::string>{"success"});
        EXPECT_EQ(delegate->loginManager->inputAuthType(), "0")
            << "the session signs in again with the password";
    } else {
        ASSERT_TRUE(pumpUntil([&] { return alertOn(*check) != nullptr; })) << "the refusal is said";
        picture(std::string("silent_keyring_password_refused_over_") + GetParam().name);
        EXPECT_TRUE(owner->events.empty()) << "the lock stays shut";
        EXPECT_EQ(lock->presentedViewController(), check) << "and asks again";
        EXPECT_EQ(app->harness.appWindow()->rootViewController(), lock);
    }
    EXPECT_EQ(delegate->logouts, 0);
    EXPECT_EQ(keyring->prompts(), 2) << "the launch's, and the sign-in's";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentKeyringUnlockTest,
    ::testing::Values(LockCase{"newerPin", "0", unlockUse<PinVC, PinViewControllerDelegate>},
                      LockCase{"olderPin", "0", unlockUse<PinViewController, PinViewControllerDelegate>},
                      LockCase{"newerPattern", "1", unlockUse<PatternVC, PatternViewControllerDelegate>},
                      LockCase{"olderPattern", "1",
                               unlockUse<PatternViewController, PatternViewControllerDelegate>},
                      LockCase{"newerPinWrongPassword", "0", unlockUse<PinVC, PinViewControllerDelegate>,
                               "kavro4321!", false}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

// Hears the answer to the test's own check of the kept session.
class SessionProbe : public TcpReceiverDelegate, public LoginApplicationDelegate {
  public:
    void responseTcpData(std::int32_t, std::int32_t, const std::optional<std::string>& responseCode,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        code = responseCode.value_or("none");
    }
    void onLogined() override {}
    void onLogout() override {}
    void onLogoutWithAlert() override {}
    void setCheckLogin() override {}
    void onShouldUpgrade(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    std::optional<std::string> code;
};

struct IdleLockCase {
    const char* name;
    const char* lockType;
    bool newer;  // the newer screens' generation
};

class SilentIdleLockTest : public SilentKeyringTest, public ::testing::WithParamInterface<IdleLockCase> {
  protected:
    void SetUp() override {
        SilentKeyringTest::SetUp();
        savedScreens = ScreenFactory::shared();
        savedNew = _Server::shared().isNew;
        registerLockScreens();
        _Server::shared().isNew = GetParam().newer;
    }
    void TearDown() override {
        ScreenFactory::shared() = savedScreens;
        _Server::shared().isNew = savedNew;
        SilentKeyringTest::TearDown();
    }
    // The program starts again: what the login manager keeps outside the store, no session id yet.
    void restart() {
        delegate->loginManager = std::make_shared<LoginManager>();
        delegate->loginManager->setPasswordCipher(std::make_shared<KeypadPasswordCipher>());
        CommHandler::setLoginManager(delegate->loginManager);
    }
    // Asks the server to resume the session the store kept.
    std::string resumeKeptSession() {
        auto probe = std::make_shared<SessionProbe>();
        delegate->loginManager->setLastSessionId(CommonFunc::getAesPw1());
        delegate->loginManager->setLaDelegate(probe);
        CommHandler::checkReLogin();
        if (!CommHandler::isTcpStarted())
            CommHandler::startTcp();
        pumpUntil([&] { return probe->code.has_value(); });
        return probe->code.value_or("no answer");
    }

    ScreenFactory savedScreens;
    bool savedNew = true;
};

// Signed in with a lock on an earlier day; on a silent day the sign-in is left alone and the idle
// lock comes. The lock asks for the password, but nothing it does on its own may end the session:
// a check of it would go without the id the keyring keeps. Once the keyring answers, the lock and
// the session kept from the earlier day are there as they were.
TEST_P(SilentIdleLockTest, TenUntouchedMinutesEndNoSessionAndKeepTheLock) {
    signIn("jiwoo.han");
    ASSERT_TRUE(CommonFunc::getAesPw1()) << "the session is kept for the next start";
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData(GetParam().lockType, AppFunc::lastPinTypeKey);
    ASSERT_TRUE(CommonFunc::savePin("135790"));
    ASSERT_TRUE(CommonFunc::savePattern("0,4,8"));
    // The program quits; the server keeps the session.
    CommHandler::disconnectTcp();
    ASSERT_TRUE(pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5));

    ASSERT_NO_FATAL_FAILURE(startSilentDay());
    restart();
    ASSERT_TRUE(delegate->loginManager->isReLoginPossible());
    app->harness.show(owner);
    // Ten untouched minutes, then what the idle timer does.
    app->harness.advance(CheckIdleUIApplication::idleTime);
    delegate->changeLockScreen();
    app->harness.settle();
    auto lock = app->harness.appWindow()->rootViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<LockScreen>(lock)) << "the idle lock";
    ASSERT_TRUE(std::dynamic_pointer_cast<DayLoginViewController>(lock->presentedViewController()))
        << "asking for the password";
    ASSERT_TRUE(pumpUntil([] { return CommHandler::isTcpConnected(); }));

    // The person unlocks the keyring. The server answers in order: a check the lock had sent would
    // be answered before this one.
    keyring->setMode(FakeKeyring::Mode::answers);
    CommonFunc::initCommon("com.example.kavro6");
    ASSERT_TRUE(pumpUntil([] { return CommonFunc::secretsReady(); }));
    EXPECT_EQ(resumeKeptSession(), "svok") << "the session the store kept still stands";
    EXPECT_EQ(delegate->logouts, 0);
    EXPECT_TRUE(delegate->loginManager->isReLoginPossible()) << "the lock keeps someone to open";
    EXPECT_TRUE(AppFunc::isPinActive());
    EXPECT_EQ(AppFunc::lastPinType(), GetParam().lockType);
    EXPECT_EQ(app->harness.appWindow()->rootViewController(), lock);
}

INSTANTIATE_TEST_SUITE_P(Table, SilentIdleLockTest,
                         ::testing::Values(IdleLockCase{"newerPin", "0", true},
                                           IdleLockCase{"olderPattern", "1", false}),
                         [](const ::testing::TestParamInfo<IdleLockCase>& info) { return info.param.name; });

// A PIN changed on a silent day would reach the server while the store keeps the old one: the next
// start would open with neither. The change is refused before anything is sent, and said why; the
// person's act may have the keyring ask to be unlocked.
TEST_F(SilentKeyringTest, APinChangeIsRefusedWhileTheStoreCannotKeepIt) {
    signIn("jiwoo.han");
    app->harness.show(owner);
    auto setup = lockScreen<PinVC, PinViewControllerDelegate>(owner, true);
    owner->present(setup, false);
    app->harness.settle();
    tapPin(*setup, "135790");
    tapPin(*setup, "135790");
    ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
    ASSERT_EQ(CommonFunc::getPin(), "135790");
    waitForOverlayGone();

    ASSERT_NO_FATAL_FAILURE(startSilentDay());
    signIn("jiwoo.han");
    // What follows the sign-in has been answered: anything still on its way after the PIN is the PIN's.
    ASSERT_TRUE(pumpUntil([] { return CommHandler::pendingRequestCount() == 0; }));
    waitForOverlayGone();
    owner->events.clear();
    setup = lockScreen<PinVC, PinViewControllerDelegate>(owner, true);
    owner->present(setup, false);
    app->harness.settle();
    // The new PIN and its confirmation: each is refused, and the setup stays for another try.
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        tapPin(*setup, "246801");
        app->harness.settle();
        EXPECT_TRUE(shown(localizedMessage("ALERT_LOCK_NOT_KEPT")));
        if (entry == 0)
            picture("silent_keyring_pin_change_refused");
        EXPECT_EQ(CommHandler::pendingRequestCount(), 0U) << "nothing is on its way to the server";
        EXPECT_EQ(setup->step, 0);
        EXPECT_EQ(setup->userInput, "");
        if (app->harness.topAlert()) {
            ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
            app->harness.finishTransitions();
        }
    }
    EXPECT_TRUE(pumpUntil([&] { return keyring->prompts() == 4; }, 5))
        << "the launch's, the sign-in's and each change's: " << keyring->prompts();
    pumpUntil([] { return CommHandler::pendingRequestCount() == 0; }, 5);
    EXPECT_TRUE(owner->events.empty());

    // The next start, the keyring open again: the server still takes the PIN the store kept.
    keyring->setMode(FakeKeyring::Mode::answers);
    CommonFunc::initCommon("com.example.kavro6");
    ASSERT_TRUE(pumpUntil([] { return CommonFunc::secretsReady(); }));
    EXPECT_EQ(CommonFunc::getPin(), "135790");
    CommHandler::disconnectTcp();
    ASSERT_TRUE(pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5));
    owner->dismiss(false);
    auto unlock = lockScreen<PinVC, PinViewControllerDelegate>(owner, false);
    app->harness.show(unlock);
    app->harness.settle();
    tapPin(*unlock, "135790");
    ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
    EXPECT_EQ(owner->events, std::vector<std::string>{"success"});
}

struct LockChoiceCase {
    const char* name;
    bool newer;  // the newer settings' 간편 인증 변경, else the older lock settings
    int kind;    // PIN, pattern, biometrics
};

class SilentLockChoiceTest : public SilentKeyringTest, public ::testing::WithParamInterface<LockChoiceCase> {
  protected:
    // Opens the settings' choice of lock and takes the kind, as a person taps them; the screen that
    // was tapped on.
    std::shared_ptr<ui::ViewController> chooseLock(const LockChoiceCase& c) {
        if (c.newer) {
            auto settings = std::make_shared<SettingVC>();
            app->harness.show(settings);
            settings->openLoginSelect();
            app->harness.finishTransitions();
            auto select = std::dynamic_pointer_cast<LoginSelectVC>(settings->presentedViewController());
            EXPECT_TRUE(select);
            if (select) {
                const std::shared_ptr<ui::Button> choices[] = {select->pinChoice, select->patternChoice,
                                                               select->bioChoice};
                EXPECT_TRUE(app->harness.tap(choices[c.kind]));
            }
            app->harness.finishTransitions();
            return settings;
        }
        auto setup = std::make_shared<PinSetupViewController>();
        app->harness.show(setup);
        EXPECT_TRUE(app->harness.tap(setup->pinSetupLayout));
        app->harness.finishTransitions();
        auto sheet =
            std::dynamic_pointer_cast<CommonActionSheetViewController>(setup->presentedViewController());
        EXPECT_TRUE(sheet && sheet->actionButtons && sheet->actionButtons->size() == 3u);
        if (sheet && sheet->actionButtons) {
            EXPECT_TRUE(
                app->harness.tap((*sheet->actionButtons)[static_cast<std::size_t>(c.kind)]->backButton));
        }
        app->harness.finishTransitions();
        app->harness.finishTransitions();
        return setup;
    }
};

// A new lock chosen on a silent day could not be kept. The person is told so as they choose it,
// before any digit, drawing or finger: no setup screen opens and nothing is sent.
TEST_P(SilentLockChoiceTest, ANewLockIsRefusedAsItIsChosen) {
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    ASSERT_TRUE(CommonFunc::savePin("135790"));
    ASSERT_NO_FATAL_FAILURE(startSilentDay());
    signIn("jiwoo.han");
    ASSERT_TRUE(pumpUntil([] { return CommHandler::pendingRequestCount() == 0; }));
    waitForOverlayGone();

    auto screen = chooseLock(GetParam());
    auto refusal = alertOn(*screen);
    ASSERT_TRUE(refusal) << "said as the lock is chosen";
    EXPECT_EQ(app->harness.alertTexts(), (std::vector<std::string>{localizedMessage("ALERT_LOCK_NOT_KEPT"),
                                                                   localizedMessage("COMMON_OK")}));
    picture(std::string("silent_keyring_lock_choice_refused_") + GetParam().name);
    EXPECT_EQ(CommHandler::pendingRequestCount(), 0U) << "nothing is on its way to the server";
    EXPECT_TRUE(pumpUntil([&] { return keyring->prompts() == 3; }, 5))
        << "the launch's, the sign-in's and the choice's: " << keyring->prompts();

    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    app->harness.finishTransitions();
    EXPECT_FALSE(screen->presentedViewController()) << "no setup screen behind the refusal";
    EXPECT_EQ(AppFunc::lastPinType(), "0");
    EXPECT_TRUE(AppFunc::isLockOn());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentLockChoiceTest,
    ::testing::Values(LockChoiceCase{"newerPin", true, 0}, LockChoiceCase{"newerPattern", true, 1},
                      LockChoiceCase{"newerBiometrics", true, 2}, LockChoiceCase{"olderPin", false, 0},
                      LockChoiceCase{"olderPattern", false, 1}, LockChoiceCase{"olderBiometrics", false, 2}),
    [](const ::testing::TestParamInfo<LockChoiceCase>& info) { return info.param.name; });

// The password sign-in of a silent day, with a lock registered on an earlier one: the lock stays as
// it is, and no choice of a new one comes (the person could only be refused there).
TEST_F(SilentKeyringTest, ThePasswordSignInKeepsTheLockOfEarlierDays) {
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    ASSERT_TRUE(CommonFunc::savePin("135790"));
    ASSERT_NO_FATAL_FAILURE(startSilentDay());

    app->harness.show(owner);
    auto signIn = std::make_shared<LoginVC>();
    signIn->loginDelegate = owner;
    signIn->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    owner->present(signIn, false);
    app->harness.settle();
    typeInto(signIn->id, "jiwoo.han");
    typeSecure(*signIn->pw, signintest::kPassword, false);
    ASSERT_TRUE(app->harness.tap(signIn->loginButton));
    bool choiceCame = false;
    ASSERT_TRUE(pumpUntil([&] {
        choiceCame =
            choiceCame || std::dynamic_pointer_cast<LoginSelectVC>(signIn->presentedViewController());
        return !owner->events.empty();
    }));
    EXPECT_EQ(owner->events, std::vector<std::string>{"finished"});
    EXPECT_FALSE(choiceCame);
    EXPECT_TRUE(AppFunc::isLockOn());
    EXPECT_EQ(AppFunc::lastPinType(), "0");
}

}  // namespace
