/*
 * Tests the chat room's capture mode. openCapture loads twenty messages, scrolls row 2 to the top,
 * taps the capture button, and checks the prompt and the disabled room-select button. Taps on rows
 * then set captureStart and captureEnd, and the captureArea overlay must span exactly the frame
 * rowsFrame computes for them. Choosing a target renders that area into captureImage and presents
 * a ChatRoomChooser; tapping a room there sets captureRoomId and prepares tmpImage.
 */
#include "chatroom/ChatRoomChooser.h"
#include "chatroom/ChatVC.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/render/Image.h"
#include "tests/app/chatroom/ChatRoomFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using entity::Json;

class ChatCaptureTest : public ChatRoomTest {
  protected:
    void openCapture() {
        openLoaded(20, 20, 1, 20);
        // Rows 2 to 11 on screen, above the strip of the lock and down buttons.
        vc->tableView->setContentOffset({0, 0});
        harness->settle();
        vc->tableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(2, 0), ui::TableViewScrollPosition::top,
                                              false);
        harness->settle();
        ASSERT_TRUE(harness->tap(vc->captureBtn));
        EXPECT_FALSE(vc->captureV->isHidden());
        EXPECT_EQ(vc->captureLB->text(), "캡처를 시작할 말풍선을 선택해주세요.");
        EXPECT_FALSE(vc->captureRoomSelect->isEnabled());
    }
    void tapRow(long row) {
        auto cell = vc->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(harness->tap(cell)) << row;
    }
    std::pair<long, long> choice() const { return {vc->captureStart, vc->captureEnd}; }
    // Joins the rects of rows a and b: it keeps the first row's origin and width and runs down to
    // the bottom of the last row. For a = b this is a single row's rect.
    ui::Rect rowsFrame(long a, long b) const {
        auto first = vc->tableView->rectForRowAtIndexPath(ui::IndexPath::forRow(a, 0));
        auto last = vc->tableView->rectForRowAtIndexPath(ui::IndexPath::forRow(b, 0));
        return {first.origin.x, first.origin.y, first.width(), last.maxY() - first.origin.y};
    }
};

TEST_F(ChatCaptureTest, RowRules) {
    using Taps = std::vector<long>;
    struct Case {
        Taps taps;
        std::pair<long, long> chosen;
    };
    // With rows 5 to 9 chosen, a tap at 7 moves the end, a tap at 6 moves the start, a tap at 3
    // extends upward and a tap at 11 extends downward. A single tap chooses one row.
    for (const Case& c : {Case{{5, 9, 7}, {5, 7}}, Case{{5, 9, 6}, {6, 9}}, Case{{5, 9, 3}, {3, 9}},
                          Case{{5, 9, 11}, {5, 11}}, Case{{5}, {5, 5}}}) {
        openCapture();
        for (long row : c.taps)
            tapRow(row);
        EXPECT_EQ(choice(), c.chosen);
        EXPECT_EQ(vc->captureArea->frame(), rowsFrame(c.chosen.first, c.chosen.second));
        EXPECT_TRUE(vc->captureRoomSelect->isEnabled());
        // Once rows are chosen, table scrolling is locked, room select is enabled and the prompt
        // changes.
        EXPECT_FALSE(vc->tableView->isScrollEnabled());
        EXPECT_EQ(vc->captureLB->text(), "전달 대상 선택 버튼을 선택해주세요.");
        // Popping the room ends each case, so the next case's openCapture starts from a fresh
        // capture mode.
        harness->pop(*nav);
        harness->settle();
    }
}

TEST_F(ChatCaptureTest, FrameKeptAcrossReloadsAndCancelFreesScrolling) {
    openCapture();
    tapRow(4);
    tapRow(8);
    const auto frame = vc->captureArea->frame();
    // A reload and a pushed unread notice must leave both the area frame and the chosen rows
    // unchanged.
    vc->reloadChatTable();
    harness->settle();
    push("notiUnread", {{"roomId", "R1"}, {"chatterId", "soyeon.lee"}, {"readSequence", 20}});
    EXPECT_EQ(vc->captureArea->frame(), frame);
    EXPECT_EQ(choice(), (std::pair<long, long>{4, 8}));
    // Clearing the choice lets the table scroll and keeps the mode.
    ASSERT_TRUE(harness->tap(vc->captureUnselectBtn));
    EXPECT_EQ(choice(), (std::pair<long, long>{-1, -1}));
    EXPECT_TRUE(vc->tableView->isScrollEnabled());
    EXPECT_FALSE(vc->captureV->isHidden());
    tapRow(2);
    // Cancel leaves capture mode, empties the area frame and frees scrolling.
    ASSERT_TRUE(harness->tap(vc->captureCancelBtn));
    EXPECT_TRUE(vc->captureV->isHidden());
    EXPECT_EQ(vc->captureArea->frame(), ui::Rect{});
    EXPECT_TRUE(vc->tableView->isScrollEnabled());
    // Out of capture mode a tapped row chooses nothing.
    tapRow(3);
    EXPECT_EQ(choice(), (std::pair<long, long>{-1, -1}));
}

TEST_F(ChatCaptureTest, TheCaptureGoesToTheChosenRoom) {
    auto other = std::make_shared<RP_ChatRoomListItem_R>();
    other->setRoomId(std::string("R2"));
    other->setRoomName(std::string("기획팀"));
    manager().chatRoomList->push_back(other);
    openCapture();
    tapRow(2);
    tapRow(4);
    const auto area = vc->captureArea->frame();
    ASSERT_TRUE(harness->tap(vc->captureRoomSelect));
    harness->finishTransitions();
    ASSERT_TRUE(vc->captureImage);
    // The captured image is exactly the size of the capture area.
    EXPECT_EQ(vc->captureImage->size(), area.size);
    EXPECT_TRUE(vc->captureV->isHidden());
    EXPECT_EQ(choice(), (std::pair<long, long>{-1, -1}));
    auto chooser = std::dynamic_pointer_cast<ChatRoomChooser>(vc->presentedViewController());
    ASSERT_TRUE(chooser);
    // The chooser's rows are read only after answerReads. The failure message prints the row count
    // and whether the chooser is in a window.
    answerReads();
    auto row = chooser->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(row) << chooser->tableView->numberOfRowsInSection(0) << " "
                     << (chooser->view()->window() != nullptr);
    EXPECT_EQ(row->textLabel()->text(), "기획팀");
    ASSERT_TRUE(harness->tap(row));
    harness->finishTransitions();
    EXPECT_EQ(vc->captureRoomId, "R2");
    ASSERT_TRUE(vc->tmpImage);
    EXPECT_TRUE(vc->tmpImage->isMobile());
    EXPECT_TRUE(vc->tmpImage->thumbnaill());
}

}  // namespace
