// The server goes away for twenty seconds: the people stay where they were, see that the program is
// reconnecting, and carry on once it is back, without signing in again.

#include <chrono>
#include <thread>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

TEST_F(Journey, AServerAwayForTwentySecondsIsWaitedForOnTheSameScreen) {
    const std::string reconnecting = "Reconnecting to the server…";
    // A server of its own: this journey stops it. Its world stays in its state folder.
    DevServerProcess server;
    ASSERT_TRUE(server.start({.name = "reconnect-server"})) << server.error();
    auto& soyeon = person({.name = "soyeon"}, server);
    auto& jiwoo = person({.name = "jiwoo"}, server);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "246810"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "135790"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(soyeon, "한지우"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));

    server.halt();
    ASSERT_TRUE(soyeon.waitForText(reconnecting, false)) << soyeon.describe();
    ASSERT_TRUE(jiwoo.waitForText(reconnecting, false)) << jiwoo.describe();
    // The outage the people live through.
    std::this_thread::sleep_for(std::chrono::seconds(20));
    EXPECT_TRUE(People::shows(soyeon, reconnecting)) << soyeon.describe();
    EXPECT_TRUE(People::shows(soyeon, "전송")) << "the room stays open\n" << soyeon.describe();
    EXPECT_FALSE(People::shows(soyeon, "User ID")) << soyeon.describe();
    soyeon.picture("1-reconnecting");

    ASSERT_TRUE(server.resume()) << server.error();
    ASSERT_TRUE(soyeon.waitForNoText(reconnecting)) << soyeon.describe();
    ASSERT_TRUE(jiwoo.waitForNoText(reconnecting)) << jiwoo.describe();
    EXPECT_FALSE(People::shows(soyeon, "User ID")) << "no new sign-in\n" << soyeon.describe();
    EXPECT_TRUE(People::shows(soyeon, "전송")) << soyeon.describe();

    // The resumed sessions carry messages both ways.
    auto send = soyeon.waitForText("전송");
    ASSERT_TRUE(send);
    ASSERT_TRUE(soyeon.tap(send->x - 80, send->midY()));
    ASSERT_TRUE(soyeon.waitUntil([&] { return soyeon.state()->textInput; })) << soyeon.describe();
    ASSERT_TRUE(soyeon.type("back again"));
    ASSERT_TRUE(soyeon.key("Return"));
    ASSERT_TRUE(jiwoo.waitForText("back again", false)) << jiwoo.describe();
    soyeon.picture("2-resumed");
    jiwoo.picture("3-received");
}

}  // namespace
}  // namespace journey
