// A desktop keyring that keeps silent at start-up: the window's first screen does not wait for it,
// and the PIN lock kept from an earlier run comes once it answers and still opens with the PIN.

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frameworks/quenbylib/SecretStore.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"
#include "tests/support/SessionBus.h"

namespace journey {
namespace {

namespace fs = std::filesystem;

// A desktop session's bus with gnome-keyring on it, its login collection unlocked with a password,
// in a home folder of its own.
class KeyringDesktop {
  public:
    ~KeyringDesktop() {
        resume();
        bus.stop();
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    bool start() {
        std::string pattern = (fs::temp_directory_path() / "kavro-keyring-desktop-XXXXXX").string();
        if (!::mkdtemp(pattern.data()) || !bus.start())
            return false;
        home_ = pattern;
        fs::create_directories(home_ / "run");
        fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
        const auto password = home_ / "password";
        std::ofstream(password) << "keyring-password-of-the-journey";
        if (!bus.spawn(
                {"sh", "-c", "exec gnome-keyring-daemon --foreground --unlock --components=secrets < \"$0\"",
                 password.string()},
                {{"HOME", home_.string()},
                 {"XDG_DATA_HOME", (home_ / "data").string()},
                 {"XDG_RUNTIME_DIR", (home_ / "run").string()}},
                home_ / "keyring.log"))
            return false;
        for (int i = 0; i < 1000 && !bus.hasOwner("org.freedesktop.secrets"); ++i)
            ::usleep(10'000);
        // The keyring's process, as the bus knows it: "(uint32 1234,)".
        auto answer = bus.run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                               "--object-path", "/org/freedesktop/DBus", "--method",
                               "org.freedesktop.DBus.GetConnectionUnixProcessID", "org.freedesktop.secrets"});
        const auto number = answer ? answer->find("uint32 ") : std::string::npos;
        if (number == std::string::npos)
            return false;
        keyring_ = std::atoi(answer->c_str() + number + 7);
        std::string name;
        std::ifstream comm("/proc/" + std::to_string(keyring_) + "/comm");
        std::getline(comm, name);
        if (name.rfind("gnome-keyring", 0) != 0)
            keyring_ = -1;
        return keyring_ > 0;
    }

    // The keyring keeps its name on the bus but answers nothing until it goes on.
    void pause() {
        if (keyring_ > 0)
            ::kill(keyring_, SIGSTOP);
    }
    void resume() {
        if (keyring_ > 0)
            ::kill(keyring_, SIGCONT);
    }

    std::vector<std::pair<std::string, std::string>> environment() const {
        return {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}};
    }

    testsupport::SessionBus bus;

  private:
    fs::path home_;
    pid_t keyring_ = -1;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Journey, ASilentKeyringHoldsUpNeitherTheFirstScreenNorTheLockKeptBefore) {
    KeyringDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "dbus-daemon and gnome-keyring-daemon (scripts/setup installs them)";

    KavroProgram::Options options;
    options.name = "eunji";
    options.environment = desktop.environment();
    auto begun = std::chrono::steady_clock::now();
    auto& first = person(options);
    const double answeringStart = secondsSince(begun);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(first, "eunji.cho", "864213"));
    const auto documents = first.documents();
    first.close();
    // The store's key went to the keyring: nothing beside the store opens it.
    ASSERT_FALSE(fs::exists(documents / SecretStore::keyFileName));

    desktop.pause();
    options.name = "eunji-restarted";
    options.documents = documents;
    begun = std::chrono::steady_clock::now();
    auto& again = person(options);
    const double silentStart = secondsSince(begun);
    ASSERT_TRUE(again.state()) << again.describe();
    again.picture("1-while-the-keyring-is-silent");
    RecordProperty("windowAfterMs", static_cast<int>(silentStart * 1000));
    RecordProperty("windowWithAnAnsweringKeyringAfterMs", static_cast<int>(answeringStart * 1000));
    EXPECT_FALSE(People::shows(again, SessionSteps::pinPrompt));

    // The keyring still silent, the sign-in comes, with nothing saved filled in: the silence costs
    // no wait on it.
    ASSERT_TRUE(again.waitForText(SessionSteps::passwordHint)) << again.describe();
    EXPECT_TRUE(People::shows(again, "User ID")) << "the saved id stays sealed\n" << again.describe();
    again.picture("2-the-sign-in-while-the-keyring-is-silent");
    EXPECT_FALSE(fs::exists(documents / SecretStore::keyFileName)) << "no key of its own";

    desktop.resume();
    ASSERT_TRUE(again.waitForText(SessionSteps::pinPrompt)) << again.describe();
    again.picture("3-the-lock-once-the-keyring-answered");
    ASSERT_NO_FATAL_FAILURE(People::tapPin(again, "864213"));
    ASSERT_TRUE(again.waitForText(People::mainScreenTitle)) << again.describe();
    again.picture("4-unlocked");
    EXPECT_FALSE(fs::exists(documents / SecretStore::keyFileName));
}

// A silent day: the password signs in, and the main screen says what is not kept until the person
// closes it. The next day, the keyring open again, the PIN of the day before still opens the lock:
// the session the silent day ended is not resumed.
TEST_F(Journey, ASilentDayIsToldUntilReadAndTheNextDayThePinStillOpens) {
    KeyringDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "dbus-daemon and gnome-keyring-daemon (scripts/setup installs them)";
    const std::string notKept = "The lock and the saved sign-in are not kept until the keyring answers.";

    KavroProgram::Options options;
    options.name = "jisoo";
    options.environment = desktop.environment();
    auto& first = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(first, "eunji.cho", "864213"));
    const auto documents = first.documents();
    first.close();

    desktop.pause();
    options.name = "jisoo-silent";
    options.documents = documents;
    auto& silent = person(options);
    ASSERT_TRUE(silent.waitForText(SessionSteps::passwordHint)) << silent.describe();
    ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(silent, "eunji.cho"));
    ASSERT_TRUE(silent.waitForText(notKept)) << silent.describe();
    silent.picture("1-what-is-not-kept-over-the-main-screen");
    ASSERT_TRUE(silent.tapText("OK")) << silent.describe();
    ASSERT_TRUE(silent.waitForText(People::mainScreenTitle)) << silent.describe();
    EXPECT_FALSE(People::shows(silent, notKept)) << silent.describe();
    silent.close();

    desktop.resume();
    options.name = "jisoo-next-day";
    auto& next = person(options);
    ASSERT_TRUE(next.waitForText(SessionSteps::pinPrompt)) << next.describe();
    ASSERT_NO_FATAL_FAILURE(People::tapPin(next, "864213"));
    ASSERT_TRUE(next.waitForText(People::mainScreenTitle)) << next.describe();
    next.picture("2-the-next-day-unlocked-with-the-pin");
    EXPECT_FALSE(People::shows(next, "Your session has ended. Sign in again with your password."))
        << next.describe();
    EXPECT_FALSE(People::shows(next, SessionSteps::passwordHint)) << next.describe();
}

// The keyring answers while the person types the id on the sign-in that came without it: the sign-in
// stays, with what was typed, and the kept lock does not take its place.
TEST_F(Journey, ASignInTypedIntoStaysWhenTheKeyringAnswersLate) {
    KeyringDesktop desktop;
    ASSERT_TRUE(desktop.start()) << "dbus-daemon and gnome-keyring-daemon (scripts/setup installs them)";

    KavroProgram::Options options;
    options.name = "minjun";
    options.environment = desktop.environment();
    auto& first = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(first, "minjun.choi", "864213"));
    const auto documents = first.documents();
    first.close();

    desktop.pause();
    options.name = "minjun-restarted";
    options.documents = documents;
    auto& again = person(options);
    ASSERT_TRUE(again.waitForText(SessionSteps::passwordHint)) << again.describe();
    ASSERT_TRUE(again.tapText("User ID")) << again.describe();
    ASSERT_TRUE(again.type("yun"));
    ASSERT_TRUE(again.waitForText("yun")) << again.describe();

    desktop.resume();
    ASSERT_TRUE(again.waitUntil([&] {
        return again.log().find("the keyring handed over the store's key") != std::string::npos;
    })) << again.log();
    again.picture("the-sign-in-once-the-keyring-answered");
    EXPECT_TRUE(People::shows(again, "yun")) << again.describe();
    EXPECT_TRUE(People::shows(again, SessionSteps::passwordHint)) << again.describe();
    EXPECT_FALSE(People::shows(again, SessionSteps::pinPrompt)) << again.describe();
}

}  // namespace
}  // namespace journey
