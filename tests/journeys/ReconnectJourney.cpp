// The server goes away for twenty seconds: the people stay where they were, see that the program is
// reconnecting, and carry on once it is back, without signing in again. What a colleague wrote in
// the meantime shows in the chat list, newer and older, with its unread count, without waiting for
// another message. A later start of the program after such an outage asks only for the lock.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/app/chatlist/Colleague.h"
#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

constexpr const char* reconnecting = "Reconnecting to the server…";
constexpr const char* sessionEndedNotice = "Your session has ended. Sign in again with your password.";
constexpr const char* colleagueId = "hyejin.moon";
constexpr const char* before = "회의 자료 확인 부탁해요";
constexpr const char* meanwhile = "자리 비운 사이에 보낸 말";

// The unread count on the row that shows `text`: the number drawn on its row.
std::string countOnRowOf(KavroProgram& p, const std::string& text) {
    const auto shown = p.texts();
    const auto row = std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.text == text; });
    if (row == shown.end())
        return "(no row)";
    for (const auto& s : shown)
        if (!s.text.empty() && std::all_of(s.text.begin(), s.text.end(), ::isdigit) &&
            std::abs(s.midY() - row->midY()) < 30)
            return s.text;
    return "";
}

// The person's server goes away for twenty seconds; once it is back, and before the person's
// program dials again, the colleague writes in their room of two. The person's list then shows that
// message with a count one higher, with no other message to bring it.
void aMessageWhileAwayShowsInTheList(KavroProgram& p, DevServerProcess& server, const std::string& roomId) {
    ASSERT_TRUE(p.waitForText(before, false)) << p.describe();
    std::string count;
    ASSERT_TRUE(p.waitUntil([&] { return !(count = countOnRowOf(p, before)).empty(); })) << p.describe();
    p.picture("1-before");

    server.halt();
    ASSERT_TRUE(p.waitForText(reconnecting, false)) << p.describe();
    // The outage the person lives through; the program dials again only some seconds after it.
    std::this_thread::sleep_for(std::chrono::seconds(20));
    ASSERT_TRUE(server.resume()) << server.error();
    chatlisttest::Colleague colleague(server.port(), server.trustAnchor(), colleagueId, People::password);
    ASSERT_TRUE(colleague.signedIn);
    ASSERT_TRUE(colleague.say(roomId, meanwhile));
    ASSERT_TRUE(People::shows(p, reconnecting)) << "the message must be in before the person's session\n"
                                                << p.describe();

    ASSERT_TRUE(p.waitForNoText(reconnecting)) << p.describe();
    ASSERT_TRUE(p.waitForText(meanwhile, false)) << p.describe();
    EXPECT_EQ(countOnRowOf(p, meanwhile), std::to_string(std::stoi(count) + 1)) << p.describe();
    EXPECT_FALSE(People::shows(p, before)) << p.describe();
    p.picture("2-after-reconnect");
}

// The colleague's room of two with the person, with one message in it.
std::string roomWithColleague(DevServerProcess& server, const std::string& personId) {
    chatlisttest::Colleague colleague(server.port(), server.trustAnchor(), colleagueId, People::password);
    const auto roomId = colleague.signedIn ? colleague.createRoomWith(personId) : "";
    if (!roomId.empty() && !colleague.say(roomId, before))
        return "";
    return roomId;
}

TEST_F(Journey, WhatArrivedWhileTheConnectionWasDownShowsInTheChatTabWithItsCount) {
    DevServerProcess server;
    ASSERT_TRUE(server.start({.name = "reconnect-list-server"})) << server.error();
    const auto roomId = roomWithColleague(server, "nari.yoo");
    ASSERT_FALSE(roomId.empty());
    auto& nari = person({.name = "nari"}, server);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(nari, "nari.yoo", "425361"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(nari, 1));
    ASSERT_NO_FATAL_FAILURE(aMessageWhileAwayShowsInTheList(nari, server, roomId));
}

TEST_F(Journey, WhatArrivedWhileTheConnectionWasDownShowsInTheOlderChatListWithItsCount) {
    DevServerProcess server;
    ASSERT_TRUE(server.start({.name = "reconnect-older-list-server"})) << server.error();
    const auto roomId = roomWithColleague(server, "junho.hwang");
    ASSERT_FALSE(roomId.empty());
    auto& junho = person({.name = "junho"}, server);
    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInOlderWithPinLock(junho, "junho.hwang", "531642", "황준호"));
    ASSERT_TRUE(junho.tapText("Communication")) << junho.describe();
    ASSERT_TRUE(junho.tapText("Chats")) << junho.describe();
    ASSERT_NO_FATAL_FAILURE(aMessageWhileAwayShowsInTheList(junho, server, roomId));
}

TEST_F(Journey, AServerAwayForTwentySecondsIsWaitedForOnTheSameScreen) {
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
    ASSERT_NO_FATAL_FAILURE(RoomSteps::tapField(soyeon));
    ASSERT_TRUE(soyeon.type("back again"));
    ASSERT_TRUE(soyeon.key("Return"));
    ASSERT_TRUE(jiwoo.waitForText("back again", false)) << jiwoo.describe();
    soyeon.picture("2-resumed");
    jiwoo.picture("3-received");
}

// The server restarts on its state while the person is signed in and the program resumes the session
// by itself; the person quits. The next start resumes the session behind the lock: the PIN opens the
// main screen, and nothing says the session has ended.
TEST_F(Journey, AStartAfterTheServerCameBackAsksOnlyForTheLock) {
    DevServerProcess server;
    ASSERT_TRUE(server.start({.name = "reconnect-restart-server"})) << server.error();
    KavroProgram::Options options;
    options.name = "haeun";
    auto& first = person(options, server);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(first, "haeun.seo", "864209"));

    server.halt();
    ASSERT_TRUE(first.waitForText(reconnecting, false)) << first.describe();
    first.picture("1-reconnecting");
    ASSERT_TRUE(server.resume()) << server.error();
    ASSERT_TRUE(first.waitForNoText(reconnecting)) << first.describe();
    first.picture("2-reconnected");
    const auto documents = first.documents();
    first.close();

    options.name = "haeun-restarted";
    options.documents = documents;
    auto& again = person(options, server);
    ASSERT_TRUE(again.waitForText(SessionSteps::pinPrompt)) << again.describe();
    again.picture("3-locked-after-restart");
    ASSERT_NO_FATAL_FAILURE(People::tapPin(again, "864209"));
    ASSERT_TRUE(again.waitForText(People::mainScreenTitle)) << again.describe();
    EXPECT_FALSE(People::shows(again, sessionEndedNotice)) << again.describe();
    EXPECT_FALSE(People::shows(again, SessionSteps::passwordHint)) << again.describe();
    again.picture("4-main-screen");
}

}  // namespace
}  // namespace journey
