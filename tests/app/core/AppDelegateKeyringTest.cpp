// Start-up while the desktop's keyring keeps the store's key to itself for a while.

#include <condition_variable>
#include <map>
#include <mutex>

#include "AppDelegateFixture.h"
#include "core/AppFunc.h"
#include "core/LaunchVC.h"
#include "core/StartViewController.h"
#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/StoreFolder.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "tests/support/FakeKeyring.h"

using namespace appdelegatetest;

namespace {

// A keyring on the bus that keeps what it is given and answers only while it is let.
class SlowKeyring : public Keyring {
  public:
    bool isOnTheBus() override { return true; }
    Lookup lookup(const std::filesystem::path& folder, Prompt) override {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return answering_; });
        auto kept = keys_.find(folder);
        if (kept == keys_.end())
            return {Lookup::Answer::noItem, std::nullopt};
        return {Lookup::Answer::found, kept->second};
    }
    bool store(const std::filesystem::path& folder, std::string_view key) override {
        std::lock_guard lock(mutex_);
        keys_[folder] = std::string(key);
        return true;
    }
    void answer(bool answering) {
        {
            std::lock_guard lock(mutex_);
            answering_ = answering;
        }
        wake_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool answering_ = true;
    std::map<std::filesystem::path, std::string> keys_;
};

// A sign-in screen with one field, typed into as a person does.
class TypedSignIn : public BaseVC {
  public:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        field = std::make_shared<ui::TextField>();
        AppDelegate::beginsSignInWhenTyped(*field);
        view()->addSubview(field);
    }
    std::shared_ptr<ui::TextField> field;
};

struct LateKeyCase {
    const char* name;
    bool lockKept;
    bool patienceRunsOut;  // the start screen comes before the key
    bool signInBegun;      // and the person begins to sign in there
    bool lockShown;
    bool signInTyped = false;  // the person types into the sign-in's field there
};

// The labels in the window that show the text.
int labelsShowing(const ui::View& view, const std::string& text) {
    int count = 0;
    if (auto label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text)
        ++count;
    for (const auto& sub : view.subviews())
        count += labelsShowing(*sub, text);
    return count;
}

// The desktop's keyring is the test's own, and the sign-in screen one to type into.
class KeyringTest : public AppDelegateTest {
  protected:
    void SetUp() override {
        AppDelegateTest::SetUp();
        StoreFolder::shared().setKeyring(keyring);
        ScreenFactory::shared().signInScreen = [this](const std::weak_ptr<LoginViewDelegate>&) {
            signInScreen = std::make_shared<TypedSignIn>();
            return signInScreen;
        };
    }
    void TearDown() override {
        ui::NotificationCenter::defaultCenter().removeObserver(&coverWaitedOut);
        keyring->answer(true);
        StoreFolder::shared().setKeyring(nullptr);
        AppDelegateTest::TearDown();
    }
    bool secretsCome() {
        return waitFor([] { return CommonFunc::secretsReady(); });
    }

    std::shared_ptr<SlowKeyring> keyring = std::make_shared<SlowKeyring>();
    std::shared_ptr<TypedSignIn> signInScreen;
    int coverWaitedOut = 0;  // launch covers that gave way on waiting
};

class LateKeyTest : public KeyringTest, public ::testing::WithParamInterface<LateKeyCase> {};

}  // namespace

TEST_P(LateKeyTest, TheLaunchCoverComesAtOnceAndTheKeptLockOnceTheKeyringAnswers) {
    const LateKeyCase& c = GetParam();
    // An earlier run sealed its PIN under the key the keyring keeps.
    CommonFunc::initCommon("com.kavro.kavro6");
    ASSERT_TRUE(secretsCome());
    if (c.lockKept) {
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        CommonFunc::setData("0", AppFunc::lastPinTypeKey);
        CommonFunc::savePin("123456");
        rememberSignedInUser("jiwoo.han");
    }

    // Keys typed under the cover are let go when it gives way on waiting (the desktop host hears
    // this), and go to what the keyring's answer brings.
    ui::NotificationCenter::defaultCenter().addObserver(
        &coverWaitedOut, AppDelegate::launchCoverWaitedOutNotification,
        [this](const ui::Notification&) { ++coverWaitedOut; });
    keyring->answer(false);
    launch();
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchVC>(root()))
        << "the launch cover, while the keyring is silent";
    EXPECT_EQ(locksMade, 0);
    if (c.patienceRunsOut) {
        ui::RunLoop::main().advance(AppDelegate::keyringPatience);
        ASSERT_EQ(root(), app->rootVC);  // the start screen, with nothing secret
        EXPECT_EQ(coverWaitedOut, 1);
        EXPECT_EQ(locksMade, 0);
        EXPECT_EQ(app->loginManager->isReLoginPossible(), c.lockKept) << "nobody was signed out";
        if (c.signInBegun) {
            ASSERT_EQ(signIn("jiwoo.han"), "success");
        }
        if (c.signInTyped) {
            ASSERT_TRUE(signInScreen && signInScreen->field) << "the sign-in is up";
            signInScreen->field->insertText("yun");
        }
    }

    keyring->answer(true);
    ASSERT_TRUE(secretsCome());
    settle();
    auto lock = std::dynamic_pointer_cast<FakeLock>(root());
    if (c.lockShown) {
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->kind, LockKind::pin);
        EXPECT_FALSE(application->idleTimer);  // none behind a lock screen
    } else {
        EXPECT_FALSE(lock);
        EXPECT_EQ(root(), app->rootVC);
    }
    EXPECT_EQ(CommonFunc::getPin(), c.lockKept ? std::optional<std::string>("123456") : std::nullopt);
    if (c.signInBegun) {
        EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han")
            << "what the sign-in kept is sealed once the key came";
    }
    if (c.signInTyped) {
        EXPECT_EQ(signInScreen->field->window(), app->window) << "the sign-in stays";
        EXPECT_EQ(signInScreen->field->text(), "yun");
    }
    EXPECT_EQ(coverWaitedOut, c.patienceRunsOut ? 1 : 0) << "the cover ended on the keyring's answer";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateKeyTest,
    ::testing::Values(LateKeyCase{"the key comes while the cover stands", true, false, false, true},
                      LateKeyCase{"the key comes to an untouched start screen", true, true, false, true},
                      LateKeyCase{"the key comes after the sign-in began", true, true, true, false},
                      LateKeyCase{"the key comes after the sign-in was typed into", true, true, false, false,
                                  true},
                      LateKeyCase{"no lock was kept", false, true, false, false}),
    [](const ::testing::TestParamInfo<LateKeyCase>& info) {
        std::string name;
        for (char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

namespace {

using SilentKeyringTest = KeyringTest;

// The keyring says nothing for the whole run, in a fresh documents folder: the person signs in and
// sets a PIN as usual, is told once that the lock and the saved sign-in are not kept, on the main
// screen the sign-in leads to and until they close it, and the idle lock comes with the PIN set.
TEST_F(SilentKeyringTest, WhatIsNotKeptIsSaidOnceAndTheIdleLockStaysInForce) {
    ui::Locale::setCurrent("ko_KR");
    const std::string notKept = "키링이 응답할 때까지 잠금과 저장된 로그인 정보는 보관되지 않습니다.";
    keyring->answer(false);
    launch();
    ui::RunLoop::main().advance(AppDelegate::keyringPatience);
    ASSERT_EQ(root(), app->rootVC);
    EXPECT_EQ(labelsShowing(*app->window, notKept), 0);

    ASSERT_EQ(signIn("jiwoo.han"), "success");
    settle();
    ASSERT_TRUE(signInScreen && signInScreen->presentingViewController()) << "the sign-in is still up";
    EXPECT_EQ(labelsShowing(*app->window, notKept), 0) << "not on the sign-in, which goes with it";
    // The sign-in goes down as a finished one does, and the main screen shows.
    signInScreen->dismiss(true);
    ui::RunLoop::main().advance(1);
    ui::RunLoop::main().advance(60);  // long past a toast's time
    auto notice = std::dynamic_pointer_cast<ui::AlertController>(app->rootVC->presentedViewController());
    ASSERT_TRUE(notice) << "told once, for the id and the session, until it is closed";
    EXPECT_EQ(notice->visibleTexts(), (std::vector<std::string>{notKept, "확인"}));
    EXPECT_EQ(labelsShowing(*app->window, notKept), 1);

    // The lock's setup keeps its kind in the settings and its PIN among the secrets.
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    EXPECT_FALSE(CommonFunc::savePin("123456")) << "the PIN is held for the run, not kept";
    EXPECT_TRUE(AppFunc::isPinActive());

    ui::RunLoop::main().advance(CheckIdleUIApplication::idleTime);
    auto lock = std::dynamic_pointer_cast<FakeLock>(root());
    ASSERT_TRUE(lock) << "the idle lock";
    EXPECT_EQ(lock->kind, LockKind::pin);
    EXPECT_EQ(CommonFunc::getPin(), "123456");
    EXPECT_FALSE(CommonFunc::secretsReady());
}

}  // namespace

namespace {

struct SilentDayCase {
    const char* name;
    const char* type;  // the stored lock type
    bool setBefore;    // on an earlier day, when the keyring answered; else today, after the sign-in
    LockKind kind;
};

class SilentDayLockTest : public KeyringTest, public ::testing::WithParamInterface<SilentDayCase> {};

// The keyring keeps silent all day. The lock stays in force: the idle lock comes after the
// password sign-in (the lock screen asks for the password where it cannot check its own secret),
// and a biometric lock, which needs no secret, also comes at the launch.
TEST_P(SilentDayLockTest, TheLockStaysInForce) {
    const SilentDayCase& c = GetParam();
    CommonFunc::initCommon("com.kavro.kavro6");
    ASSERT_TRUE(secretsCome());
    if (c.setBefore) {
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        CommonFunc::setData(c.type, AppFunc::lastPinTypeKey);
        CommonFunc::savePin("123456");
        CommonFunc::savePattern("0,4,8");
        rememberSignedInUser("jiwoo.han");
    }

    keyring->answer(false);
    launch();
    ui::RunLoop::main().advance(AppDelegate::keyringPatience);
    if (c.setBefore && c.kind == LockKind::biometrics) {
        auto lock = std::dynamic_pointer_cast<FakeLock>(root());
        ASSERT_TRUE(lock) << "the biometric lock at the launch";
        EXPECT_EQ(lock->kind, LockKind::biometrics);
        return;
    }
    ASSERT_EQ(root(), app->rootVC) << "the start screen's sign-in asks for the password";
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    settle();
    if (!c.setBefore) {
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        CommonFunc::setData(c.type, AppFunc::lastPinTypeKey);
    }
    EXPECT_EQ(locksMade, 0);

    ui::RunLoop::main().advance(CheckIdleUIApplication::idleTime);
    auto lock = std::dynamic_pointer_cast<FakeLock>(root());
    ASSERT_TRUE(lock) << "the idle lock";
    EXPECT_EQ(lock->kind, c.kind);
    EXPECT_TRUE(app->loginManager->isReLoginPossible()) << "nobody was signed out";
    EXPECT_FALSE(CommonFunc::secretsReady());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentDayLockTest,
    ::testing::Values(SilentDayCase{"aPinFromAnEarlierDay", "0", true, LockKind::pin},
                      SilentDayCase{"aPatternFromAnEarlierDay", "1", true, LockKind::pattern},
                      SilentDayCase{"biometricsFromAnEarlierDay", "2", true, LockKind::biometrics},
                      SilentDayCase{"biometricsSetToday", "2", false, LockKind::biometrics}),
    [](const ::testing::TestParamInfo<SilentDayCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Hears the answer to the test's own request.
class AnswerProbe : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t, std::int32_t, const std::optional<std::string>& responseCode,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        code = responseCode.value_or("none");
    }
    std::optional<std::string> code;
};

// Runs of the program, one after the other, with a keyring that is locked on some days: its prompt
// is dismissed, and nothing is handed over.
class KeyringDaysTest : public AppDelegateTest {
  protected:
    static constexpr const char* pin = "135790";

    void SetUp() override {
        AppDelegateTest::SetUp();
        StoreFolder::shared().setKeyring(keyring);
    }
    void TearDown() override {
        StoreFolder::shared().setKeyring(nullptr);
        AppDelegateTest::TearDown();
    }
    // The program quits and starts again; the keyring is locked or answers.
    void startAgain(bool keyringLocked) {
        CommHandler::disconnectTcp();
        ASSERT_TRUE(waitFor([] { return !CommHandler::isTcpConnected(); }));
        app.reset();
        application = std::make_shared<CheckIdleUIApplication>();
        ui::Application::setShared(application);
        app = std::make_shared<AppDelegate>();
        application->setDelegate(app);
        keyring->setMode(keyringLocked ? testsupport::FakeKeyring::Mode::locked
                                       : testsupport::FakeKeyring::Mode::answers);
        launch();
        ui::RunLoop::main().advance(AppDelegate::keyringPatience);
        ASSERT_EQ(CommonFunc::secretsReady(), !keyringLocked);
    }
    // The PIN lock registered with the server for this device, as its setup does.
    void registerPin() {
        RP_SetMobileSimpleLogin_S request;
        request.setLoginId(std::string("jiwoo.han"));
        request.setMobileAuthType(std::string("1"));
        request.setMobileAuthHash(CommonFunc::sha256(pin));
        auto probe = std::make_shared<AnswerProbe>();
        CommHandler::requestTcp(probe, 0x01000023, 0,
                                EntityHandler::forClass<RP_SetMobileSimpleLogin_S>().convertToJson(request),
                                std::nullopt, RequestKey("setMobileSimpleLogin"), false);
        ASSERT_TRUE(waitFor([&] { return probe->code.has_value(); }));
        ASSERT_EQ(probe->code, "svok");
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        CommonFunc::setData("0", AppFunc::lastPinTypeKey);
        ASSERT_TRUE(CommonFunc::savePin(pin));
    }
    // The PIN typed on the lock: the re-sign-in the lock screen makes with its hash.
    std::string openWithPin() {
        waiter = std::make_shared<SignInWaiter>();
        app->loginManager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(app));
        app->loginManager->setScrDelegate(waiter);
        app->loginManager->setInputAuthType(std::string("1"));
        app->loginManager->setInputAuthHash(CommonFunc::sha256(*CommonFunc::getPin()));
        CommHandler::reLogin();
        if (!CommHandler::isTcpStarted())
            CommHandler::startTcp();
        EXPECT_TRUE(waitFor([&] { return !waiter->outcome.empty(); }));
        return waiter->outcome;
    }

    std::shared_ptr<testsupport::FakeKeyring> keyring = std::make_shared<testsupport::FakeKeyring>();
};

}  // namespace

// A PIN lock set on an earlier day; on a silent day the person signs in with the password, which
// renews the session where the keyring cannot keep its id. The next day, the keyring open again,
// the lock comes and the PIN opens it: the session kept from before the silent day is not put to
// the server, which ended it, so nobody is signed out.
TEST_F(KeyringDaysTest, TheLockOfTheDayBeforeASilentOneOpensWithThePin) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    ASSERT_NO_FATAL_FAILURE(registerPin());

    ASSERT_NO_FATAL_FAILURE(startAgain(true));
    ASSERT_EQ(root(), app->rootVC) << "the sign-in asks for the password";
    ASSERT_EQ(signIn("jiwoo.han"), "success");

    ASSERT_NO_FATAL_FAILURE(startAgain(false));
    auto lock = std::dynamic_pointer_cast<FakeLock>(root());
    ASSERT_TRUE(lock) << "the lock kept from the earlier day";
    EXPECT_EQ(lock->kind, LockKind::pin);
    // What the launch started behind the lock has its answer before the PIN is typed.
    ASSERT_TRUE(waitFor([&] {
        return !CommHandler::isTcpStarted() || app->loginManager->isLogined() ||
               app->loginManager->lastErrorMessage();
    }));
    EXPECT_EQ(openWithPin(), "success");
    EXPECT_EQ(app->loginManager->lastErrorMessage(), std::nullopt) << "no session was said to have ended";
    EXPECT_TRUE(app->loginManager->isReLoginPossible());
    EXPECT_TRUE(AppFunc::isPinActive());
    EXPECT_EQ(root(), lock) << "the lock stays until it reports the PIN";
}
