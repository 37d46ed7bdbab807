#include <functional>
#include <string>

#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/app/ui/support/ListShown.h"

namespace {

using namespace olderroomtest;
using apptest::ListShown;
using apptest::windowRect;

class OlderRoomListEndTest : public OlderRoomTest {
  protected:
    void SetUp() override {
        OlderRoomTest::SetUp();
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
        // Forty messages, all read: the room opens on its last one.
        openLoaded(40, 40, 1, 40, roomJson(40));
        harness->advance(1);
    }
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        OlderRoomTest::TearDown();
    }
    ListShown shown() const {
        long first = 1 << 30, last = -1;
        for (const auto& p : vc->overScrollTableView->indexPathsForVisibleRows()) {
            first = std::min(first, p.row);
            last = std::max(last, p.row);
        }
        return {first, last};
    }
    std::shared_ptr<ui::ScrollView> list() const { return vc->overScrollTableView; }
    static constexpr bool pillOverTheList = true;
    ui::Rect lastRowInWindow() const {
        auto& table = *vc->overScrollTableView;
        return table.convertRectTo(
            table.rectForRowAtIndexPath(ui::IndexPath::forRow(vc->messageCount() - 1, 0)), nullptr);
    }
    // The last row shows whole, above the input bar.
    void expectTheEndInView(const std::string& when) {
        const ui::Rect row = lastRowInWindow();
        const ui::Rect list = windowRect(vc->overScrollTableView);
        EXPECT_GE(row.minY(), list.minY()) << when;
        EXPECT_LE(row.maxY(), list.maxY() + 0.5) << when;
        EXPECT_LE(row.maxY(), windowRect(vc->inputBar).minY() + 0.5) << when;
    }

  public:
    // What takes room from the list and gives it back.
    void paste(const std::string& text) { apptest::pasteInto(*harness, vc->inputBar->inputEditText, text); }
    void clearInput() { apptest::clearInput(*harness); }
    void toggleKeypad() { apptest::tapAndSettle(*harness, vc->inputBar->imotiButton); }
    // A phone's keyboard comes up for the input.
    void showKeyboard() { apptest::showKeyboardFor(*harness, vc->inputBar->inputEditText); }
    void resizeWindow(double by) { apptest::resizeWindow(*harness, by); }
    void expectKept(apptest::ListKeeps keeps, double y, double height, const std::string& when) {
        if (keeps == apptest::ListKeeps::end)
            expectTheEndInView(when);
        apptest::expectPlaceKept(*vc->overScrollTableView, keeps, y, height);
    }
};

using ListTaker = apptest::ListTaker<OlderRoomListEndTest>;

class OlderRoomListEndCases : public OlderRoomListEndTest, public ::testing::WithParamInterface<ListTaker> {};

// A pasted text grows the input bar, the keypad comes up: the list keeps its last message in view,
// and shows what it showed before once the input is emptied or the keypad goes down.
TEST_P(OlderRoomListEndCases, TheLastMessageStaysInViewAndTheSameMessagesShowAfterwards) {
    const ListShown before = shown();
    ASSERT_EQ(before.last, vc->messageCount() - 1);
    const double listHeight = vc->overScrollTableView->bounds().height();
    GetParam().take(*this);
    ASSERT_LT(vc->overScrollTableView->bounds().height(), listHeight) << "nothing took room from the list";
    expectTheEndInView("with the room taken");
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / (std::string("chatroom_older_list_end_") +
                                                                 GetParam().name + "_phone.png")));
    GetParam().giveBack(*this);
    EXPECT_EQ(shown(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Takers, OlderRoomListEndCases,
    ::testing::Values(ListTaker{"three_lines",
                                [](OlderRoomListEndTest& t) { t.paste("첫째 줄\n둘째 줄\n셋째 줄"); },
                                [](OlderRoomListEndTest& t) { t.clearInput(); }},
                      ListTaker{"ten_lines",
                                [](OlderRoomListEndTest& t) { t.paste("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"); },
                                [](OlderRoomListEndTest& t) { t.clearInput(); }},
                      ListTaker{"keypad", [](OlderRoomListEndTest& t) { t.toggleKeypad(); },
                                [](OlderRoomListEndTest& t) { t.toggleKeypad(); }}),
    [](const auto& info) { return std::string(info.param.name); });

using ListChange = apptest::ListChange<OlderRoomListEndTest>;
using apptest::ListKeeps;
using apptest::ListStart;

class OlderRoomListChangeCases : public OlderRoomListEndTest,
                                 public ::testing::WithParamInterface<ListChange> {};

// The list's height changes: what takes room below it moves the list with its foot, or keeps its
// end in view; a window made smaller or larger leaves a list scrolled up to older messages where
// it was.
TEST_P(OlderRoomListChangeCases, TheListKeepsItsEndOrItsPlace) {
    auto& list = *vc->overScrollTableView;
    if (GetParam().start == ListStart::scrolledUp) {
        ASSERT_NO_FATAL_FAILURE(apptest::scrollHalfUp(list));
        harness->settle();
    }
    const double y = list.contentOffset().y;
    const double height = list.bounds().height();
    GetParam().change(*this);
    ASSERT_NE(list.bounds().height(), height) << "the list's height did not change";
    expectKept(GetParam().keeps, y, height, GetParam().name);
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / (std::string("chatroom_older_list_change_") +
                                                                 GetParam().name + "_phone.png")));
}

INSTANTIATE_TEST_SUITE_P(Changes, OlderRoomListChangeCases,
                         ::testing::ValuesIn(apptest::roomListChanges<OlderRoomListEndTest>()),
                         [](const auto& info) { return std::string(info.param.name); });

using OlderRoomPillCases = apptest::RoomPillTest<OlderRoomListEndTest>;

TEST_P(OlderRoomPillCases, TheLastMessageShowsAboveTheReconnectingPill) {
    expectTheLastMessageClearOfThePill("chatroom_older_pill_");
}

INSTANTIATE_TEST_SUITE_P(Pill, OlderRoomPillCases, ::testing::ValuesIn(apptest::pillCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
