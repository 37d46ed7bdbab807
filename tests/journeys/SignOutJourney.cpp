// Two people on one device in turn: the first signs out in the settings and the second signs in to
// their own rooms only; the server ends the second's session when they sign in elsewhere; the first,
// signing in again, finds their downloaded file and their settings as they left them.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "frameworks/quenbylib/KeyValueStore.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

// Whether the file's bytes hold the text.
bool contains(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

// A setting of the program's store, as it reads it.
std::optional<std::string> setting(const std::filesystem::path& store, const std::string& key) {
    auto settings = KeyValueStore::open(store, "settings");
    return settings ? settings->get(key) : std::nullopt;
}

TEST_F(Journey, TwoPeopleInTurnOnOneDeviceEachFindTheirOwn) {
    KavroProgram::Options options;
    options.name = "shared-device";
    auto& device = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(device, "sangmin.hong", "112358"));
    // Sangmin's rooms: the mobile release room, which the second person is not in.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    ASSERT_TRUE(device.waitForText("모바일 릴리스")) << device.describe();
    device.picture("1-first-persons-rooms");
    // A file sangmin downloaded, where the rooms keep them; the lock's settings in the store.
    const auto downloaded = device.documents() / "CHATFILE" / "R-release" / "release-notes.pdf";
    std::filesystem::create_directories(downloaded.parent_path());
    std::ofstream(downloaded) << "sangmin's release notes";
    const auto store = device.documents() / "quenbylib.sqlite";
    ASSERT_TRUE(contains(store, "PinActiveYN"));
    // A setting only sangmin changes: colleagues sorted by position.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 4));
    ASSERT_TRUE(device.waitForText("Sort colleagues")) << device.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(device, "Position"));
    ASSERT_TRUE(device.waitUntil([&] { return setting(store, "UserAlignment") == "POSITION"; }));

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signOutFromSettings(device));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(device, "sangmin.hong"));
    EXPECT_FALSE(People::shows(device, SessionSteps::pinPrompt)) << "a sign-out is not a lock";
    device.picture("2-signed-out");
    EXPECT_TRUE(std::filesystem::exists(downloaded)) << "the sign-out keeps the person's files";
    EXPECT_TRUE(contains(store, "PinActiveYN")) << "and their settings";
    EXPECT_EQ(setting(store, "UserAlignment"), "POSITION");

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInReplacingId(device, "sangmin.hong", "kyungho.ko"));
    ASSERT_NO_FATAL_FAILURE(People::choosePinLock(device, "314159"));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    // The company's notice room is kyungho's too; sangmin's release room is not.
    ASSERT_TRUE(device.waitForText("전사 공지", false)) << device.describe();
    EXPECT_FALSE(People::shows(device, "모바일 릴리스")) << device.describe();
    device.picture("3-second-persons-rooms");

    // Kyungho signs in on another device: the server ends the session here.
    options.name = "kyungho-elsewhere";
    auto& elsewhere = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(elsewhere, "kyungho.ko"));
    ASSERT_TRUE(elsewhere.waitForText("6-digit PIN")) << elsewhere.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(device, "kyungho.ko"));
    device.picture("4-session-ended-elsewhere");
    EXPECT_TRUE(std::filesystem::exists(downloaded));
    elsewhere.close();

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInReplacingId(device, "kyungho.ko", "sangmin.hong"));
    ASSERT_NO_FATAL_FAILURE(People::choosePinLock(device, "112358"));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    ASSERT_TRUE(device.waitForText("모바일 릴리스")) << device.describe();
    device.picture("5-first-person-back");
    EXPECT_TRUE(contains(downloaded, "sangmin's release notes")) << "the file as sangmin left it";
    EXPECT_EQ(setting(store, "UserAlignment"), "POSITION") << "the sort order as sangmin left it";
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 4));
    ASSERT_TRUE(device.waitForText("Sort colleagues")) << device.describe();
    device.picture("6-first-persons-settings");
}

}  // namespace
}  // namespace journey
