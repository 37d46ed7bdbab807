// Two people on one device in turn: the first signs out in the settings, the sign-in screen comes
// back with their id, and the second signs in to their own rooms with nothing of the first left.

#include <filesystem>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

bool mentions(const std::string& text, const std::string& name) {
    return text.find(name) != std::string::npos;
}

TEST_F(Journey, SignOutLeavesTheDeviceToTheNextPerson) {
    KavroProgram::Options options;
    options.name = "shared-device";
    auto& device = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(device, "sangmin.hong", "112358"));
    // Sangmin's rooms: one with soyeon (권소연) that the second person is not in.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    ASSERT_TRUE(device.waitForText([](const std::string& t) { return mentions(t, "권소연"); }))
        << device.describe();
    device.picture("1-first-persons-rooms");
    const auto documents = device.documents();

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signOutFromSettings(device));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(device, "sangmin.hong"));
    EXPECT_FALSE(SessionSteps::showsNow(device, SessionSteps::pinPrompt)) << "a sign-out is not a lock";
    device.picture("2-signed-out");
    for (const char* folder : {"CHATFILE", "MESSAGE", "IMAGECACHE"})
        EXPECT_FALSE(std::filesystem::exists(documents / folder)) << folder << " of the first person is left";

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInReplacingId(device, "sangmin.hong", "kyungho.ko"));
    ASSERT_NO_FATAL_FAILURE(People::choosePinLock(device, "314159"));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(device, 1));
    // The room of everyone is kyungho's too; sangmin's room with soyeon is not.
    ASSERT_TRUE(device.waitForText([](const std::string& t) { return mentions(t, "박지호"); }, false))
        << device.describe();
    EXPECT_FALSE(device.waitForText([](const std::string& t) { return mentions(t, "권소연"); }, false, 0))
        << device.describe();
    device.picture("3-second-persons-rooms");
}

}  // namespace
}  // namespace journey
