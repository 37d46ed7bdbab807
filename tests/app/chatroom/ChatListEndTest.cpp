#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chatroom/ChatInputFit.h"
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/app/ui/support/ListShown.h"
#include "tests/support/ScrollDriver.h"

namespace {

using apptest::ListShown;
using apptest::windowRect;
using chatroomtest::ChatRoomTest;
using chatroomtest::message;

class ChatListEndTest : public ChatRoomTest {
  protected:
    void SetUp() override {
        ChatRoomTest::SetUp();
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
    }
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        ChatRoomTest::TearDown();
    }
    // Forty messages, all read: the room opens on its last one.
    void openAtTheEnd() {
        openLoaded(40, 40, 1, 40);
        ASSERT_EQ(lastVisibleRow(), 39);
    }
    std::shared_ptr<ui::ScrollView> list() const { return vc->tableView; }
    // Without the main tabs the pill sits in the strip of the lock and down buttons, below the list.
    static constexpr bool pillOverTheList = false;
    ListShown shown() const { return {firstVisibleRow(), lastVisibleRow()}; }
    ui::Rect lastRowInWindow() {
        auto& table = *vc->tableView;
        const auto row = static_cast<long>(vc->chatList.size()) - 1;
        return table.convertRectTo(table.rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)), nullptr);
    }
    // The last message shows whole, above the input bar.
    void expectTheEndInView(const std::string& when) {
        const ui::Rect row = lastRowInWindow();
        const ui::Rect list = windowRect(vc->tableView);
        EXPECT_GE(row.minY(), list.minY()) << when;
        EXPECT_LE(row.maxY(), list.maxY() + 0.5) << when;
        EXPECT_LE(row.maxY(), windowRect(vc->bottomView).minY()) << when;
    }

  public:
    // What takes room from the list and gives it back.
    void paste(const std::string& text) { apptest::pasteInto(*harness, vc->tv, text); }
    void clearInput() { apptest::clearInput(*harness); }
    void toggleKeypad() { apptest::tapAndSettle(*harness, vc->emojiBtn); }
    // A phone's keyboard comes up for the input.
    void showKeyboard() { apptest::showKeyboardFor(*harness, vc->tv); }
    void resizeWindow(double by) { apptest::resizeWindow(*harness, by); }
    void expectKept(apptest::ListKeeps keeps, double y, double height, const std::string& when) {
        if (keeps == apptest::ListKeeps::end)
            expectTheEndInView(when);
        apptest::expectPlaceKept(*vc->tableView, keeps, y, height);
    }
};

using ListTaker = apptest::ListTaker<ChatListEndTest>;

class ChatListEndCases : public ChatListEndTest, public ::testing::WithParamInterface<ListTaker> {};

// A pasted text grows the input, the keypad comes up: the list keeps its last message in view, and
// shows what it showed before once the input is emptied or the keypad goes down.
TEST_P(ChatListEndCases, TheLastMessageStaysInViewAndTheSameMessagesShowAfterwards) {
    openAtTheEnd();
    const ListShown before = shown();
    const double listHeight = vc->tableView->bounds().height();
    GetParam().take(*this);
    ASSERT_LT(vc->tableView->bounds().height(), listHeight) << "nothing took room from the list";
    expectTheEndInView("with the room taken");
    ASSERT_TRUE(harness->snapshot()->writePng(
        uitest::screensFolder() / (std::string("chatroom_list_end_") + GetParam().name + "_phone.png")));
    GetParam().giveBack(*this);
    EXPECT_EQ(vc->tableView->bounds().height(), listHeight);
    EXPECT_EQ(shown(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Takers, ChatListEndCases,
    ::testing::Values(ListTaker{"three_lines",
                                [](ChatListEndTest& t) { t.paste("첫째 줄\n둘째 줄\n셋째 줄"); },
                                [](ChatListEndTest& t) { t.clearInput(); }},
                      ListTaker{"ten_lines",
                                [](ChatListEndTest& t) { t.paste("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"); },
                                [](ChatListEndTest& t) { t.clearInput(); }},
                      ListTaker{"keypad", [](ChatListEndTest& t) { t.toggleKeypad(); },
                                [](ChatListEndTest& t) { t.toggleKeypad(); }}),
    [](const auto& info) { return std::string(info.param.name); });

using ListChange = apptest::ListChange<ChatListEndTest>;
using apptest::ListKeeps;
using apptest::ListStart;

class ChatListChangeCases : public ChatListEndTest, public ::testing::WithParamInterface<ListChange> {};

// The list's height changes: what takes room below it moves the list with its foot, or keeps its
// end in view; a window made smaller or larger leaves a list scrolled up to older messages where
// it was.
TEST_P(ChatListChangeCases, TheListKeepsItsEndOrItsPlace) {
    openAtTheEnd();
    if (GetParam().start == ListStart::scrolledUp) {
        ASSERT_NO_FATAL_FAILURE(apptest::scrollHalfUp(*vc->tableView));
        harness->settle();
    }
    const double y = vc->tableView->contentOffset().y;
    const double height = vc->tableView->bounds().height();
    GetParam().change(*this);
    ASSERT_NE(vc->tableView->bounds().height(), height) << "the list's height did not change";
    expectKept(GetParam().keeps, y, height, GetParam().name);
    ASSERT_TRUE(harness->snapshot()->writePng(
        uitest::screensFolder() / (std::string("chatroom_list_change_") + GetParam().name + "_phone.png")));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChatListChangeCases,
                         ::testing::ValuesIn(apptest::roomListChanges<ChatListEndTest>()),
                         [](const auto& info) { return std::string(info.param.name); });

// A message that comes while the keypad is up is shown at the list's end; when the keypad goes
// down the list ends on it still, with no blank band below it, and wheel and drags scroll it.
TEST_F(ChatListEndTest, AfterTheKeypadClosesTheListEndsOnItsLastMessageAndScrolls) {
    openAtTheEnd();
    toggleKeypad();
    push("notiChat", message(41));
    ASSERT_EQ(lastVisibleRow(), 40);
    toggleKeypad();
    ASSERT_TRUE(vc->emoticonAreaV->isHidden());
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_keypad_closed_end_phone.png"));
    EXPECT_NEAR(lastRowInWindow().maxY(), windowRect(vc->tableView).maxY(), 0.5)
        << "a blank band below the end";
    expectTheEndInView("the keypad down");

    // The wheel goes to the scroll view under the pointer: the list's, nothing laid over it.
    const ui::Point middle = windowRect(vc->tableView).center();
    const auto under = harness->viewAt(middle);
    ASSERT_TRUE(under);
    EXPECT_TRUE(under == vc->tableView || under->isDescendantOf(vc->tableView.get()));
    const double offset = vc->tableView->contentOffset().y;
    ui::test::ScrollDriver(*harness).drag(vc->tableView, {200, 100}, {200, 400}, 0.3, 0.2);
    harness->advance(1);
    EXPECT_LT(vc->tableView->contentOffset().y, offset - 200) << "a drag down shows older messages";
}

// Grown to its most height the input scrolls inside its padding: the top line it shows is whole and
// starts where the top padding ends, and no text shows in the padding above or below. Three lines
// fit without scrolling and sit as before.
TEST_F(ChatListEndTest, AScrollingInputShowsWholeLinesInsideItsPadding) {
    struct Case {
        const char* name;
        std::string text;
        bool scrolls;
    };
    openAtTheEnd();
    for (const Case& c :
         {Case{"three lines", "1\n2\n3", false}, Case{"ten lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", true}}) {
        SCOPED_TRACE(c.name);
        paste(c.text);
        const ImotiTextView& field = *vc->tv;
        const ui::EdgeInsets inset = field.textContainerInset();
        EXPECT_EQ(inset.bottom, ChatInputFit::margin);
        EXPECT_GE(inset.top, ChatInputFit::margin);
        const ui::Rect shown = field.bounds();
        const double paddedTop = shown.minY() + inset.top;
        const double paddedBottom = shown.maxY() - inset.bottom;
        EXPECT_EQ(shown.minY() > 0, c.scrolls) << "offset " << shown.minY();

        // The lines that show between the paddings, in the field's bounds.
        const double width = shown.width() - inset.left - inset.right - 2 * field.lineFragmentPadding();
        const ui::TextLayout layout = field.layoutForWidth(width);
        std::vector<ui::Rect> lines;
        for (std::size_t at = 0;; ++at) {
            lines.push_back(layout.caretRect(at).offset(field.textOrigin().x, field.textOrigin().y));
            at = c.text.find('\n', at);
            if (at == std::string::npos)
                break;
        }
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(layout.lineCount()));
        auto top = std::find_if(lines.begin(), lines.end(),
                                [&](const ui::Rect& line) { return line.maxY() > paddedTop + 0.01; });
        ASSERT_NE(top, lines.end());
        EXPECT_NEAR(top->minY(), paddedTop, 0.01) << "the top line shown is cut or stands off the padding";
        EXPECT_LE(lines.back().maxY(), paddedBottom + 0.01) << "the last line is cut";
        if (!c.scrolls) {
            EXPECT_NEAR(shown.height(), std::ceil(layout.size().height) + 2 * ChatInputFit::margin, 0.01);
        }

        // Nothing of the text is drawn in the paddings.
        const auto picture = harness->snapshot();
        const ui::Rect frame = windowRect(vc->tv);
        const auto inkIn = [&](double from, double to) {
            int ink = 0;
            for (int y = static_cast<int>(std::ceil(from)); y < static_cast<int>(std::floor(to)); ++y)
                for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.maxX()); ++x)
                    if (picture->pixel(x, y) != ui::Pixel{255, 255, 255, 255})
                        ++ink;
            return ink;
        };
        EXPECT_EQ(inkIn(frame.minY(), frame.minY() + inset.top), 0) << "text in the top padding";
        EXPECT_EQ(inkIn(frame.maxY() - inset.bottom, frame.maxY()), 0) << "text in the bottom padding";
        clearInput();
    }
}

using ChatListPillCases = apptest::RoomPillTest<ChatListEndTest>;

TEST_P(ChatListPillCases, TheLastMessageShowsAboveTheReconnectingPill) {
    openAtTheEnd();
    expectTheLastMessageClearOfThePill("chatroom_pill_");
}

INSTANTIATE_TEST_SUITE_P(Pill, ChatListPillCases, ::testing::ValuesIn(apptest::pillCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
