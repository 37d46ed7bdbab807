#include <functional>
#include <string>

#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Pasteboard.h"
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
    void paste(const std::string& text) {
        ASSERT_TRUE(harness->tap(vc->tv));
        ui::Pasteboard::general().setString(text);
        ASSERT_TRUE(harness->pressKey("v", ui::keyModifierControl));
        harness->advance(1);
    }
    void clearInput() {
        ASSERT_TRUE(harness->pressKey("a", ui::keyModifierControl));
        ASSERT_TRUE(harness->backspace());
        harness->advance(1);
    }
    void toggleKeypad() {
        ASSERT_TRUE(harness->tap(vc->emojiBtn));
        harness->advance(1);
    }
    // A phone's keyboard comes up for the input.
    void showKeyboard() {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        ASSERT_TRUE(harness->tap(vc->tv));
        harness->advance(1);
    }
    // The window is made taller or shorter by `by` points.
    void resizeWindow(double by) {
        const ui::Size size = harness->appWindow()->bounds().size;
        harness->appWindow()->transitionToSize({size.width, size.height + by});
        harness->advance(1);
    }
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

}  // namespace
