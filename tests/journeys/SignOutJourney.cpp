// Two people on one device in turn: the first signs out in the settings, the sign-in screen comes
// back with their id, and the second signs in to their own rooms with nothing of the first left.

#include <filesystem>
#include <fstream>
#include <iterator>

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

TEST_F(Journey, SignOutLeavesTheDeviceToTheNextPerson) {
    KavroProgram::Options options;
    options.name = "shared-device";
    auto& device = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(device, "sangmin.hong", "112358"));
    // Sangmin's rooms: the mobile release room, which the second person is not in.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    ASSERT_TRUE(device.waitForText("모바일 릴리스")) << device.describe();
    device.picture("1-first-persons-rooms");
    // The lock's settings are in the store of the documents folder, the id in the sign-in state.
    const auto store = device.documents() / "quenbylib.sqlite";
    const auto signInState = device.documents() / ".communication" / "login.json";
    ASSERT_TRUE(contains(store, "PinActiveYN"));
    ASSERT_TRUE(contains(signInState, "sangmin.hong"));

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signOutFromSettings(device));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(device, "sangmin.hong"));
    EXPECT_FALSE(People::shows(device, SessionSteps::pinPrompt)) << "a sign-out is not a lock";
    device.picture("2-signed-out");
    EXPECT_FALSE(contains(store, "PinActiveYN")) << "the lock's settings are gone from the file";
    EXPECT_FALSE(contains(store, "LastPinType"));
    EXPECT_FALSE(contains(signInState, "sangmin.hong"));

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInReplacingId(device, "sangmin.hong", "kyungho.ko"));
    ASSERT_NO_FATAL_FAILURE(People::choosePinLock(device, "314159"));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    // The company's notice room is kyungho's too; sangmin's release room is not.
    ASSERT_TRUE(device.waitForText("전사 공지", false)) << device.describe();
    EXPECT_FALSE(People::shows(device, "모바일 릴리스")) << device.describe();
    device.picture("3-second-persons-rooms");
}

}  // namespace
}  // namespace journey
