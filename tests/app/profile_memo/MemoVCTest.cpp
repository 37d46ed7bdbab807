/*
 * Drives the memo list screen against a signed-in development server session. Each test builds a
 * MemoVC inside a navigation controller with its bar hidden, shows it through the app harness, and
 * waits until loading ends and the pending answers are taken in. The helpers read cards from
 * section 0 of the collection view, post the tab-selection notification, and scroll to the bottom
 * to start the next page load. The tests then check list sizes, card frames, date text, request
 * counts kept by the counting channel, and the push to and swipe back from the detail screen.
 */
#include <memory>

#include "core/BaseMainVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "profile/MemoVC.h"
#include "profile/memo/MemoDateText.h"
#include "profile/memo/MemoDetailVC.h"
#include "profile/memo/MemoItemCell.h"
#include "profile_memo/ServerScreenTest.h"
#include "tests/support/ScrollDriver.h"

namespace memotest {
namespace {

class MemoTest : public ServerScreenTest {
  protected:
    // Orientation goes back to portrait because some tests turn it. The screen and its controller
    // are released before the base class ends the session.
    void TearDown() override {
        ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::portrait);
        memo.reset();
        nav.reset();
        ServerScreenTest::TearDown();
    }
    void showMemo() {
        memo = std::make_shared<MemoVC>();
        nav = std::make_shared<ui::NavigationController>(memo);
        nav->setNavigationBarHidden(true);
        app->harness.show(nav);
        // waitAnswers pumps until loading stops and then settles the remaining requests, so
        // memoList already holds the first page when the test goes on.
        waitAnswers([this] { return !memo->isLoading; });
    }
    // Null when the collection view gives no cell for the item, or when the cell is not a
    // MemoItemCell (the dynamic cast then yields null). Callers assert on the result before using
    // it.
    std::shared_ptr<MemoItemCell> card(long item) const {
        return std::dynamic_pointer_cast<MemoItemCell>(memo->cv->cellForItemAtIndexPath({0, item}));
    }
    void selectTab(BaseMainVC::Tab tab) {
        // The tab travels as a shared BaseMainVC::Tab object.
        // ReselectingTheTabScrollsToTheFirstCard shows that a shared int with the same number is
        // not taken as a tab.
        ui::NotificationCenter::defaultCenter().post("BaseMainVC.selectTab",
                                                     std::make_shared<BaseMainVC::Tab>(tab));
        app->harness.settle();
    }
    void scrollToEnd() {
        const auto& cv = *memo->cv;
        // The offset is content height minus visible height, clamped at 0 when the content is
        // shorter than the view. For example, content 2400 high in an 800-high list gives 1600,
        // the last screenful; the wait afterwards covers the page load this starts.
        memo->cv->setContentOffset({0, std::max(0.0, cv.contentSize().height - cv.bounds().height())});
        app->harness.settle();
        waitAnswers([this] { return !memo->isLoading; });
    }

    std::shared_ptr<MemoVC> memo;
    std::shared_ptr<ui::NavigationController> nav;
};

// The seed's first page holds 20 memos, current follows the list size, and the empty view stays
// hidden.
TEST_F(MemoTest, FirstPageInOneColumnWithKoreanDates) {
    showMemo();
    ASSERT_EQ(memo->memoList.size(), 20u);
    EXPECT_EQ(memo->current, 20);
    EXPECT_TRUE(memo->empty->isHidden());
    auto first = card(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title->text(), "메모 1");
    EXPECT_EQ(first->create->text(), "생성일자 : 2024-03-05(화) 14:07:09");
    EXPECT_EQ(first->modify->text(), "수정일자 : 2024-03-06(수) 10:00:00");
    // One column: each card 40 narrower than the list, 107 high, one above the other.
    const double width = memo->cv->bounds().width() - 40;
    auto second = card(1);
    ASSERT_TRUE(second);
    // Each card is the list width less 40 and 107 high. The `- 1` still lets the second card start
    // exactly where the first ends.
    EXPECT_DOUBLE_EQ(first->frame().width(), width);
    EXPECT_DOUBLE_EQ(first->frame().height(), 107);
    EXPECT_GT(second->frame().minY(), first->frame().maxY() - 1);
    EXPECT_DOUBLE_EQ(second->frame().minX(), first->frame().minX());
    picture("memo_tab_phone");
}

// The third seeded memo carries dates the parser rejects, so only the label prefixes remain.
TEST_F(MemoTest, DateThatDoesNotParseShowsNothing) {
    showMemo();
    auto third = card(2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->create->text(), "생성일자 : ");
    EXPECT_EQ(third->modify->text(), "수정일자 : ");
    // memoDateText returns an empty string both for text that does not parse and for a missing
    // value.
    EXPECT_EQ(memoDateText(std::string("어제 오후")), "");
    EXPECT_EQ(memoDateText(std::nullopt), "");
}

// Pages hold 20: 20 after the first request and 40 after the second. The third brings the last 5
// of 45, three requests in all.
TEST_F(MemoTest, PagesPastTwentyAtTheEndOfTheCards) {
    showMemo();
    EXPECT_EQ(channel->count("memoList"), 1);
    scrollToEnd();
    EXPECT_EQ(memo->memoList.size(), 40u);
    scrollToEnd();
    EXPECT_EQ(memo->memoList.size(), 45u);
    EXPECT_EQ(memo->memoList.back()->subject().value_or(""), "메모 45");
    const long asked = channel->count("memoList");
    EXPECT_EQ(asked, 3);
    // A short page ends the paging; appearing again asks for nothing once memos are shown.
    scrollToEnd();
    memo->viewWillAppear(false);
    settleRequests();
    EXPECT_EQ(channel->count("memoList"), asked);
    EXPECT_EQ(memo->memoList.size(), 45u);
}

// The window's width and height are swapped under landscape orientation before the screen is
// shown, so the first layout is already landscape.
TEST_F(MemoTest, LandscapeShowsThreeColumns) {
    ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::landscapeLeft);
    const auto size = app->harness.window()->bounds().size;
    app->harness.appWindow()->transitionToSize({size.height, size.width});
    showMemo();
    auto a = card(0), b = card(1), c = card(2), d = card(3);
    ASSERT_TRUE(a && b && c && d);
    // Three columns share what is left after the 40 margin and two gaps. With a list 844 wide and
    // a spacing of 10, that is (844 − 40 − 20) / 3 ≈ 261.33, hence the near comparison.
    const double width = (memo->cv->bounds().width() - 40 - 2 * MemoVC::cardSpacing) / 3;
    EXPECT_NEAR(a->frame().width(), width, 0.01);
    EXPECT_DOUBLE_EQ(a->frame().minY(), b->frame().minY());
    EXPECT_DOUBLE_EQ(a->frame().minY(), c->frame().minY());
    // The fourth card starts a second row.
    EXPECT_GT(d->frame().minY(), a->frame().maxY() - 1);
    // Back to portrait: the cards are measured again after the turn.
    ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::portrait);
    app->harness.appWindow()->transitionToSize(size);
    app->harness.settle();
    // The clock also moves 0.1 forward before the portrait width is read.
    app->harness.advance(0.1);
    EXPECT_DOUBLE_EQ(card(0)->frame().width(), memo->cv->bounds().width() - 40);
}

// Selecting another tab and posting a plain int both leave the offset at 600. Only the memo tab
// scrolls, and it brings the offset to the first card's top.
TEST_F(MemoTest, ReselectingTheTabScrollsToTheFirstCard) {
    showMemo();
    memo->cv->setContentOffset({0, 600});
    app->harness.settle();
    selectTab(BaseMainVC::Tab::chatlist);
    EXPECT_DOUBLE_EQ(memo->cv->contentOffset().y, 600);
    // The memo tab's number, but not posted as a tab.
    ui::NotificationCenter::defaultCenter().post(
        "BaseMainVC.selectTab", std::make_shared<int>(static_cast<int>(BaseMainVC::Tab::memo)));
    EXPECT_DOUBLE_EQ(memo->cv->contentOffset().y, 600);
    selectTab(BaseMainVC::Tab::memo);
    EXPECT_DOUBLE_EQ(memo->cv->contentOffset().y, card(0)->frame().minY());
}

// The first card pushes MemoDetailVC for that memo's id. Its date label shows the modification
// date without the list's label.
TEST_F(MemoTest, CardOpensDetailWithModificationDateAndSwipeCloses) {
    showMemo();
    ASSERT_TRUE(app->harness.tap(card(0)));
    app->harness.finishTransitions();
    auto detail = std::dynamic_pointer_cast<MemoDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->memoID, "M200");
    waitAnswers([&] { return detail->data != nullptr; });
    EXPECT_EQ(detail->titleLabel->text(), "메모 1");
    EXPECT_EQ(detail->dateLabel->text(), "2024-03-06(수) 10:00:00");
    EXPECT_EQ(detail->textView->text(), "메모 1의 내용\n둘째 줄");
    picture("memo_detail_phone");
    // A mostly rightward drag from near the left edge, x 40 to 300 over 0.2 seconds, is expected
    // to pop back to the list.
    ui::test::ScrollDriver(app->harness).drag(detail->view(), {40, 300}, {300, 305}, 0.2);
    app->harness.finishTransitions();
    EXPECT_EQ(nav->topViewController(), memo);
}

TEST_F(MemoTest, TabletPictures) {
    restartAsTablet();
    ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::landscapeLeft);
    const auto size = app->harness.window()->bounds().size;
    // The tablet window may start in landscape already, so width and height are swapped only when
    // it is taller than wide.
    if (size.width < size.height)
        app->harness.appWindow()->transitionToSize({size.height, size.width});
    showMemo();
    EXPECT_EQ(memo->memoList.size() >= 20u, true);
    picture("memo_tab_tablet");
    ASSERT_TRUE(app->harness.tap(card(1)));
    app->harness.finishTransitions();
    auto detail = std::dynamic_pointer_cast<MemoDetailVC>(nav->topViewController());
    ASSERT_TRUE(detail);
    waitAnswers([&] { return detail->data != nullptr; });
    picture("memo_detail_tablet");
}

// A user without memos: the empty view, and each appearance asks again.
class EmptyMemoTest : public MemoTest {
  protected:
    // This user's seed has no memos.
    std::string user() const override { return "yuna.jung"; }
};

// With no memos, current stays 0 and the empty view shows. Selecting the tab has nothing to
// scroll, and a disappear followed by an appear sends a second memoList request, unlike the full
// list in PagesPastTwentyAtTheEndOfTheCards.
TEST_F(EmptyMemoTest, EmptyAnswerShowsEmptyViewAndAsksAgain) {
    showMemo();
    EXPECT_TRUE(memo->memoList.empty());
    EXPECT_FALSE(memo->empty->isHidden());
    EXPECT_EQ(memo->current, 0);
    EXPECT_EQ(channel->count("memoList"), 1);
    selectTab(BaseMainVC::Tab::memo);  // nothing to scroll
    memo->viewWillDisappear(false);
    memo->viewWillAppear(false);
    waitAnswers([this] { return !memo->isLoading; });
    EXPECT_EQ(channel->count("memoList"), 2);
}

}  // namespace
}  // namespace memotest
