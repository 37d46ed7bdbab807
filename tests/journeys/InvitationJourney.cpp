// Invitations that ask first: on the older screens a person in a one-to-one room invites two more
// colleagues, which makes a new room with them and asks the partner whether to join. The partner
// answers on the desktop's notification, or in the question its click opens; signed in at once or
// away until later.

#include <algorithm>

#include "tests/journeys/Journey.h"
#include "tests/journeys/NotificationDesktop.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

using Match = std::function<bool(const std::string&)>;

Match startingWith(const std::string& start) {
    return [start](const std::string& text) { return text.starts_with(start); };
}

// The last shown text that matches, covered or not: the screen on top where screens lie over each
// other (a picker over a room over the hub, which may show the same names).
std::optional<KavroProgram::Shown> topmost(KavroProgram& p, const Match& match) {
    std::optional<KavroProgram::Shown> found;
    p.waitUntil([&] {
        for (const auto& shown : p.texts())
            if (match(shown.text))
                found = shown;
        return found.has_value();
    });
    return found;
}

// The older screens lay a busy overlay over the window while they load, which takes every touch:
// a button that has no text of its own is tapped once a text beside it is reachable.

// The side menu that follows the sign-in closed on the hub, then its chat page.
void toTheOlderChatPage(KavroProgram& p) {
    ASSERT_TRUE(p.tapText("Communication")) << p.describe();
    ASSERT_TRUE(p.tapText("Chats")) << p.describe();
    // The room every member shares; then the tabs free again, once the pages beside have loaded.
    ASSERT_TRUE(p.waitForText("전사 공지", false)) << p.describe();
    ASSERT_TRUE(p.waitForText("Chats")) << p.describe();
}

// The older member picker (a new chat, an invitation), whose title starts with `title`: a buddy
// group opened, each colleague ticked at the row's left edge, then the tick at the title's right.
void pickFromBuddyGroup(KavroProgram& p, const std::string& title, const std::string& group,
                        const std::vector<std::string>& names, const std::string& picture) {
    auto row = topmost(p, [&](const std::string& text) { return text == group; });
    ASSERT_TRUE(row) << p.describe();
    ASSERT_TRUE(p.waitForText(startingWith(title))) << p.describe();
    ASSERT_TRUE(p.tap(row->midX(), row->midY()));
    for (const auto& name : names) {
        auto member = topmost(p, startingWith(name + " "));
        ASSERT_TRUE(member) << p.describe();
        ASSERT_TRUE(p.waitForText(startingWith(title))) << p.describe();
        ASSERT_TRUE(p.tap(24, member->y + 20));
        // Ticked: the colleague joins the strip of the chosen above the list.
        ASSERT_TRUE(p.waitForText(name)) << p.describe();
    }
    p.picture(picture);
    auto bar = p.waitForText(startingWith(title + " " + std::to_string(names.size())));
    ASSERT_TRUE(bar) << p.describe();
    ASSERT_TRUE(p.tap(p.state()->width - 22, bar->midY()));
}

// A one-to-one from the chat page's new-chat button: ends in the room, titled with the colleague.
void startOlderOneToOne(KavroProgram& p, const std::string& group, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(toTheOlderChatPage(p));
    // The round button at the page's bottom right.
    auto state = p.state();
    ASSERT_TRUE(state);
    ASSERT_TRUE(p.tap(state->width - 38, state->height - 64));
    ASSERT_NO_FATAL_FAILURE(pickFromBuddyGroup(p, "New chat", group, {name}, "picked-for-a-chat"));
    ASSERT_TRUE(p.waitForText(name)) << p.describe();
    ASSERT_TRUE(p.waitForText(RoomSteps::olderInputHint, false)) << p.describe();
}

// In the room `title`: the panel from the gear at the title bar's right, its invite button, the
// colleagues picked.
void inviteFromTheOlderRoom(KavroProgram& p, const std::string& title, const std::string& group,
                            const std::vector<std::string>& names) {
    auto bar = p.waitForText(title);
    ASSERT_TRUE(bar) << p.describe();
    // The panel opens once the room has its members: until then the gear does nothing, and the
    // person taps it again.
    const double gear = p.state()->width - 20;
    ASSERT_TRUE(p.waitUntil([&] { return p.tap(gear, bar->midY()) && People::shows(p, "Invite"); }))
        << p.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(p, "Invite"));
    ASSERT_NO_FATAL_FAILURE(pickFromBuddyGroup(p, "Invite to chat", group, names, "picked-to-invite"));
}

bool showsTextWith(KavroProgram& p, const std::string& part) {
    auto shown = p.texts();
    return std::any_of(shown.begin(), shown.end(),
                       [&](const auto& s) { return s.text.find(part) != std::string::npos; });
}

TEST_F(Journey, AnInvitationOutOfAOneToOneIsAcceptedOnTheDesktopNotificationAndTheyTalk) {
    std::filesystem::create_directories(pictures());
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.start(pictures())) << "no desktop notification service";
    auto& jiwoo = person({.name = "jiwoo"});
    auto& seojun =
        person({.name = "seojun", .environment = {{"DBUS_SESSION_BUS_ADDRESS", desktop.bus.address()}}});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(seojun, "seojun.oh", "384756"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(seojun, 1));
    ASSERT_TRUE(seojun.waitForText("대화방 이름 검색")) << seojun.describe();
    // He turns to another window.
    ASSERT_TRUE(seojun.window("focus-lost"));
    ASSERT_TRUE(seojun.waitForState("inactive"));

    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInOlderWithPinLock(jiwoo, "jiwoo.han", "246135", "한지우"));
    ASSERT_NO_FATAL_FAILURE(startOlderOneToOne(jiwoo, "플랫폼 동료", "오서준"));
    jiwoo.picture("1-one-to-one");
    ASSERT_NO_FATAL_FAILURE(inviteFromTheOlderRoom(jiwoo, "오서준", "플랫폼 동료", {"서하은", "신재현"}));
    // The one-to-one stays as it was: she and the two invited have a new room, which opens.
    ASSERT_TRUE(jiwoo.waitForText("서하은, 신재현")) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.waitForText(RoomSteps::olderInputHint, false)) << jiwoo.describe();
    jiwoo.picture("2-new-room");

    ASSERT_TRUE(seojun.waitUntil([&] { return desktop.shown() >= 1; })) << "no invitation on the desktop\n"
                                                                        << seojun.log();
    ASSERT_TRUE(desktop.choose("Yes"));
    // Accepted on the notification: the room joins his list, the window still in the background.
    ASSERT_TRUE(seojun.waitForText("한지우, 서하은, 신재현")) << seojun.describe();
    EXPECT_EQ(seojun.state()->state, "inactive");
    seojun.picture("3-joined");

    ASSERT_NO_FATAL_FAILURE(RoomSteps::sayInTheOlderRoom(jiwoo, "서하은, 신재현", "모두 환영합니다"));
    ASSERT_TRUE(seojun.window("focus-gained"));
    ASSERT_TRUE(seojun.waitForState("active"));
    ASSERT_NO_FATAL_FAILURE(
        RoomSteps::openRoomFromTheList(seojun, "한지우, 서하은, 신재현", "모두 환영합니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(seojun, "한지우 책임", "모두 환영합니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(seojun, "초대 고마워요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(jiwoo, "오서준 선임", "초대 고마워요"));
    seojun.picture("4-talking");
    jiwoo.picture("5-answered");
}

TEST_F(Journey, AnInvitationWaitingForTheSignInIsRefusedInTheQuestionItsNotificationOpens) {
    std::filesystem::create_directories(pictures());
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.start(pictures())) << "no desktop notification service";
    auto& soyeon = person({.name = "soyeon"});
    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInOlderWithPinLock(soyeon, "soyeon.kwon", "597531", "권소연"));
    ASSERT_NO_FATAL_FAILURE(startOlderOneToOne(soyeon, "모바일팀", "안다연"));
    ASSERT_NO_FATAL_FAILURE(inviteFromTheOlderRoom(soyeon, "안다연", "모바일팀", {"송우진", "전예린"}));
    ASSERT_TRUE(soyeon.waitForText("송우진, 전예린")) << soyeon.describe();
    soyeon.picture("1-new-room");

    // She was away: the question comes with her sign-in, and waits on the desktop for her.
    auto& dayeon =
        person({.name = "dayeon", .environment = {{"DBUS_SESSION_BUS_ADDRESS", desktop.bus.address()}}});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(dayeon, "dayeon.ahn", "864213"));
    ASSERT_TRUE(dayeon.waitUntil([&] { return desktop.shown() >= 1; })) << "no invitation on the desktop\n"
                                                                        << dayeon.log();
    ASSERT_TRUE(desktop.click());
    ASSERT_TRUE(dayeon.waitForText("Chat invitation")) << dayeon.describe();
    ASSERT_TRUE(dayeon.waitForText("Accept the invitation to the chat room?")) << dayeon.describe();
    dayeon.picture("2-asked");
    ASSERT_TRUE(dayeon.tapText("No")) << dayeon.describe();

    // The room she was asked into tells of the refusal.
    ASSERT_TRUE(soyeon.waitForText("안다연 선임 declined the invitation.", false)) << soyeon.describe();
    soyeon.picture("3-declined");
    // And it is none of hers: her list has her rooms without it.
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(dayeon, 1));
    ASSERT_TRUE(dayeon.waitForText("전사 공지")) << dayeon.describe();
    EXPECT_FALSE(showsTextWith(dayeon, "송우진")) << dayeon.describe();
    dayeon.picture("4-not-joined");
}

}  // namespace
}  // namespace journey
