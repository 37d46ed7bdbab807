// The store's key while the keyring is absent, silent or back again: nothing sealed is orphaned by a
// new key that was not needed, and a write that cannot be kept says so.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "DocumentsFolder.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "frameworks/quenbylib/StoreFolder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "tests/support/FakeKeyring.h"

namespace {

namespace fs = std::filesystem;
using Answer = Keyring::Lookup::Answer;

using testsupport::FakeKeyring;

// The log lines said, from whichever thread said them.
class LogLines {
  public:
    LogLines() {
        ui::Log::setSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogLines() { ui::Log::setSink(nullptr); }
    bool said(const std::string& part) {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class StoreKeyTest : public DocumentsFolder {
  protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        ui::RunLoop::main().useVirtualClock();
        StoreFolder::shared().setKeyring(keyring);
    }
    void TearDown() override {
        StoreFolder::shared().setKeyring(nullptr);
        ui::RunLoop::main().useRealClock();
        DocumentsFolder::TearDown();
    }

    // A new run of the program.
    static void run() { CommonFunc::initCommon("com.kavro.kavro6"); }
    // Waits (in real time, for the keyring's thread) until the condition holds.
    static bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ui::RunLoop::main().advance(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool secretsCome() {
        return waitFor([] { return CommonFunc::secretsReady(); });
    }
    bool keyFileExists() const { return fs::exists(root / SecretStore::keyFileName); }
    // Rows in the table of sealed secrets, as someone with the file in hand would count them.
    int sealedRows() const {
        sqlite3* db = nullptr;
        int rows = -1;
        if (sqlite3_open((root / SecretStore::storeFileName).c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* count = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM secrets", -1, &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW)
                rows = sqlite3_column_int(count, 0);
            sqlite3_finalize(count);
        }
        sqlite3_close(db);
        return rows;
    }
    // An earlier run kept a PIN and the id under the key the keyring keeps.
    void sealUnderTheKeyringsKey() {
        keyring->setMode(FakeKeyring::Mode::answers);
        run();
        ASSERT_TRUE(secretsCome());
        ASSERT_TRUE(CommonFunc::savePin("482913"));
        ASSERT_TRUE(CommonFunc::saveUserId("jiwoo.han"));
        ASSERT_FALSE(keyFileExists());
    }

    std::shared_ptr<FakeKeyring> keyring = std::make_shared<FakeKeyring>();
};

struct AbsentCase {
    const char* name;
    FakeKeyring::Mode mode;
};

class AbsentKeyringTest : public StoreKeyTest, public ::testing::WithParamInterface<AbsentCase> {};

TEST_P(AbsentKeyringTest, NoNewKeyIsMadeOverSecretsSealedUnderTheKeyringsKey) {
    ASSERT_NO_FATAL_FAILURE(sealUnderTheKeyringsKey());

    LogLines log;
    keyring->setMode(GetParam().mode);
    run();
    ASSERT_TRUE(waitFor([&] { return log.said("it is asked again"); }));
    EXPECT_FALSE(CommonFunc::secretsReady());
    EXPECT_FALSE(keyFileExists()) << "no key of its own";
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
    EXPECT_FALSE(CommonFunc::savePattern("0,1,2")) << "held, not kept";
    EXPECT_EQ(sealedRows(), 2);

    keyring->setMode(FakeKeyring::Mode::answers);
    run();  // the keyring is back on the next start
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han");
    EXPECT_FALSE(keyFileExists());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbsentKeyringTest,
    ::testing::Values(AbsentCase{"noKeyringOnTheBus", FakeKeyring::Mode::offTheBus},
                      AbsentCase{"theLookupFindsNoService", FakeKeyring::Mode::noService},
                      AbsentCase{"theKeyringDoesNotAnswer", FakeKeyring::Mode::noAnswer}),
    [](const ::testing::TestParamInfo<AbsentCase>& info) { return info.param.name; });

// A key kept in a file that is gone, or a keyring that answers that it keeps none for the folder:
// a new key is needed, and what was sealed under the old one is removed with it.
TEST_F(StoreKeyTest, ANewKeyThatIsNeededRemovesWhatItOrphans) {
    struct Case {
        const char* name;
        FakeKeyring::Mode mode;
        std::function<void()> loseKey;
        FakeKeyring::Mode later;
    };
    const Case cases[] = {
        {"the key file is gone and no keyring is on the bus", FakeKeyring::Mode::offTheBus,
         [&] { fs::remove(root / SecretStore::keyFileName); }, FakeKeyring::Mode::offTheBus},
        {"the keyring answers that it keeps no key for the folder", FakeKeyring::Mode::answers,
         [&] { keyring->forget(); }, FakeKeyring::Mode::answers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root / SecretStore::storeFileName);
        fs::remove(root / SecretStore::keyFileName);
        keyring->setMode(c.mode);
        run();
        ASSERT_TRUE(secretsCome());
        ASSERT_TRUE(CommonFunc::savePin("135790"));
        ASSERT_TRUE(CommonFunc::savePattern("2,4,6"));
        c.loseKey();

        keyring->setMode(c.later);
        run();
        ASSERT_TRUE(secretsCome());
        EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
        EXPECT_EQ(sealedRows(), 0) << "nothing left that no key opens";
        EXPECT_TRUE(CommonFunc::savePin("246801"));
        run();
        ASSERT_TRUE(secretsCome());
        EXPECT_EQ(CommonFunc::getPin(), "246801");
    }
}

// The keyring keeps silent for a whole run: each write says it was not kept, and the keyring is asked
// again on the next write, when the application becomes active and after a pause that grows.
TEST_F(StoreKeyTest, ASilentKeyringIsAskedAgainAndWhatWasHeldIsKeptOnceItAnswers) {
    ASSERT_NO_FATAL_FAILURE(sealUnderTheKeyringsKey());

    LogLines log;
    keyring->setMode(FakeKeyring::Mode::noAnswer);
    run();
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 5 s"); }));
    EXPECT_EQ(keyring->lookups(), 2);  // the first run's and this one's

    EXPECT_FALSE(CommonFunc::savePin("222222")) << "not kept while the key is not known";
    EXPECT_EQ(CommonFunc::getPin(), "222222") << "held for the run";
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 10 s"); }));
    EXPECT_EQ(keyring->lookups(), 3) << "asked again on the write";

    ui::NotificationCenter::defaultCenter().post(ui::Application::didBecomeActiveNotification);
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 20 s"); }));
    EXPECT_EQ(keyring->lookups(), 4) << "asked again when the application became active";

    ui::RunLoop::main().advance(19.5);
    EXPECT_EQ(keyring->lookups(), 4);
    ui::RunLoop::main().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 40 s"); }));
    EXPECT_EQ(keyring->lookups(), 5) << "asked again after the pause";
    EXPECT_FALSE(CommonFunc::secretsReady());

    keyring->setMode(FakeKeyring::Mode::answers);
    ui::RunLoop::main().advance(40);
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "222222");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han");
    EXPECT_TRUE(CommonFunc::savePattern("0,4,8"));

    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "222222");
    EXPECT_EQ(CommonFunc::getPattern(), "0,4,8");
}

// A locked keyring whose unlock prompt the person dismissed at the launch: focus, writes and the
// timer look again without prompting; only an act of the person's own that needs the secrets does.
TEST_F(StoreKeyTest, TheKeyringPromptsAtTheLaunchAndAtThePersonsActsOnly) {
    ASSERT_NO_FATAL_FAILURE(sealUnderTheKeyringsKey());

    LogLines log;
    keyring->setMode(FakeKeyring::Mode::locked);
    run();
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 5 s"); }));
    EXPECT_EQ(keyring->prompts(), 1) << "the launch's";

    ui::NotificationCenter::defaultCenter().post(ui::Application::didBecomeActiveNotification);
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 10 s"); }));
    EXPECT_FALSE(CommonFunc::saveUserId("seojun.oh"));
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 20 s"); }));
    ui::RunLoop::main().advance(20);
    ASSERT_TRUE(waitFor([&] { return log.said("asked again in 40 s"); }));
    EXPECT_EQ(keyring->lookups(), 5) << "looked again on focus, on the write and after the pause";
    EXPECT_EQ(keyring->prompts(), 1);
    EXPECT_FALSE(CommonFunc::secretsReady());

    // The person sets a lock: now the keyring may ask, and they unlock it.
    keyring->unlockOnPrompt(true);
    CommonFunc::askForSecrets();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(keyring->prompts(), 2);
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "seojun.oh") << "what was held is kept";
}

// A key file that is there but cannot be read is not gone: a keyring that keeps no key for the
// folder gets no new one over what the file's key sealed, and once the file reads again it opens.
TEST_F(StoreKeyTest, AKeyFileThatCannotBeReadIsNotTakenForGone) {
    keyring->setMode(FakeKeyring::Mode::offTheBus);
    run();
    ASSERT_TRUE(secretsCome());
    ASSERT_TRUE(CommonFunc::savePin("482913"));
    ASSERT_TRUE(keyFileExists());

    // Something that cannot be read as a file stands in its place (here a folder, as a botched
    // restore leaves it); the keyring, on the bus now, keeps nothing for the store.
    const fs::path keyFile = root / SecretStore::keyFileName;
    const fs::path aside = root / "key-aside";
    fs::rename(keyFile, aside);
    fs::create_directory(keyFile);
    keyring->setMode(FakeKeyring::Mode::answers);
    LogLines log;
    run();
    ASSERT_TRUE(waitFor([&] { return log.said("it is asked again") || CommonFunc::secretsReady(); }));
    EXPECT_FALSE(CommonFunc::secretsReady());
    EXPECT_FALSE(log.said("gone for good"));
    EXPECT_EQ(sealedRows(), 1);

    fs::remove(keyFile);
    fs::rename(aside, keyFile);
    ui::RunLoop::main().advance(StoreFolder::firstPause);
    ASSERT_TRUE(secretsCome()) << "the next look reads the file";
    EXPECT_EQ(CommonFunc::getPin(), "482913");
}

// Never answering at all, the run's writes are lost at its end, but nothing kept before is: the next
// start with an answering keyring opens what was sealed.
TEST_F(StoreKeyTest, AKeyringSilentForAWholeRunTakesNothingKeptBefore) {
    ASSERT_NO_FATAL_FAILURE(sealUnderTheKeyringsKey());
    CommonFunc::setData("Y", "PinActiveYN");

    LogLines log;
    keyring->setMode(FakeKeyring::Mode::noAnswer);
    run();
    ASSERT_TRUE(waitFor([&] { return log.said("it is asked again"); }));
    EXPECT_FALSE(CommonFunc::saveUserId("seojun.oh"));
    EXPECT_FALSE(keyFileExists());

    keyring->setMode(FakeKeyring::Mode::answers);
    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "jiwoo.han");
    EXPECT_EQ(CommonFunc::getData("PinActiveYN"), "Y");
}

// A key file from before moves into the keyring; once it has, a run without the keyring makes no
// key file over what it sealed.
TEST_F(StoreKeyTest, AKeyMovedIntoTheKeyringIsWaitedForOnceTheFileIsGone) {
    keyring->setMode(FakeKeyring::Mode::offTheBus);
    run();
    ASSERT_TRUE(secretsCome());
    ASSERT_TRUE(CommonFunc::savePin("482913"));
    ASSERT_TRUE(keyFileExists());

    keyring->setMode(FakeKeyring::Mode::answers);
    run();
    ASSERT_TRUE(waitFor([&] { return !keyFileExists(); }));

    keyring->setMode(FakeKeyring::Mode::offTheBus);
    run();
    EXPECT_FALSE(CommonFunc::secretsReady());
    EXPECT_FALSE(keyFileExists());

    keyring->setMode(FakeKeyring::Mode::answers);
    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
}

}  // namespace
