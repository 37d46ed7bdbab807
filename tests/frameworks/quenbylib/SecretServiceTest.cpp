#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frameworks/quenbylib/AesGcm.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/quenbylib/SecretServiceKey.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A private session bus with a real keyring (gnome-keyring, secrets only, its login collection under a
// password of its own) for the whole program; the user's own session is never touched. Tests stop
// it, pause it (a keyring that does not answer) or start it without unlocking it (a locked one).
class PrivateKeyring : public ::testing::Environment {
  public:
    static inline fs::path root;
    static inline std::string address;
    static inline pid_t bus = -1;
    static inline pid_t keyring = -1;
    static inline bool unlocked = false;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavro-keyring-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* sub : {"home", "data", "run"})
            fs::create_directories(root / sub);
        fs::permissions(root / "run", fs::perms::owner_all);
        const fs::path config = root / "bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << (root / "bus").string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        bus = spawn({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config.string()}, nullptr);
        ASSERT_GT(bus, 0) << "dbus-daemon could not be started (scripts/setup installs it)";
        address = "unix:path=" + (root / "bus").string();
        ASSERT_TRUE(waitFor([&] { return fs::exists(root / "bus"); })) << "the private bus never listened";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        ::unsetenv("DISPLAY");
        startKeyring(true);
    }

    void TearDown() override {
        stopKeyring();
        stop(bus);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Unlocked: with its password, as a desktop session that signed in with one.
    static void startKeyring(bool unlock) {
        stopKeyring();
        std::vector<std::string> argv{"gnome-keyring-daemon", "--foreground", "--components=secrets"};
        if (unlock)
            argv.push_back("--unlock");
        keyring = spawn(argv, unlock ? "keyring-password-of-the-tests" : "");
        ASSERT_GT(keyring, 0) << "gnome-keyring-daemon could not be started (scripts/setup installs it)";
        unlocked = unlock;
        ASSERT_TRUE(waitFor([] { return nameHasOwner(); })) << "the keyring never took its name";
    }
    static void stopKeyring() {
        if (keyring > 0)
            ::kill(keyring, SIGCONT);
        stop(keyring);
        ASSERT_TRUE(waitFor([] { return !nameHasOwner(); })) << "the keyring's name stayed taken";
    }
    // The keyring keeps its name but answers nothing until it goes on.
    static void pauseKeyring() { ::kill(keyring, SIGSTOP); }
    static void resumeKeyring() { ::kill(keyring, SIGCONT); }

    // Another collection becomes the default one, as a person may choose on the desktop.
    static bool setDefaultCollection(const std::string& name) {
        return callService("SetAlias", g_variant_new("(so)", "default", collectionPath(name).c_str()));
    }

  private:
    static std::string collectionPath(const std::string& name) {
        return "/org/freedesktop/secrets/collection/" + name;
    }
    static bool callService(const char* method, GVariant* arguments) {
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection) {
            g_variant_unref(g_variant_ref_sink(arguments));
            g_clear_error(&error);
            return false;
        }
        GVariant* reply =
            g_dbus_connection_call_sync(connection, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                        "org.freedesktop.Secret.Service", method, arguments, nullptr,
                                        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (reply)
            g_variant_unref(reply);
        g_clear_error(&error);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        return reply != nullptr;
    }

    static bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(25ms);
        }
        return false;
    }

    // Runs the program with its output dropped; `input`, when given, is written to its standard input.
    static pid_t spawn(const std::vector<std::string>& argv, const char* input) {
        int in[2];
        if (::pipe(in) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::close(in[0]);
            ::close(in[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        if (pid > 0 && input) [[maybe_unused]]
            auto written = ::write(in[1], input, std::strlen(input));
        ::close(in[1]);
        return pid;
    }

    static void stop(pid_t& pid) {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }

    // Asked on a connection of its own, so the process's shared session bus is not made early.
    static bool nameHasOwner() {
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection) {
            g_clear_error(&error);
            return false;
        }
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        gboolean owned = FALSE;
        if (reply) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        g_clear_error(&error);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        return owned;
    }
};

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

// The store of a documents folder of its own, opened as the program opens it; what the keyring hands
// over later comes through the main queue on the real clock.
class SecretServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PrivateKeyring::unlocked || PrivateKeyring::keyring <= 0)
            PrivateKeyring::startKeyring(true);
        std::string pattern = (fs::temp_directory_path() / "quenbylib-keyring-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        documents = root / "documents";
        fs::create_directories(documents);
        ui::FileManager::setDocumentsDirectory(documents);
    }
    void TearDown() override {
        PrivateKeyring::resumeKeyring();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        fs::remove_all(root);
    }

    // A new run of the program.
    static void run() { CommonFunc::initCommon("com.kavro.kavro6"); }
    static bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ui::RunLoop::main().runOnce(0.05);
        }
        return true;
    }
    static bool secretsCome() {
        return waitFor([] { return CommonFunc::secretsReady(); });
    }
    bool keyFileExists() const { return fs::exists(documents / SecretStore::keyFileName); }

    fs::path root;
    fs::path documents;
};

TEST_F(SecretServiceTest, TheStoresKeyIsKeptInTheKeyringAndACopyOfTheFolderAloneOpensNothing) {
    run();
    ASSERT_TRUE(secretsCome());
    CommonFunc::savePin("482913");
    EXPECT_FALSE(keyFileExists());
    const auto kept = SecretServiceKey().lookup(documents, Keyring::Prompt::never);
    ASSERT_EQ(kept.answer, Keyring::Lookup::Answer::found);
    ASSERT_TRUE(kept.key.has_value());
    EXPECT_EQ(kept.key->size(), AesGcm::keySize);

    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");

    const fs::path copy = root / "copied";
    fs::copy(documents, copy, fs::copy_options::recursive);
    ui::FileManager::setDocumentsDirectory(copy);
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
}

TEST_F(SecretServiceTest, AKeyFileFromBeforeOpensAtOnceAndMovesIntoTheKeyring) {
    const std::string key(AesGcm::keySize, '\x5a');
    { std::ofstream(documents / SecretStore::keyFileName, std::ios::binary) << key; }
    run();
    EXPECT_TRUE(CommonFunc::secretsReady());
    ASSERT_TRUE(waitFor([&] { return !keyFileExists(); }));
    EXPECT_EQ(SecretServiceKey().lookup(documents, Keyring::Prompt::never).key, key);
}

TEST_F(SecretServiceTest, WithoutAKeyringTheKeyIsKeptInAPrivateFileBesideTheStore) {
    PrivateKeyring::stopKeyring();
    EXPECT_FALSE(SecretServiceKey().isOnTheBus());
    EXPECT_EQ(SecretServiceKey().lookup(documents, Keyring::Prompt::never).answer,
              Keyring::Lookup::Answer::noService);
    run();
    EXPECT_TRUE(CommonFunc::secretsReady());
    CommonFunc::savePattern("0,1,2");
    struct stat info {};
    ASSERT_EQ(::stat((documents / SecretStore::keyFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    run();
    EXPECT_EQ(CommonFunc::getPattern(), "0,1,2");
}

// The key lives in the keyring (its file went when it moved there) and a PIN is sealed under it.
// A run whose keyring does not answer opens at once, makes no key of its own and loses nothing.
TEST_F(SecretServiceTest, AKeyringThatAnswersLateIsWaitedForAndOpensWhatWasSealed) {
    run();
    ASSERT_TRUE(secretsCome());
    CommonFunc::savePin("482913");
    CommonFunc::saveUserId("jiwoo.han");
    ASSERT_FALSE(keyFileExists());

    PrivateKeyring::pauseKeyring();
    run();  // returns while the keyring says nothing
    EXPECT_FALSE(CommonFunc::secretsReady());
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
    CommonFunc::saveUserId("seojun.oh");  // held until the key comes
    EXPECT_EQ(CommonFunc::getSavedUserId(), "seojun.oh");
    EXPECT_FALSE(keyFileExists());

    PrivateKeyring::resumeKeyring();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_FALSE(keyFileExists());
    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "seojun.oh");
}

TEST_F(SecretServiceTest, ALockedKeyringMakesNoNewKeyAndTakesNothingAway) {
    run();
    ASSERT_TRUE(secretsCome());
    CommonFunc::savePin("482913");

    // Started without its password, as on a desktop signed in without one; nobody can answer its
    // unlock prompt here.
    PrivateKeyring::startKeyring(false);
    LogLines log;
    run();
    ASSERT_TRUE(waitFor([&] { return log.said("the keyring does not answer"); }));
    EXPECT_FALSE(CommonFunc::secretsReady());
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
    EXPECT_FALSE(keyFileExists());

    PrivateKeyring::startKeyring(true);
    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_FALSE(keyFileExists());
}

// The key sits in the login collection, locked since the keyring started (its items hidden from a
// search), and the default collection is another one, open: a search that finds nothing does not
// mean the keyring keeps no key, so nothing sealed goes.
TEST_F(SecretServiceTest, AKeyHiddenInALockedCollectionIsNotTakenForGone) {
    run();
    ASSERT_TRUE(secretsCome());
    CommonFunc::savePin("482913");
    ASSERT_FALSE(keyFileExists());

    ASSERT_TRUE(PrivateKeyring::setDefaultCollection("session"));
    ASSERT_NO_FATAL_FAILURE(PrivateKeyring::startKeyring(false));
    LogLines log;
    run();
    ASSERT_TRUE(
        waitFor([&] { return log.said("the keyring does not answer") || CommonFunc::secretsReady(); }));
    EXPECT_FALSE(log.said("gone for good"));
    EXPECT_FALSE(CommonFunc::secretsReady());
    EXPECT_FALSE(keyFileExists());

    // Back as it was: the login collection open and the default again.
    PrivateKeyring::startKeyring(true);
    ASSERT_TRUE(PrivateKeyring::setDefaultCollection("login"));
    run();
    ASSERT_TRUE(secretsCome());
    EXPECT_EQ(CommonFunc::getPin(), "482913");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateKeyring);
    return RUN_ALL_TESTS();
}
