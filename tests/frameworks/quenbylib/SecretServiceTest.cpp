#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frameworks/quenbylib/AesGcm.h"
#include "frameworks/quenbylib/SecretServiceKey.h"
#include "frameworks/quenbylib/SecretStore.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A private session bus with a real keyring (gnome-keyring, secrets only, unlocked with a password of
// its own) for the whole program; the user's own session is never touched.
class PrivateKeyring : public ::testing::Environment {
  public:
    static inline fs::path root;
    static inline pid_t bus = -1;
    static inline pid_t keyring = -1;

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
        const std::string address = "unix:path=" + (root / "bus").string();
        ASSERT_TRUE(waitFor([&] { return fs::exists(root / "bus"); })) << "the private bus never listened";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        ::unsetenv("DISPLAY");
        keyring = spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                        "keyring-password-of-the-tests");
        ASSERT_GT(keyring, 0) << "gnome-keyring-daemon could not be started (scripts/setup installs it)";
        ASSERT_TRUE(waitFor([&] { return nameHasOwner(address, "org.freedesktop.secrets"); }))
            << "the keyring never took its name on the private bus";
    }

    void TearDown() override {
        stopKeyring();
        stop(bus);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static void stopKeyring() { stop(keyring); }

  private:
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
    static bool nameHasOwner(const std::string& address, const char* name) {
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
        GVariant* reply =
            g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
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

class SecretServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quenbylib-keyring-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

// ctest runs each test in a program of its own, with a keyring of its own; run together, the last
// one stops the keyring.
TEST_F(SecretServiceTest, TheStoresKeyIsKeptInTheKeyringAndACopyOfTheFolderAloneOpensNothing) {
    const fs::path documents = root / "documents";
    fs::create_directories(documents);
    {
        auto store = SecretStore::open(documents);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->set("pin", "482913"));
    }
    EXPECT_FALSE(fs::exists(documents / SecretStore::keyFileName));
    const auto kept = SecretServiceKey::lookup(documents);
    ASSERT_TRUE(kept.answered);
    ASSERT_TRUE(kept.key.has_value());
    EXPECT_EQ(kept.key->size(), AesGcm::keySize);

    EXPECT_EQ(SecretStore::open(documents)->get("pin"), "482913");  // a new run of the program

    const fs::path copy = root / "copied";
    fs::copy(documents, copy, fs::copy_options::recursive);
    EXPECT_EQ(SecretStore::open(copy)->get("pin"), std::nullopt);
}

TEST_F(SecretServiceTest, AKeyFileFromBeforeMovesIntoTheKeyring) {
    const fs::path documents = root / "documents";
    fs::create_directories(documents);
    const std::string key(AesGcm::keySize, '\x5a');
    { std::ofstream(documents / SecretStore::keyFileName, std::ios::binary) << key; }
    auto store = SecretStore::open(documents);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(fs::exists(documents / SecretStore::keyFileName));
    EXPECT_EQ(SecretServiceKey::lookup(documents).key, key);
}

TEST_F(SecretServiceTest, WithoutAKeyringTheKeyIsKeptInAPrivateFileBesideTheStore) {
    PrivateKeyring::stopKeyring();
    const fs::path documents = root / "documents";
    fs::create_directories(documents);
    EXPECT_FALSE(SecretServiceKey::lookup(documents).answered);
    {
        auto store = SecretStore::open(documents);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->set("pattern", "0,1,2"));
    }
    struct stat info {};
    ASSERT_EQ(::stat((documents / SecretStore::keyFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(SecretStore::open(documents)->get("pattern"), "0,1,2");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateKeyring);
    return RUN_ALL_TESTS();
}
