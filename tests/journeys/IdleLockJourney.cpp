// Ten minutes without a touch lock the application; coming back asks for the PIN.

#include <filesystem>

#include "tests/journeys/Journey.h"
#include "tests/journeys/NotificationDesktop.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"
#include "tests/journeys/WireColleague.h"

namespace journey {
namespace {

// The skippable clock lets skipClock move the program's time forward, so minutes pass without
// waiting.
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

    // 570 + 31 = 601 s since the tap, just over ten minutes.
    ASSERT_TRUE(jiwoo.skipClock(31));
    ASSERT_TRUE(jiwoo.waitForText("Enter your 6-digit PIN.")) << jiwoo.describe();
    EXPECT_FALSE(jiwoo.waitForText(People::mainScreenTitle, true, 0)) << "the lock covers the main screen";
    jiwoo.picture("2-locked");

    ASSERT_NO_FATAL_FAILURE(People::tapPin(jiwoo, "123456"));
    ASSERT_TRUE(jiwoo.waitForText(People::mainScreenTitle)) << jiwoo.describe();
    jiwoo.picture("3-unlocked");
    EXPECT_EQ(jiwoo.state()->state, "active");
}

TEST_F(Journey, AMessageClickedOnTheDesktopUnderTheLockOpensItsRoomAfterThePin) {
    std::filesystem::create_directories(pictures());
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.start(pictures())) << "no desktop notification service";
    KavroProgram::Options options;
    options.name = "jiwoo";
    options.skippableClock = true;
    options.environment = {{"DBUS_SESSION_BUS_ADDRESS", desktop.bus.address()}};
    auto& jiwoo = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "123456"));
    WireColleague yerin("jiwoo.han");
    ASSERT_TRUE(yerin.signedIn && !yerin.roomId.empty());

    // She turns to another window and stays away ten minutes.
    ASSERT_TRUE(jiwoo.window("focus-lost"));
    ASSERT_TRUE(jiwoo.waitForState("inactive"));
    ASSERT_TRUE(jiwoo.skipClock(601));
    ASSERT_TRUE(jiwoo.waitForText("Enter your 6-digit PIN.")) << jiwoo.describe();

    ASSERT_TRUE(yerin.say("잠긴 사이에 온 글"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return desktop.shown() >= 1; })) << "no notification on the desktop\n"
                                                                       << jiwoo.log();
    ASSERT_TRUE(desktop.click());
    // The click makes the program active again, yet the lock still shows before any room.
    ASSERT_TRUE(jiwoo.waitForState("active")) << jiwoo.log();
    ASSERT_TRUE(jiwoo.waitForText("Enter your 6-digit PIN.")) << jiwoo.describe();
    jiwoo.picture("1-clicked-under-the-lock");

    // The PIN opens the room of the message she clicked.
    ASSERT_NO_FATAL_FAILURE(People::tapPin(jiwoo, "123456"));
    // The "전송" send button shows only inside a room, so it means the PIN led into the room of the
    // clicked message.
    ASSERT_TRUE(jiwoo.waitForText("전송")) << "no room after the PIN\n" << jiwoo.describe();
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(jiwoo, WireColleague::name, "잠긴 사이에 온 글"));
    jiwoo.picture("2-the-room-after-the-pin");
}

}  // namespace
}  // namespace journey
