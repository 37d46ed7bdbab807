// The tablet: a tablet-sized window, the chat list and the notes as split screens with their
// details on the right.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

// The main screen's tab bar: five tabs across the bottom of the column that holds it (the whole
// window, or the left column of a split screen).
void tapTab(KavroProgram& p, int tab, double columnWidth) {
    ASSERT_TRUE(p.tap(columnWidth * (tab + 0.5) / 5, 1180 - 35));
}

TEST_F(Journey, TheTabletWindow) {
    KavroProgram::Options options;
    options.name = "soyeon";
    options.device = "tablet";
    auto& soyeon = person(options);
    auto state = soyeon.state();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->idiom, "pad");
    EXPECT_EQ(state->width, 820);
    EXPECT_EQ(state->height, 1180);
    ASSERT_TRUE(soyeon.waitForText("User ID")) << soyeon.describe();
    soyeon.picture("1-sign-in");
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "135790"));
    soyeon.picture("2-favourites");

    // The chat tab is a split screen: the rooms on the left, the room opened on the right.
    const double full = 820, column = 320;
    ASSERT_NO_FATAL_FAILURE(tapTab(soyeon, 1, full));
    auto room = soyeon.waitForText("모바일 릴리스");
    ASSERT_TRUE(room) << soyeon.describe();
    EXPECT_LT(room->x + room->width, column + 1) << "the room list is the left column";
    soyeon.picture("3-chat-list");
    ASSERT_TRUE(soyeon.tap(room->midX(), room->midY()));
    ASSERT_TRUE(soyeon.waitUntil([&] {
        for (const auto& shown : soyeon.texts())
            if (shown.text == "채팅방 목록 정렬 이슈 수정했습니다." && shown.x > column)
                return true;
        return false;
    })) << "the room opens on the right\n"
        << soyeon.describe();
    soyeon.picture("4-chat-room");

    // Notes: the same split, the note read on the right. The tab bar is free once the loading
    // overlay is gone from the left column.
    ASSERT_TRUE(soyeon.waitForText("대화방 이름 검색")) << soyeon.describe();
    ASSERT_NO_FATAL_FAILURE(tapTab(soyeon, 2, column));
    auto note = soyeon.waitForText("출장 일정 공유", false);
    ASSERT_TRUE(note) << soyeon.describe();
    EXPECT_LT(note->x + note->width, column + 1);
    // Rows take taps once the loading overlay has left the search field free.
    ASSERT_TRUE(soyeon.waitForText("검색어")) << soyeon.describe();
    soyeon.picture("5-notes");
    ASSERT_TRUE(soyeon.tap(note->midX(), note->midY()));
    ASSERT_TRUE(soyeon.waitUntil([&] {
        for (const auto& shown : soyeon.texts())
            if (shown.text == "출장 일정 공유 본문입니다." && shown.x > column)
                return true;
        return false;
    })) << "the note opens on the right\n"
        << soyeon.describe();
    soyeon.picture("6-note");
}

}  // namespace
}  // namespace journey
