// Start-up while the desktop's keyring keeps the store's key to itself for a while.

#include <condition_variable>
#include <map>
#include <mutex>

#include "AppDelegateFixture.h"
#include "core/AppFunc.h"
#include "core/LaunchVC.h"
#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/StoreFolder.h"

using namespace appdelegatetest;

namespace {

// A keyring on the bus that keeps what it is given and answers only while it is let.
class SlowKeyring : public Keyring {
  public:
    bool isOnTheBus() override { return true; }
    Lookup lookup(const std::filesystem::path& folder) override {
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

struct LateKeyCase {
    const char* name;
    bool lockKept;
    bool patienceRunsOut;  // the start screen comes before the key
    bool signInBegun;      // and the person begins to sign in there
    bool lockShown;
};

class LateKeyTest : public AppDelegateTest, public ::testing::WithParamInterface<LateKeyCase> {
  protected:
    void SetUp() override {
        AppDelegateTest::SetUp();
        StoreFolder::shared().setKeyring(keyring);
    }
    void TearDown() override {
        keyring->answer(true);
        StoreFolder::shared().setKeyring(nullptr);
        AppDelegateTest::TearDown();
    }
    bool secretsCome() {
        return waitFor([] { return CommonFunc::secretsReady(); });
    }

    std::shared_ptr<SlowKeyring> keyring = std::make_shared<SlowKeyring>();
};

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

    keyring->answer(false);
    launch();
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchVC>(root()))
        << "the launch cover, while the keyring is silent";
    EXPECT_EQ(locksMade, 0);
    if (c.patienceRunsOut) {
        ui::RunLoop::main().advance(AppDelegate::keyringPatience);
        ASSERT_EQ(root(), app->rootVC);  // the start screen, with nothing secret
        EXPECT_EQ(locksMade, 0);
        EXPECT_EQ(app->loginManager->isReLoginPossible(), c.lockKept) << "nobody was signed out";
        if (c.signInBegun) {
            ASSERT_EQ(signIn("jiwoo.han"), "success");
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
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateKeyTest,
    ::testing::Values(LateKeyCase{"the key comes while the cover stands", true, false, false, true},
                      LateKeyCase{"the key comes to an untouched start screen", true, true, false, true},
                      LateKeyCase{"the key comes after the sign-in began", true, true, true, false},
                      LateKeyCase{"no lock was kept", false, true, false, false}),
    [](const ::testing::TestParamInfo<LateKeyCase>& info) {
        std::string name;
        for (char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });
