// Start-up while the desktop's keyring keeps the store's key to itself for a while.

#include <condition_variable>
#include <map>
#include <mutex>

#include "AppDelegateFixture.h"
#include "core/AppFunc.h"
#include "core/LaunchVC.h"
#include "core/StartViewController.h"
#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/StoreFolder.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"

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
// sets a PIN as usual, is told once that the lock and the saved sign-in are not kept, and the idle
// lock comes with the PIN set.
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
    EXPECT_EQ(labelsShowing(*app->window, notKept), 1) << "told once, for the id and the session";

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
