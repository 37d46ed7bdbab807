// The window's states are the application's: out of sight (minimised) it stays connected and tells
// of new messages on the desktop (also one whose notification service started after it), restored it is back
// where it was (behind its lock once ten idle minutes passed), closed it ends.

#include <filesystem>

#include "tests/journeys/Journey.h"
#include "tests/journeys/NotificationDesktop.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"

namespace journey {
namespace {

bool logHas(KavroProgram& p, const std::string& line) {
    return p.log().find(line) != std::string::npos;
}

// The chat list's row of the room shows the text (its last message, its unread count) right of the
// room's name or under it.
bool rowShows(KavroProgram& p, const std::string& room, const std::string& text) {
    const auto shown = p.texts();
    for (const auto& name : shown) {
        if (name.text != room)
            continue;
        for (const auto& other : shown)
            if (other.text == text && other.y > name.y - 20 && other.y < name.y + 50 && other.x >= name.x)
                return true;
    }
    return false;
}

TEST_F(Journey, MinimiseAndRestore) {
    KavroProgram::Options options;
    options.name = "yuna";
    options.skippableClock = true;
    auto& yuna = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(yuna, "yuna.jung", "246810"));

    // Another window takes the keyboard: inactive, still signed in and shown.
    ASSERT_TRUE(yuna.window("focus-lost"));
    ASSERT_TRUE(yuna.waitForState("inactive"));
    ASSERT_TRUE(yuna.window("focus-gained"));
    ASSERT_TRUE(yuna.waitForState("active"));

    // Minimised: out of sight but not gone, as an unfocused window.
    ASSERT_TRUE(yuna.window("minimized"));
    ASSERT_TRUE(yuna.waitForState("inactive"));
    EXPECT_TRUE(yuna.state()->minimized);
    yuna.picture("1-minimised");

    // Restored within ten minutes: back where it was, without a lock.
    ASSERT_TRUE(yuna.skipClock(120));
    ASSERT_TRUE(yuna.window("restored"));
    ASSERT_TRUE(yuna.waitForState("active"));
    ASSERT_TRUE(yuna.waitForText(People::mainScreenTitle)) << yuna.describe();
    EXPECT_FALSE(yuna.waitForText("Enter your 6-digit PIN.", true, 0));
    yuna.picture("2-restored");

    // Minimised for more than ten idle minutes: the idle lock still counts, the return asks for the PIN.
    ASSERT_TRUE(yuna.window("minimized"));
    ASSERT_TRUE(yuna.waitForState("inactive"));
    ASSERT_TRUE(yuna.skipClock(601));
    ASSERT_TRUE(yuna.window("restored"));
    ASSERT_TRUE(yuna.waitForText("Enter your 6-digit PIN.")) << yuna.describe();
    yuna.picture("3-restored-after-ten-minutes");
    ASSERT_NO_FATAL_FAILURE(People::tapPin(yuna, "246810"));
    ASSERT_TRUE(yuna.waitForText(People::mainScreenTitle)) << yuna.describe();
    EXPECT_FALSE(logHas(yuna, "applicationDidEnterBackground")) << "minimising is no leaving";

    // Closing the window ends the program through its terminate path.
    EXPECT_EQ(yuna.close(), 0);
    EXPECT_TRUE(logHas(yuna, "applicationWillTerminate"));
}

TEST_F(Journey, AMinimisedWindowStaysConnectedAndTellsOfAColleaguesMessage) {
    std::filesystem::create_directories(pictures());
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.start(pictures())) << "no desktop notification service";
    auto& jiwoo = person({.name = "jiwoo"});
    auto& soyeon =
        person({.name = "soyeon", .environment = {{"DBUS_SESSION_BUS_ADDRESS", desktop.bus.address()}}});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "564738"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(soyeon, 1));
    ASSERT_TRUE(soyeon.waitForText("한지우")) << soyeon.describe();
    EXPECT_FALSE(rowShows(soyeon, "한지우", "1")) << "nothing unread yet\n" << soyeon.describe();

    // She minimises her window and turns to other work.
    ASSERT_TRUE(soyeon.window("minimized"));
    ASSERT_TRUE(soyeon.waitForState("inactive"));
    const int shownBefore = desktop.shown();

    const std::string message = "3시 회의 자료 공유드려요";
    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(jiwoo, message));
    ASSERT_TRUE(jiwoo.waitForText(message, false)) << jiwoo.describe();
    jiwoo.picture("1-sent");

    // The desktop tells her while the window is down.
    ASSERT_TRUE(soyeon.waitUntil([&] { return desktop.shown() > shownBefore; }))
        << "no notification on the desktop\n"
        << soyeon.log();
    EXPECT_TRUE(soyeon.state()->minimized);
    EXPECT_FALSE(logHas(soyeon, "applicationDidEnterBackground"));
    // Still connected: the list behind the minimised window took the message as it came.
    ASSERT_TRUE(soyeon.waitUntil([&] { return rowShows(soyeon, "한지우", message); })) << soyeon.describe();

    // Restored: her chat list has the message, with one unread.
    ASSERT_TRUE(soyeon.window("restored"));
    ASSERT_TRUE(soyeon.waitForState("active"));
    ASSERT_TRUE(soyeon.waitUntil([&] { return rowShows(soyeon, "한지우", message); })) << soyeon.describe();
    ASSERT_TRUE(soyeon.waitUntil([&] { return rowShows(soyeon, "한지우", "1"); })) << soyeon.describe();
    soyeon.picture("2-restored");
}

TEST_F(Journey, ADesktopServiceThatStartsAfterTheProgramTellsOfTheNextMessage) {
    std::filesystem::create_directories(pictures());
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.startBus());
    auto& jiwoo = person({.name = "jiwoo"});
    auto& soyeon = person({.name = "soyeon",
                           .skippableClock = true,
                           .environment = {{"DBUS_SESSION_BUS_ADDRESS", desktop.bus.address()}}});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "564738"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(soyeon, 1));
    ASSERT_TRUE(soyeon.waitForText("한지우")) << soyeon.describe();
    ASSERT_TRUE(logHas(soyeon, "no desktop notification service")) << soyeon.log();
    ASSERT_TRUE(soyeon.window("minimized"));
    ASSERT_TRUE(soyeon.waitForState("inactive"));

    // Her desktop's notification service comes up after the program; a while later a message comes.
    ASSERT_TRUE(desktop.startService(pictures())) << "no desktop notification service";
    ASSERT_TRUE(soyeon.skipClock(10));
    const std::string message = "늦게 켜진 알림으로 받는 말";
    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(jiwoo, message));
    ASSERT_TRUE(soyeon.waitUntil([&] { return desktop.shown() > 0; })) << "no notification on the desktop\n"
                                                                       << soyeon.log();
    EXPECT_TRUE(logHas(soyeon, "notifications: shown by")) << soyeon.log();
}

TEST_F(Journey, IdleBeforeSigningInTheApplicationStepsAsideUntilThePersonComesBack) {
    KavroProgram::Options options;
    options.name = "haeun";
    options.skippableClock = true;
    auto& haeun = person(options);
    ASSERT_TRUE(haeun.waitForText("User ID")) << haeun.describe();

    // Nobody can be signed in again behind a lock: the application leaves, as a minimised window.
    ASSERT_TRUE(haeun.skipClock(600));
    ASSERT_TRUE(haeun.waitForState("background"));
    EXPECT_TRUE(haeun.state()->minimized);

    // A click on the window brings it back, and the sign-in screen works again. The click lands on
    // the blank band above the logo: the launch cover may already be gone, and a click lower down
    // would press whatever lies there (the screen switch at the bottom).
    ASSERT_TRUE(haeun.tap(20, 20));
    ASSERT_TRUE(haeun.waitForState("active"));
    EXPECT_FALSE(haeun.state()->minimized);
    ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(haeun, "haeun.seo"));
    ASSERT_TRUE(haeun.waitForText("6-digit PIN")) << haeun.describe();
    haeun.picture("back-and-signed-in");
}

}  // namespace
}  // namespace journey
