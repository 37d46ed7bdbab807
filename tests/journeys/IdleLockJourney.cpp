// Ten minutes without a touch lock the application; coming back asks for the PIN.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

TEST_F(Journey, TenIdleMinutesLockTheApplicationAndAReturnAsksForThePin) {
    KavroProgram::Options options;
    options.name = "jiwoo";
    options.skippableClock = true;
    auto& jiwoo = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "123456"));
    jiwoo.picture("1-signed-in");

    // Nine minutes and a half of reading: nothing locks.
    ASSERT_TRUE(jiwoo.skipClock(570));
    ASSERT_TRUE(jiwoo.waitForText(People::mainScreenTitle)) << jiwoo.describe();
    // A tap restarts the ten minutes.
    ASSERT_TRUE(jiwoo.tap(195, 600));
    ASSERT_TRUE(jiwoo.skipClock(570));
    ASSERT_TRUE(jiwoo.waitForText(People::mainScreenTitle)) << jiwoo.describe();

    ASSERT_TRUE(jiwoo.skipClock(31));
    ASSERT_TRUE(jiwoo.waitForText("Enter your 6-digit PIN.")) << jiwoo.describe();
    EXPECT_FALSE(jiwoo.waitForText(People::mainScreenTitle, true, 0)) << "the lock covers the main screen";
    jiwoo.picture("2-locked");

    ASSERT_NO_FATAL_FAILURE(People::tapPin(jiwoo, "123456"));
    ASSERT_TRUE(jiwoo.waitForText(People::mainScreenTitle)) << jiwoo.describe();
    jiwoo.picture("3-unlocked");
    EXPECT_EQ(jiwoo.state()->state, "active");
}

}  // namespace
}  // namespace journey
