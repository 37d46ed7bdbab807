// The hub's chat-room page against the development server: pages, favourites, leaving, renaming,
// searching and the rows' touches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OlderListFixture.h"
#include "chatlist/older/ChatRoomNameEditViewController.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/DataManager.h"
#include "platform/foundation/Locale.h"
#include "platform/render/TextLayout.h"
#include "tests/support/ScrollDriver.h"
#include "ui/popup/CommonActionSheetViewController.h"

namespace olderlisttest {
namespace {

// Helpers here drive the hub's room page through the harness and read the request bodies the
// server received.
class ChatRoomListLayoutTest : public OlderListTest {
  protected:
    // Drags the list up until its last row shows and a page is asked, then until the answer is in.
    void dragToEnd() {
        // Drags from y 400 up to y 60 in 0.2 seconds, up to twelve times, and stops as soon as a
        // new chatRoomListMore request appears. Once paging has ended no request comes, so all
        // twelve drags run.
        ui::test::ScrollDriver driver(app->harness);
        const auto asked = bodies("chatRoomListMore").size();
        for (int i = 0; i < 12 && bodies("chatRoomListMore").size() == asked; ++i) {
            driver.drag(page->overScrollTableView, {150, 400}, {150, 60}, 0.2, 0.1);
            app->harness.advance(0.5);
        }
        app->harness.settle();
        // The table unlocks both after an answered page and after a pull that asked nothing, so
        // this wait covers both ends.
        ASSERT_TRUE(pumpUntil([&] { return !page->overScrollTableView->isLockListView; })) << sentKeys();
        app->harness.advance(0.3);
    }
    // The sheet, editor or room the hub presented last.
    template <class T>
    std::shared_ptr<T> presented() const {
        // The hub is checked first. If it presented nothing of type T, the navigation controller's
        // presented view is tried.
        if (auto shown = std::dynamic_pointer_cast<T>(hub->presentedViewController()))
            return shown;
        return std::dynamic_pointer_cast<T>(navigation->presentedViewController());
    }
    // The leave button of the hub's bar, then a row of the sheet: 0 "예", 1 "아니오".
    void confirmLeave(std::size_t choice) {
        // Every call taps the hub bar's leave button and expects a sheet with exactly two buttons
        // and the leave question as its title.
        ASSERT_TRUE(app->harness.tap(hub->chatRoomTitleBar->exitRoomButton));
        app->harness.finishTransitions();
        auto sheet = presented<CommonActionSheetViewController>();
        ASSERT_TRUE(sheet && sheet->actionButtons && sheet->actionButtons->size() == 2);
        EXPECT_EQ(sheet->titleTextView->text(), localizedMessage("DIALOGTEXTCHATROOMEXIT"));
        EXPECT_EQ(sheet->actionButtons->at(choice)->titleTextView->text(), choice == 0 ? "예" : "아니오");
        // The sheet gets half a second before its button is tapped. The tap is followed by the
        // dismissal and the wait for the server answer.
        app->harness.advance(0.5);
        ASSERT_TRUE(app->harness.tap(sheet->actionButtons->at(choice)->backButton));
        app->harness.advance(0.5);
        app->harness.finishTransitions();
        ASSERT_TRUE(waitForAnswer());
    }
};

// The first page asks from count 0 for 15 rooms. A drag to the end asks from 16 and shows 30 rows.
// A second drag finds nothing and ends paging, so a third sends no request and leaves the table
// unlocked. A refresh asks for the first page again, gets 15 rooms back and turns paging on again.
TEST_F(ChatRoomListLayoutTest, PagesOfFifteenEndForGoodUntilAPullReArmsThem) {
    showRoomPage();
    ASSERT_EQ(bodies("chatRoomList").size(), 1u);
    EXPECT_EQ(bodies("chatRoomList")[0], (entity::Json{{"currentCount", 0}, {"requestCount", 15}}));
    EXPECT_EQ(page->overScrollTableView->numberOfRowsInSection(0), 15);
    EXPECT_EQ(shownNames().front(), "개발팀 회의");

    dragToEnd();
    ASSERT_EQ(bodies("chatRoomListMore").size(), 1u);
    EXPECT_EQ(bodies("chatRoomListMore")[0], (entity::Json{{"currentCount", 16}, {"requestCount", 15}}));
    EXPECT_EQ(page->overScrollTableView->numberOfRowsInSection(0), 30);

    dragToEnd();  // nothing more at the server: paging ends
    ASSERT_EQ(bodies("chatRoomListMore").size(), 2u);
    EXPECT_EQ(page->moreDataPossible, false);
    dragToEnd();
    EXPECT_EQ(bodies("chatRoomListMore").size(), 2u);
    EXPECT_FALSE(page->overScrollTableView->isLockListView);

    // Sending valueChanged acts as a pull to refresh without any drag.
    page->refreshControl->sendActions(ui::ControlEvent::valueChanged);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(pumpUntil([&] { return page->roomList && page->roomList->size() == 15; }));
    EXPECT_EQ(bodies("chatRoomList").size(), 2u);
    EXPECT_EQ(page->moreDataPossible, true);
    dragToEnd();
    EXPECT_EQ(bodies("chatRoomListMore").size(), 3u);
}

// The display-user request names each user once, in the order the rooms first mention them.
TEST_F(ChatRoomListLayoutTest, DisplayUsersAreAskedOnceEachInFirstSeenOrder) {
    showRoomPage();
    const auto asked = bodies("tinyUserInfoList");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["userIds"],
              (entity::Json{"jiwoo.han", "soyeon.kwon", "yuna.jung", "jiho.park", "minsu.kim"}));
}

// A tap 22 points in from the right edge and 38 points down hits the star. It sends setFavorite
// for A10 with isAdd 1, and the room moves to the top as a favourite, stays unchecked and does not
// open.
TEST_F(ChatRoomListLayoutTest, AStarTapMakesAFavouriteThatMovesToTheTop) {
    showRoomPage();
    tapRoom("프로젝트 10", page->bounds().size.width - 22, 38);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(bodies("setFavorite").size(), 1u);
    EXPECT_EQ(bodies("setFavorite")[0], (entity::Json{{"roomId", "A10"}, {"isAdd", 1}}));
    EXPECT_EQ(shownNames().front(), "프로젝트 10");
    EXPECT_EQ(page->roomList->front()->favorite(), 1);
    EXPECT_FALSE(page->roomList->front()->isCheck());
    EXPECT_FALSE(presented<ChatRoomViewController>());
}

// Reading from the left, x 30 checks the row, while x 45 already opens it, as a tap on the name
// does. The star near the right edge only sends setFavorite.
TEST_F(ChatRoomListLayoutTest, RowTouchesCheckStarOrOpen) {
    struct Case {
        const char* what;
        double x, y;
        bool checks, stars, opens;
    };
    // x below 0 counts from the row's right edge.
    const Case cases[] = {
        {"check strip", 30, 30, true, false, false},
        {"just right of the strip", 45, 30, false, false, true},
        {"the name", 150, 20, false, false, true},
        {"the star", -22, 38, false, true, false},
    };
    showRoomPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto favourites = bodies("setFavorite").size();
        // A negative x is measured in from the page's right edge: -22 on a 375-point page gives
        // 353.
        tapRoom("프로젝트 12", c.x < 0 ? page->bounds().size.width + c.x : c.x, c.y);
        ASSERT_TRUE(waitForAnswer());
        // The row is looked up again after each tap, since a star tap can move the room.
        auto room = page->roomList->at(static_cast<std::size_t>(rowOf("프로젝트 12")));
        EXPECT_EQ(room->isCheck(), c.checks);
        EXPECT_EQ(bodies("setFavorite").size(), favourites + (c.stars ? 1 : 0));
        auto opened = presented<ChatRoomViewController>();
        EXPECT_EQ(static_cast<bool>(opened), c.opens);
        if (opened) {
            EXPECT_EQ(opened->roomId, "A12");
            opened->dismiss(false);
            app->harness.finishTransitions();
            ASSERT_TRUE(waitForAnswer());
        }
        // The mark is cleared and the table reloaded so that every case starts from an unchecked
        // row.
        room->setIsCheck(false);
        page->overScrollTableView->reloadData();
    }
}

// The time of the last message shows whole in every language: in its 60 points where the language's
// face draws it that narrow, as wide as the face draws it where wider, the name ending where it begins.
TEST_F(ChatRoomListLayoutTest, TheTimeShowsWholeBesideTheNameInEveryLanguage) {
    // Restores the default locale when the test ends, including after a failed assertion.
    struct LocaleBack {
        ~LocaleBack() { ui::Locale::setCurrent(std::nullopt); }
    } back;
    showRoomPage();
    for (const char* locale : {"ko_KR", "en_US", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ui::Locale::setCurrent(locale);
        // The reload makes the cells draw their times again in the new language.
        page->overScrollTableView->reloadData();
        // The first room's message is of today (its time of day), the others of days before.
        for (long row = 0; row < 3; ++row) {
            auto cell = cellAt(row);
            ASSERT_TRUE(cell);
            cell->layoutIfNeeded();
            const auto& date = cell->lastDateTextView;
            SCOPED_TRACE(date->text());
            ASSERT_FALSE(date->text().empty());
            // This is the text width as the font draws it, rounded up. The frame must be the
            // larger of 60 and this width: a 48-point time keeps 60, while a 72-point time gets
            // 72.
            const double textWidth = std::ceil(ui::TextLayout::measure(date->text(), date->font()).width);
            EXPECT_FALSE(date->isTruncated());
            EXPECT_DOUBLE_EQ(date->frame().size.width, std::max(60.0, textWidth));
            // The time must end 10 points inside the cell's right edge, within half a point.
            EXPECT_NEAR(date->frame().maxX(), cell->bounds().width() - 10, 0.5);
            // The name must end no further right than the point where the time's text begins,
            // within half a point.
            EXPECT_LE(cell->roomTitleTextView->frame().maxX(), date->frame().maxX() - textWidth + 0.5);
        }
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(
            uitest::screensFolder() / ("chatlist_older_room_times_" + std::string(locale) + "_phone.png")));
    }
}

// A long press on 개발 일정, expected at index 2, checks it once, shows the room bar and opens
// nothing.
TEST_F(ChatRoomListLayoutTest, ALongPressChecksOnceAndShowsTheRoomBar) {
    showRoomPage();
    auto cell = cellAt(rowOf("개발 일정"));
    ASSERT_TRUE(app->harness.longPress(cell->convertPointTo({200, 30}, nullptr), 1.0));
    app->harness.advance(0.3);
    EXPECT_TRUE(page->roomList->at(2)->isCheck());
    EXPECT_EQ(visibleBar(), "room");
    EXPECT_FALSE(presented<ChatRoomViewController>());
}

// With 09 and 07 both checked, only A07 is sent, with isSave 0. The row count drops from 15 to 14,
// while 09 stays checked and the room bar stays.
TEST_F(ChatRoomListLayoutTest, LeavingTakesTheFirstCheckedRoomAndSendsIsSaveZero) {
    showRoomPage();
    checkRoom("프로젝트 09");
    checkRoom("프로젝트 07");
    EXPECT_EQ(visibleBar(), "room");
    // Choosing 아니오 sends no request.
    confirmLeave(1);
    EXPECT_TRUE(bodies("exitChatRoom").empty());
    confirmLeave(0);
    ASSERT_EQ(bodies("exitChatRoom").size(), 1u);
    EXPECT_EQ(bodies("exitChatRoom")[0], (entity::Json{{"roomId", "A07"}, {"isSave", 0}}));
    EXPECT_EQ(rowOf("프로젝트 07"), -1);
    EXPECT_EQ(page->overScrollTableView->numberOfRowsInSection(0), 14);
    EXPECT_TRUE(page->roomList->at(static_cast<std::size_t>(rowOf("프로젝트 09")))->isCheck());
    EXPECT_EQ(visibleBar(), "room");
}

// The blanks and newline around the typed name are trimmed before it is sent. The answer closes
// the editor, shows the new name and clears every check, including one set while the editor was
// open, so the main bar returns.
TEST_F(ChatRoomListLayoutTest, RenameSendsTheTrimmedNameAndClearsEveryCheck) {
    showRoomPage();
    checkRoom("프로젝트 08");
    ASSERT_TRUE(app->harness.tap(hub->chatRoomTitleBar->editRoomButton));
    app->harness.finishTransitions();
    auto editor = presented<ChatRoomNameEditViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleEditText->text(), "프로젝트 08");
    // A second checked room: the answer clears its mark as well.
    page->roomList->at(static_cast<std::size_t>(rowOf("프로젝트 11")))->setIsCheck(true);
    editor->titleEditText->setText("  새 이름 방 \n");
    ASSERT_TRUE(app->harness.tap(editor->confirmButton));
    ASSERT_TRUE(waitForAnswer());
    app->harness.finishTransitions();
    ASSERT_EQ(bodies("changeRoomName").size(), 1u);
    EXPECT_EQ(bodies("changeRoomName")[0]["roomName"], "새 이름 방");
    EXPECT_FALSE(presented<ChatRoomNameEditViewController>());
    EXPECT_GE(rowOf("새 이름 방"), 0);
    for (const auto& room : *page->roomList)
        EXPECT_FALSE(room->isCheck()) << room->roomName().value_or("");
    EXPECT_EQ(visibleBar(), "main");
}

// The six keywords run in a row in search mode, which starts with no rows. Case is ignored, and
// blanks in the keyword are dropped before matching. ' 개 ' is refused with a toast and leaves the
// last result, and keywords matching nothing empty the list with another toast.
TEST_F(ChatRoomListLayoutTest, SearchCases) {
    struct Case {
        const char* keyword;
        std::vector<std::string> rows;
        const char* toast;
    };
    const Case cases[] = {
        {"개발", {"개발팀 회의", "개발 일정"}, nullptr},
        {"DESIGN", {"Design Review"}, nullptr},
        {"디 자 인", {"디자인 리뷰"}, nullptr},
        {" 개 ", {"디자인 리뷰"}, "TOASTWARNINGREQUESTSEARCH"},  // refused: the last result stays
        {"점심 모임", {}, "TOASTWARNINGSEARCH"},                 // blanks go from the keyword only
        {"없는방이름", {}, "TOASTWARNINGSEARCH"},
    };
    showRoomPage();
    page->setSearchMode(true);
    EXPECT_EQ(page->overScrollTableView->numberOfRowsInSection(0), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        page->search(c.keyword);
        app->harness.settle();
        EXPECT_EQ(shownNames(), c.rows);
        if (c.toast) {
            EXPECT_TRUE(showsText(localizedMessage(c.toast)));
        }
        // Three seconds pass between cases, so a toast checked in one case is not left over from
        // the case before.
        app->harness.advance(3);
    }
}

// A room checked before the search is not the one that leaves. Leaving takes the checked room
// shown in the result, A03, and removes it from the result. The check on 프로젝트 06 is still set
// after search mode ends.
TEST_F(ChatRoomListLayoutTest, InASearchLeavingTakesAShownRoomAndDropsItFromTheResult) {
    showRoomPage();
    checkRoom("프로젝트 06");
    page->setSearchMode(true);
    page->search("개발");
    app->harness.settle();
    checkRoom("개발 일정");
    confirmLeave(0);
    ASSERT_EQ(bodies("exitChatRoom").size(), 1u);
    EXPECT_EQ(bodies("exitChatRoom")[0]["roomId"], "A03");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"개발팀 회의"}));
    EXPECT_EQ(page->overScrollTableView->numberOfRowsInSection(0), 1);
    page->setSearchMode(false);
    EXPECT_TRUE(page->roomList->at(static_cast<std::size_t>(rowOf("프로젝트 06")))->isCheck());
}

TEST_F(ChatRoomListLayoutTest, APushDuringASearchRedrawsTheResult) {
    showRoomPage();
    page->setSearchMode(true);
    page->search("개발");
    app->harness.settle();
    const entity::Json push = {{"roomId", "A03"},           {"chatId", "P1"}, {"chatSequence", 2},
                               {"chatterId", "minsu.kim"},  {"chatType", 1},  {"chatContent", "새 소식"},
                               {"chatTime", dayText(0, 11)}};
    // The push is fed through the data manager as a notiChat answer, with the same call shape as a
    // server answer.
    delegate->dataManager->responseTcpData(0, 0, std::string("svok"), push.dump(), false, std::nullopt,
                                           RequestKey(std::string("notiChat")));
    app->harness.settle();
    // The result keeps its two rooms in the same order, and the second row now shows the pushed
    // text.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"개발팀 회의", "개발 일정"}));
    auto cell = cellAt(1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lastContentTextView->text(), "새 소식");
}

// A message in another room arrives while a finger is on a row: the rows reload, the room with the
// message moves to the top. The press opens the room it began on only while that room is still
// under the finger; a room that slid under it is not opened.
TEST_F(ChatRoomListLayoutTest, APressOpensOnlyTheRoomThatStaysUnderTheFingerThroughAPush) {
    struct Case {
        const char* what;
        const char* pushedRoom;
        const char* opens;  // none: nothing opens
    };
    const Case cases[] = {
        {"another room moves to the top", "A05", nullptr},
        {"the top room takes the message, nothing moves", "A01", "A03"},
    };
    showRoomPage();
    // Each push gets a fresh sequence and chat id, 2 and then 3.
    int sequence = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(rowOf("개발 일정"), 2);
        auto cell = cellAt(2);
        ASSERT_TRUE(cell);
        // The finger goes down on row 2 before the push arrives and is lifted only after the rows
        // have reloaded.
        auto touch = app->harness.touchDown(cell->convertPointTo({150, 30}, nullptr));
        const entity::Json push = {{"roomId", c.pushedRoom},
                                   {"chatId", "P" + std::to_string(sequence)},
                                   {"chatSequence", sequence},
                                   {"chatterId", "minsu.kim"},
                                   {"chatType", 1},
                                   {"chatContent", "새 소식"},
                                   {"chatTime", dayText(0, 11, sequence)}};
        ++sequence;
        delegate->dataManager->responseTcpData(0, 0, std::string("svok"), push.dump(), false, std::nullopt,
                                               RequestKey(std::string("notiChat")));
        app->harness.settle();
        app->harness.touchUp(touch);
        app->harness.advance(0.5);
        app->harness.finishTransitions();
        auto opened = presented<ChatRoomViewController>();
        // When this expectation holds, opened is null. The streamed room id is read only when the
        // check fails, and then opened is non-null.
        if (!c.opens) {
            EXPECT_FALSE(opened) << "opened " << opened->roomId.value_or("");
        } else {
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->roomId, std::optional<std::string>(c.opens));
        }
        if (opened) {
            opened->dismiss(false);
            app->harness.finishTransitions();
        }
        ASSERT_TRUE(waitForAnswer());
        // Back to the seed's order for the next case.
        page->refreshControl->sendActions(ui::ControlEvent::valueChanged);
        ASSERT_TRUE(waitForAnswer());
        app->harness.settle();
    }
}

}  // namespace
}  // namespace olderlisttest
