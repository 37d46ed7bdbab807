/*
 * Exercises the call history list as a page of the storage box against the test server: paging,
 * merging and date order, tap zones, deletion and search. The CallHistoryTest fixture attaches a
 * CallHistoryListLayout inside a shown UnifiedBoxViewController, queries it over a wide date range
 * and waits until every request has been answered. Its helpers read call sequence numbers and
 * rows, tap views and ask for the next page. Detail screens open through the static
 * detailScreenFactory hook, which a test may replace and TearDown clears.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "platform/uikit/Application.h"
#include "profile/callhistory/CallHistoryListLayout.h"
#include "profile_memo/ServerScreenTest.h"

namespace memotest {
namespace {

using Call = CallHistoryListLayout::Call;
using View = CallHistoryListLayout::CallHistoryView;

// A bare call item holding only its sequence number and date, for feeding mergeDataList and
// compareByDate directly.
Call makeCall(std::int64_t seq, std::optional<std::string> date) {
    auto call = std::make_shared<RP_GetCallListItem_R>();
    call->setCallSeq(seq);
    call->setDate(std::move(date));
    return call;
}

class CallHistoryTest : public ServerScreenTest {
  protected:
    void TearDown() override {
        // The factory is static, and a test's lambda refers to that test's local vector, so the
        // factory must not outlive the test.
        CallHistoryListLayout::detailScreenFactory() = nullptr;
        list.reset();
        box.reset();
        ServerScreenTest::TearDown();
    }
    // The list as a page of the storage box, below its title bar.
    void showList() {
        box = std::make_shared<UnifiedBoxViewController>();
        app->harness.show(box);
        list = std::make_shared<CallHistoryListLayout>();
        // Attached and given the box as its parent, then placed 100 points down and shortened by
        // the same amount.
        list->attach();
        list->parentVC = box;
        const auto bounds = box->view()->bounds();
        list->setFrame({0, 100, bounds.width(), bounds.height() - 100});
        box->view()->addSubview(list);
        // The server dates its calls back from the real today; the test clock starts in 2023.
        list->setDurationOption(2);
        list->startDate = "20000101";
        list->endDate = "20991231";
        // The query goes out only after the dates are set; answered then waits for it, and the
        // list must come back with rows.
        list->queryData();
        answered();
        ASSERT_GT(rowCount(list->dataList), 0);
    }
    // Until the server has answered every request sent so far. The virtual clock stands still
    // meanwhile, so however slowly a loaded machine brings an answer, no request times out on it.
    void answered() {
        // The predicate reads CommHandler's pending count; settleRequests then runs whatever the
        // answers set off.
        ASSERT_TRUE(app->harness.settleUntil([] { return CommHandler::pendingRequestCount() == 0; }));
        settleRequests();
    }
    std::vector<std::int64_t> seqs(const ListRowsPtr& rows) const {
        std::vector<std::int64_t> out;
        for (long i = 0; i < rowCount(rows); ++i)
            out.push_back(std::any_cast<Call>((*rows)[static_cast<std::size_t>(i)])->callSeq());
        return out;
    }
    Call callAt(long row) const {
        return std::any_cast<Call>((*list->dataList)[static_cast<std::size_t>(row)]);
    }
    std::shared_ptr<View> row(long index) const {
        return std::dynamic_pointer_cast<View>(list->overScrollTableView->cellForRowAtIndexPath({0, index}));
    }
    void tapIn(const std::shared_ptr<ui::View>& view) {
        // Taps the view's centre in window coordinates, then advances the clock 0.4 seconds and
        // settles before the test checks anything.
        const auto r = view->convertRectTo(view->bounds(), app->harness.window().get());
        app->harness.tap(ui::Point{r.midX(), r.midY()});
        app->harness.advance(0.4);
        app->harness.settle();
    }
    void nextPage() {
        const long before = channel->count("callHistoryListMore");
        // overScroll(1) sends a next-page request only when the list still expects more, so
        // answered is waited on only when a request actually went out.
        list->overScroll(1);
        if (channel->count("callHistoryListMore") > before)
            answered();
    }

    std::shared_ptr<UnifiedBoxViewController> box;
    std::shared_ptr<CallHistoryListLayout> list;
};

TEST_F(CallHistoryTest, PagesMergeNewestFirstUntilAPageAddsNothing) {
    showList();
    const auto first = channel->lastJson("callHistoryList");
    // The default query: call type 4, read mode 3, pages of 15, search type 0 and no filter.
    EXPECT_EQ(first["callType"], 4);
    EXPECT_EQ(first["readMode"], 3);
    EXPECT_EQ(first["requestCount"], 15);
    EXPECT_EQ(first["searchType"], 0);
    EXPECT_FALSE(first.contains("filter"));
    EXPECT_EQ(rowCount(list->dataList), 15);
    // Three pages give 15 + 3 × 15 = 60 rows. The fourth asks with currentCount 60, brings only
    // known calls, and so ends paging.
    for (long pages = 0; pages < 4; ++pages)
        nextPage();
    EXPECT_EQ(channel->lastJson("callHistoryListMore")["currentCount"], 60);
    EXPECT_EQ(rowCount(list->dataList), 60);
    EXPECT_EQ(list->moreDataPossible, false);
    // Paging ends with the table unlocked, and a further overscroll sends nothing.
    EXPECT_FALSE(list->overScrollTableView->isLockListView);
    const long asked = channel->count("callHistoryListMore");
    nextPage();
    EXPECT_EQ(channel->count("callHistoryListMore"), asked);
    // Newest first, calls of one moment side by side.
    bool sameMoment = false;
    for (long i = 1; i < 60; ++i) {
        const auto a = AppFunc::parseServerDate(callAt(i - 1)->date());
        const auto b = AppFunc::parseServerDate(callAt(i)->date());
        ASSERT_TRUE(a && b);
        EXPECT_GE(ui::timeIntervalSince1970(*a), ui::timeIntervalSince1970(*b));
        sameMoment = sameMoment || callAt(i - 1)->date() == callAt(i)->date();
    }
    // At least one neighbouring pair shares a date, so the order keeps calls of the same moment
    // together.
    EXPECT_TRUE(sameMoment);
}

TEST_F(CallHistoryTest, RepeatedCallsInAPageAndUnreadableDates) {
    CallHistoryListLayout local;
    // The first batch holds a compact date, an unreadable date and no date at all.
    local.mergeDataList({makeCall(1, "2026-12-01 10:00:00"), makeCall(2, "20261203090000"),
                         makeCall(3, std::string("yesterday")), makeCall(4, std::nullopt)},
                        "callHistoryList");
    auto again = makeCall(2, "2026-01-01 00:00:00");
    // Sequence 2 arrives again with an older date; it is not added twice and keeps its first date.
    local.mergeDataList({again, makeCall(5, "2026-12-02 10:00:00")}, "callHistoryListMore");
    ASSERT_EQ(rowCount(local.dataList), 5);
    EXPECT_EQ(std::any_cast<Call>((*local.dataList)[0])->date(), "20261203090000");  // the first one stays
    // Ordered by date: sequence 2 on the 3rd, then 5 on the 2nd, then 1 on the 1st.
    EXPECT_EQ(std::any_cast<Call>((*local.dataList)[1])->callSeq(), 5);
    EXPECT_EQ(std::any_cast<Call>((*local.dataList)[2])->callSeq(), 1);
    // A page with one new call keeps paging open; a page made only of repeats closes it.
    EXPECT_EQ(local.moreDataPossible, true);
    local.mergeDataList({makeCall(1, "2026-12-01 10:00:00")}, "callHistoryListMore");
    EXPECT_EQ(local.moreDataPossible, false);
    // An unreadable date never sorts before a readable one, and a readable date sorts before a
    // missing one.
    EXPECT_FALSE(CallHistoryListLayout::compareByDate(makeCall(9, "x"), makeCall(8, "2000-01-01 00:00:00")));
    EXPECT_TRUE(
        CallHistoryListLayout::compareByDate(makeCall(8, "2000-01-01 00:00:00"), makeCall(9, std::nullopt)));
}

TEST_F(CallHistoryTest, TapZonesTickOpenAndDial) {
    std::vector<std::int64_t> opened;
    // Records which call each detail screen would show, and returns a plain controller in place of
    // a real one.
    CallHistoryListLayout::detailScreenFactory() = [&opened](const Call& call) {
        opened.push_back(call->callSeq());
        return std::make_shared<ui::ViewController>();
    };
    std::vector<std::string> dialled;
    // Catches tel URLs so dialling is recorded.
    ui::Application::shared()->registerURLHandler("tel", [&dialled](const std::string& url) {
        dialled.push_back(url);
        return true;
    });
    showList();
    auto first = row(0);
    ASSERT_TRUE(first);
    // The chat image is the tick zone: it marks the call, shows the check image and greys the row,
    // without opening details.
    tapIn(first->chatImageView);
    EXPECT_TRUE(callAt(0)->isCheck());
    // The cell is fetched again because the tick reloads it.
    first = row(0);
    EXPECT_FALSE(first->checkImageView->isHidden());
    EXPECT_EQ(first->backgroundColor(), ui::Color::fromRGB255(238, 238, 238));
    EXPECT_EQ(list->checkedCount, 1);
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(app->harness.tap(first->callButton)) << callAt(0)->phoneNumber().value_or("(none)");
    app->harness.advance(0.4);
    ASSERT_EQ(dialled.size(), 1u);
    EXPECT_EQ(dialled[0], "tel://" + callAt(0)->phoneNumber().value_or(""));
    EXPECT_TRUE(opened.empty());

    // The name area opens the detail screen of that row's call.
    tapIn(row(1)->userNameTextView);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], callAt(1)->callSeq());
    // A number with a semicolon and letters, or only blanks, is refused; digits with a plus,
    // spaces and dashes pass.
    EXPECT_FALSE(CallHistoryListLayout::isDiallable(std::string("1234;rm")));
    EXPECT_FALSE(CallHistoryListLayout::isDiallable(std::string("  ")));
    EXPECT_TRUE(CallHistoryListLayout::isDiallable(std::string("+82 10-1234-5678")));
}

TEST_F(CallHistoryTest, DeletesExactlyTheCallsSent) {
    showList();
    // Sequence numbers before the delete, to compare against the list afterwards.
    const auto six = seqs(list->dataList);
    callAt(1)->setIsCheck(true);
    callAt(4)->setIsCheck(true);
    list->onDialogResult(0, 0);  // not the confirming button
    EXPECT_EQ(channel->count("deleteCallHistory"), 0);
    // Button 1 confirms and sends the ticked calls' sequence numbers, comma-joined in list order:
    // rows 1 and 4 give "seq1,seq4". It also sends call type 4 and delete type 1.
    list->onDialogResult(1, 0);
    ASSERT_EQ(channel->count("deleteCallHistory"), 1);
    const auto body = channel->lastJson("deleteCallHistory");
    EXPECT_EQ(body["callSeq"], std::to_string(six[1]) + "," + std::to_string(six[4]));
    EXPECT_EQ(body["callType"], 4);
    EXPECT_EQ(body["delType"], 1);
    // Ticked while the request is on its way: stays.
    callAt(2)->setIsCheck(true);
    list->overScrollTableView->reloadData();
    app->harness.settle();
    picture("call_history_selection_phone");
    answered();
    // Exactly those two went and the rest moved up in order (the shorter list may then have shown
    // its end and taken the next page below them).
    auto kept = six;
    // Index 4 is erased before index 1, so index 1 still points at the right entry.
    kept.erase(kept.begin() + 4);
    kept.erase(kept.begin() + 1);
    const auto left = seqs(list->dataList);
    ASSERT_GE(left.size(), kept.size());
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), left.begin()));
    EXPECT_EQ(std::count(left.begin(), left.end(), six[1]), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), six[4]), 0);
    // Row 1 now holds the call that was row 2, ticked during the request, and it keeps its tick.
    EXPECT_TRUE(callAt(1)->isCheck());
    // The server forgot them too.
    list->isChanged = true;
    list->queryData();
    answered();
    const auto again = seqs(list->dataList);
    EXPECT_EQ(std::count(again.begin(), again.end(), six[1]), 0);
    EXPECT_EQ(again.size(), 15u);
}

TEST_F(CallHistoryTest, NothingTickedSendsNothing) {
    showList();
    // Confirming with no ticked call sends no delete request.
    list->onDialogResult(1, 0);
    EXPECT_EQ(channel->count("deleteCallHistory"), 0);
}

TEST_F(CallHistoryTest, SearchDeleteRemovesFromBothListsAndEmptySearchToasts) {
    showList();
    // Search mode sends the keyword as the filter with search type 1, and the matches contain it
    // in their phone numbers.
    list->isSearchMode = true;
    list->search("010-5");
    answered();
    ASSERT_GT(rowCount(list->searchList), 0);
    EXPECT_EQ(channel->lastJson("callHistoryList")["searchType"], 1);
    EXPECT_EQ(channel->lastJson("callHistoryList")["filter"], "010-5");
    auto found = std::any_cast<Call>((*list->searchList)[0]);
    EXPECT_NE(found->phoneNumber().value_or("").find("010-5"), std::string::npos);
    const auto seq = found->callSeq();
    found->setIsCheck(true);
    const long searched = rowCount(list->searchList);
    // Deleting a ticked search result removes it from the search list and from the main list
    // alike.
    list->onDialogResult(1, 0);
    answered();
    EXPECT_EQ(rowCount(list->searchList), searched - 1);
    const auto shown = seqs(list->dataList);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), seq), 0);

    // A keyword that matches nothing empties the search list and shows the search warning toast
    // after a short wait.
    list->search("없는사람");
    answered();
    app->harness.advance(0.1);
    EXPECT_EQ(rowCount(list->searchList), 0);
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGSEARCH")));

    // A next page with a blank keyword asks nothing and leaves the table usable.
    list->searchKeyword = " ";
    list->moreDataPossible = true;
    const long asked = channel->count("callHistoryListMore");
    list->overScroll(1);
    EXPECT_EQ(channel->count("callHistoryListMore"), asked);
    EXPECT_FALSE(list->overScrollTableView->isLockListView);
}

TEST_F(CallHistoryTest, TabletPicture) {
    // Pictures two ticked rows in the tablet layout.
    restartAsTablet();
    showList();
    callAt(0)->setIsCheck(true);
    callAt(3)->setIsCheck(true);
    list->overScrollTableView->reloadData();
    app->harness.settle();
    picture("call_history_selection_tablet");
}

}  // namespace
}  // namespace memotest
