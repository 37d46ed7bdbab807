// The window's states are the application's: minimised it leaves for the background, restored it
// comes back (signed in again, or behind its lock once ten minutes passed), closed it ends.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

bool logHas(KavroProgram& p, const std::string& line) {
    return p.log().find(line) != std::string::npos;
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

    // Minimised: the background, under the launch cover.
    ASSERT_TRUE(yuna.window("minimized"));
    ASSERT_TRUE(yuna.waitForState("background"));
    EXPECT_TRUE(yuna.state()->minimized);
    EXPECT_TRUE(logHas(yuna, "applicationDidEnterBackground"));
    yuna.picture("1-minimised");

    // Restored within ten minutes: back where it was, signed in again without a lock.
    ASSERT_TRUE(yuna.skipClock(120));
    ASSERT_TRUE(yuna.window("restored"));
    ASSERT_TRUE(yuna.waitForState("active"));
    ASSERT_TRUE(yuna.waitForText(People::mainScreenTitle)) << yuna.describe();
    EXPECT_FALSE(yuna.waitForText("Enter your 6-digit PIN.", true, 0));
    ASSERT_TRUE(yuna.waitUntil([&] { return logHas(yuna, "isAutoRelogin = true"); }));
    yuna.picture("2-restored");

    // Minimised for more than ten minutes: the return asks for the PIN.
    ASSERT_TRUE(yuna.window("minimized"));
    ASSERT_TRUE(yuna.waitForState("background"));
    ASSERT_TRUE(yuna.skipClock(601));
    ASSERT_TRUE(yuna.window("restored"));
    ASSERT_TRUE(yuna.waitForText("Enter your 6-digit PIN.")) << yuna.describe();
    yuna.picture("3-restored-after-ten-minutes");
    ASSERT_NO_FATAL_FAILURE(People::tapPin(yuna, "246810"));
    ASSERT_TRUE(yuna.waitForText(People::mainScreenTitle)) << yuna.describe();

    // Closing the window ends the program through its terminate path.
    EXPECT_EQ(yuna.close(), 0);
    EXPECT_TRUE(logHas(yuna, "applicationWillTerminate"));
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
