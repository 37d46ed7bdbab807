// New conversations: a one-to-one and a group of three made from the places that offer them, reaching
// a colleague who is signed in at once and one who was away at their next sign-in, then talked in
// both ways.

#include <cmath>

#include "tests/journeys/Journey.h"
#include "tests/journeys/NotificationDesktop.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"

namespace journey {
namespace {

constexpr double newChatWidth = People::phoneWidth;

// A search result of the room editor: the name, then the position.
std::optional<KavroProgram::Shown> resultRow(KavroProgram& p, const std::string& name) {
    return p.waitForText([&](const std::string& text) { return text.starts_with(name + " "); });
}

// The chat tab's "+", a colleague searched and ticked for each name, then saved: ends in the room.
void makeRoomFromTheChatTab(KavroProgram& p, const std::vector<std::string>& names) {
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(p, 1));
    ASSERT_TRUE(p.waitForText("대화방 이름 검색")) << p.describe();
    ASSERT_TRUE(p.tapText("+")) << p.describe();
    ASSERT_TRUE(p.waitForText("대화방 생성")) << p.describe();
    for (const auto& name : names) {
        // The search field sits left of its button; the clear button right of it empties it.
        auto button = p.waitForText("검색");
        ASSERT_TRUE(button) << p.describe();
        for (const auto& shown : p.texts()) {
            if (shown.text == "✕" && shown.x > button->x && std::abs(shown.midY() - button->midY()) < 2) {
                ASSERT_TRUE(p.tap(shown.midX(), shown.midY()));
            }
        }
        ASSERT_TRUE(p.tap(button->x - 60, button->midY()));
        ASSERT_TRUE(p.waitUntil([&] { return p.state()->textInput; })) << p.describe();
        ASSERT_TRUE(p.type(name));
        ASSERT_TRUE(p.tapText("검색")) << p.describe();
        auto row = resultRow(p, name);
        ASSERT_TRUE(row) << p.describe();
        // The check button sits at the row's left edge, level with the photo.
        ASSERT_TRUE(p.tap(26, row->y + 20));
        // Ticked: the colleague joins the strip of members above.
        ASSERT_TRUE(p.waitForText(name)) << p.describe();
    }
    p.picture("picked");
    ASSERT_TRUE(p.tapText("저장")) << p.describe();
    ASSERT_TRUE(p.waitForText("전송")) << p.describe();
}

TEST_F(Journey, ANewOneToOneFromTheChatTabReachesAColleagueSignedInAndTheyTalk) {
    auto& chanwoo = person({.name = "chanwoo"});
    auto& mirae = person({.name = "mirae"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(chanwoo, "chanwoo.bae", "246810"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(mirae, "mirae.baek", "135791"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(mirae, 1));
    ASSERT_TRUE(mirae.waitForText("대화방 이름 검색")) << mirae.describe();

    ASSERT_NO_FATAL_FAILURE(makeRoomFromTheChatTab(chanwoo, {"백미래"}));
    chanwoo.picture("1-new-room");
    // The colleague's list has the room at once, named after its maker.
    ASSERT_TRUE(mirae.waitForText("배찬우")) << mirae.describe();
    mirae.picture("2-listed");

    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(chanwoo, "새 대화방이에요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(mirae, "배찬우", "새 대화방이에요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(mirae, "배찬우 과장", "새 대화방이에요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(mirae, "잘 받았어요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(chanwoo, "백미래 대리", "잘 받았어요"));
    mirae.picture("3-talking");
    chanwoo.picture("4-answered");
}

TEST_F(Journey, ANewGroupOfThreeFromTheChatTabReachesOneSignedInAndOneAway) {
    auto& sunghoon = person({.name = "sunghoon"});
    auto& joonyoung = person({.name = "joonyoung"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(sunghoon, "sunghoon.heo", "975310"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(joonyoung, "joonyoung.noh", "864200"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(joonyoung, 1));
    ASSERT_TRUE(joonyoung.waitForText("대화방 이름 검색")) << joonyoung.describe();

    ASSERT_NO_FATAL_FAILURE(makeRoomFromTheChatTab(sunghoon, {"노준영", "박에밀리"}));
    sunghoon.picture("1-new-group");
    ASSERT_TRUE(joonyoung.waitForText("허성훈, 박에밀리")) << joonyoung.describe();
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(sunghoon, "셋이 모였네요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(joonyoung, "허성훈, 박에밀리", "셋이 모였네요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(joonyoung, "허성훈 사원", "셋이 모였네요"));

    // The third was away: the room and what was said wait for their sign-in.
    auto& emily = person({.name = "emily"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(emily, "emily.park", "112358"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(emily, 1));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(emily, "허성훈, 노준영", "셋이 모였네요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(emily, "허성훈 사원", "셋이 모였네요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(emily, "늦었습니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(sunghoon, "박에밀리 대리", "늦었습니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(joonyoung, "박에밀리 대리", "늦었습니다"));
    emily.picture("2-found-later");
    sunghoon.picture("3-all-three");
}

// The favourites tab's employee search, then the colleague's profile and its chat button: ends in
// the room.
void makeRoomFromAProfile(KavroProgram& p, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(p, 0));
    auto title = p.waitForText(People::mainScreenTitle);
    ASSERT_TRUE(title) << p.describe();
    // The search icon, left of the organisation chart's, in the title bar.
    ASSERT_TRUE(p.tap(newChatWidth - 104, title->midY()));
    ASSERT_TRUE(p.tapText("이름으로 검색")) << p.describe();
    ASSERT_TRUE(p.type(name));
    ASSERT_TRUE(p.key("Return"));
    auto row = p.waitForText([&](const std::string& text) { return text.starts_with(name + " "); });
    ASSERT_TRUE(row) << p.describe();
    ASSERT_TRUE(p.tap(row->midX(), row->midY()));
    // The chat row's button sits at the row's right end.
    auto chats = p.waitForText("Chats");
    ASSERT_TRUE(chats) << p.describe();
    p.picture("profile");
    ASSERT_TRUE(p.tap(newChatWidth - 34, chats->y + 21));
    ASSERT_TRUE(p.waitForText("전송")) << p.describe();
}

// The organisation chart from the favourites tab: down to the department, the colleagues chosen,
// then the chat button: ends in the room.
void makeRoomFromTheChart(KavroProgram& p, const std::vector<std::string>& departments,
                          const std::vector<std::string>& members) {
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(p, 0));
    auto title = p.waitForText(People::mainScreenTitle);
    ASSERT_TRUE(title) << p.describe();
    // The chart's icon, right of the search's, in the title bar.
    ASSERT_TRUE(p.tap(newChatWidth - 64, title->midY()));
    ASSERT_TRUE(p.waitForText("조직도")) << p.describe();
    for (const auto& department : departments)
        ASSERT_TRUE(p.tapText(department)) << p.describe();
    for (const auto& member : members) {
        auto row = p.waitForText([&](const std::string& text) { return text.starts_with(member + "  "); });
        ASSERT_TRUE(row) << p.describe();
        if (member == members.front()) {
            // Held down, the first row offers choosing; then every row has its box.
            ASSERT_TRUE(p.press(row->midX(), row->midY()));
            // The choice is read while the finger is still down.
            auto choose = p.waitForText("대상 선택", false);
            ASSERT_TRUE(choose) << p.describe();
            ASSERT_TRUE(p.release(row->midX(), row->midY()));
            ASSERT_TRUE(p.tap(choose->midX(), choose->midY()));
            ASSERT_TRUE(p.waitForText("대화하기")) << p.describe();
        } else {
            // The box at the row's left edge.
            ASSERT_TRUE(p.tap(24, row->y + 21));
        }
    }
    p.picture("ticked");
    ASSERT_TRUE(p.tapText("대화하기")) << p.describe();
    ASSERT_TRUE(p.waitForText("전송")) << p.describe();
}

TEST_F(Journey, ANewOneToOneFromAProfileReachesAColleagueWhoWasAwayAtTheirSignIn) {
    auto& david = person({.name = "david"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(david, "david.kim", "192837"));
    ASSERT_NO_FATAL_FAILURE(makeRoomFromAProfile(david, "하가은"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(david, "출근하면 봐주세요"));
    david.picture("1-from-the-profile");

    auto& gaeun = person({.name = "gaeun"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(gaeun, "gaeun.ha", "918273"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(gaeun, 1));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(gaeun, "김데이빗", "출근하면 봐주세요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(gaeun, "김데이빗 사원", "출근하면 봐주세요"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(gaeun, "확인했습니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(david, "하가은 사원", "확인했습니다"));
    gaeun.picture("2-found-at-sign-in");
}

TEST_F(Journey, ANewGroupOfThreeFromTheChartReachesOneSignedInAndOneAway) {
    auto& dongwook = person({.name = "dongwook"});
    auto& jisoo = person({.name = "jisoo"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(dongwook, "dongwook.yang", "556677"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jisoo, "jisoo.son", "667788"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(jisoo, 1));
    ASSERT_TRUE(jisoo.waitForText("대화방 이름 검색")) << jisoo.describe();

    ASSERT_NO_FATAL_FAILURE(makeRoomFromTheChart(dongwook, {"영업본부", "국내영업팀"}, {"손지수", "허성훈"}));
    ASSERT_TRUE(jisoo.waitForText("양동욱, 허성훈")) << jisoo.describe();
    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(dongwook, "영업 회의 방입니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(jisoo, "양동욱, 허성훈", "영업 회의 방입니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(jisoo, "양동욱 본부장", "영업 회의 방입니다"));
    dongwook.picture("1-from-the-chart");

    auto& sunghoon = person({.name = "sunghoon"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(sunghoon, "sunghoon.heo", "778899"));
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(sunghoon, 1));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(sunghoon, "양동욱, 손지수", "영업 회의 방입니다"));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(sunghoon, "양동욱 본부장", "영업 회의 방입니다"));
    sunghoon.picture("2-found-later");
}

TEST_F(Journey, AMessageInAnotherRoomWhileTheWindowIsAwayIsClickedOpenFromTheDesktop) {
    std::filesystem::create_directories(pictures());
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.start(pictures())) << "no desktop notification service";
    auto& hyejin =
        person({.name = "hyejin", .environment = {{"DBUS_SESSION_BUS_ADDRESS", desktop.bus.address()}}});
    auto& kyungho = person({.name = "kyungho"});
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(hyejin, "hyejin.moon", "314159"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(kyungho, "kyungho.ko", "271828"));
    ASSERT_NO_FATAL_FAILURE(makeRoomFromTheChatTab(kyungho, {"문혜진"}));

    // She reads another room, then turns to another window.
    ASSERT_NO_FATAL_FAILURE(People::tapPhoneTab(hyejin, 1));
    ASSERT_NO_FATAL_FAILURE(RoomSteps::openRoomFromTheList(hyejin, "전사 공지", "3월 1일은 휴무입니다."));
    ASSERT_TRUE(hyejin.window("focus-lost"));
    ASSERT_TRUE(hyejin.waitForState("inactive"));

    ASSERT_NO_FATAL_FAILURE(RoomSteps::say(kyungho, "회의 시작합니다"));
    ASSERT_TRUE(hyejin.waitUntil([&] { return desktop.shown() >= 1; })) << "no notification on the desktop\n"
                                                                        << hyejin.log();
    ASSERT_TRUE(desktop.click());
    // The window comes back with the room of the message.
    ASSERT_TRUE(hyejin.waitForState("active")) << hyejin.log();
    ASSERT_NO_FATAL_FAILURE(RoomSteps::seesMessage(hyejin, "고경호 선임", "회의 시작합니다"));
    hyejin.picture("opened-from-the-notification");
}

}  // namespace
}  // namespace journey
