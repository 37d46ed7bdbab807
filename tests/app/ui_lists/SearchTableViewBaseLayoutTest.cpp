/*
 * Tests paging and searching in SearchTableViewBaseLayout through PagingList, which records
 * first-page queries and next-page requests instead of fetching anything. The fixture shows a
 * BaseViewController and a 15-row list under an AppFixture, then drags the table with the harness.
 * Reaching the last row asks for more through queryMoreData, and answer() plays the reply that
 * unlocks the table. The cases cover defaults, duration periods, keyword checks, next pages that
 * are never sent, and a pull-down refresh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LocalizedMessage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/uikit/Label.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/app/ui_lists/ListTestSupport.h"
#include "ui/base/BaseViewController.h"
#include "ui/base/SearchTableViewBaseLayout.h"

namespace {

using liststest::dragBy;

// A storage-box list that pages at the bottom; `asks` says whether its next-page request goes out.
class PagingList : public SearchTableViewBaseLayout {
  public:
    explicit PagingList(const ui::Rect& frame) : SearchTableViewBaseLayout(frame) {
        // The list is its own over-scroll delegate, so reaching the last row calls back into its
        // own paging code.
        overScrollTableView->overScrollDelegate = asOverScrollDelegate();
    }
    void queryData() override {
        // Only a changed query runs. Clearing isChanged means a second call with nothing changed
        // records nothing.
        if (isChanged == false) {
            return;
        }
        isChanged = false;
        firstPages.push_back(searchKeyword);
    }
    bool queryMoreData(long currentCount) override {
        moreRequests.push_back(currentCount);
        // The recorded count is the number of rows already held.
        return asks;
    }
    // The answer to a next-page request: the rows are taken in and the table unlocked.
    void answer(int rows) {
        // Rows go into whichever list the table shows: searchList in search mode, dataList
        // otherwise.
        auto& list = isSearchMode ? searchList : dataList;
        for (int i = 0; i < rows; ++i) {
            list->push_back(std::string("more"));
        }
        // An empty answer clears moreDataPossible, so later visits to the last row ask no more.
        moreDataPossible = rows > 0;
        overScrollTableView->reloadData();
        overScrollTableView->unlockListView();
    }

    bool asks = true;
    std::vector<std::string> firstPages;
    std::vector<long> moreRequests;
};

class SearchTableViewBaseLayoutTest : public testing::Test {
  protected:
    void SetUp() override {
        parent = std::make_shared<BaseViewController>();
        app.harness.show(parent);
        // Each call replaces the list, so SetUp can run again within a test to get a fresh one.
        list = std::make_shared<PagingList>(ui::Rect{0, 0, 390, 400});
        list->dataList = liststest::rowsOf(15);
        app.harness.show(list);
    }
    void scrollToBottom() {
        // Rows are 60 points high, so 15 rows give 900 points and a furthest offset of 500. Four
        // drags of 150 ask for 600 and reach the last row.
        for (int i = 0; i < 4; ++i) {
            dragBy(app.harness, list->overScrollTableView, -150);
        }
    }
    std::shared_ptr<ui::Label> toast() {
        // Only the first message popup found is read; the result is null when none is shown.
        for (const auto& popup : app.harness.findAll<BaseViewController::MessagePopup>()) {
            return popup->messageTextView;
        }
        return nullptr;
    }

    uitest::AppFixture app;
    std::shared_ptr<BaseViewController> parent;
    std::shared_ptr<PagingList> list;
};

TEST_F(SearchTableViewBaseLayoutTest, ANewListIsSetForItsFirstPageOfFifteenSixtyPointRows) {
    EXPECT_EQ(list->countPerPage, 15);
    EXPECT_EQ(list->isChanged, true);
    EXPECT_EQ(list->moreDataPossible, true);
    EXPECT_EQ(list->currentDurOption, 2);
    EXPECT_TRUE(list->isRefreshEnabled);
    auto& table = *list->overScrollTableView;
    EXPECT_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(3, 0)).height(), 60);

    list->searchList = liststest::rowsOf(2);
    list->isSearchMode = true;
    table.reloadData();
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    list->searchList.reset();
    table.reloadData();
    // In search mode the table counts searchList, and a null searchList gives zero rows rather
    // than falling back to dataList.
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
}

TEST_F(SearchTableViewBaseLayoutTest, DurationOptionsGiveTheirPeriodUpToTodayAndAskNothing) {
    ui::TimeZone::setCurrent("UTC");
    ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1710496800));  // 2024-03-15 10:00 UTC
    struct Case {
        std::optional<int> option;
        const char* start;
    };
    // Measured back from the end day, options 0 to 7 give one week, one month, three months, none,
    // six months, one year, two years and three years. An unknown option (9, −1 or none) falls
    // back to option 2's three months, while currentDurOption keeps the value given.
    for (auto [option, start] :
         {Case{0, "20240308"}, Case{1, "20240215"}, Case{2, "20231215"}, Case{3, "20240315"},
          Case{4, "20230915"}, Case{5, "20230315"}, Case{6, "20220315"}, Case{7, "20210315"},
          Case{9, "20231215"}, Case{-1, "20231215"}, Case{std::nullopt, "20231215"}}) {
        list->isChanged = false;
        list->setDurationOption(option);
        EXPECT_EQ(list->startDate, start) << option.value_or(-99);
        EXPECT_EQ(list->endDate, "20240315");
        EXPECT_EQ(list->currentDurOption, option);
        EXPECT_EQ(list->isChanged, true);
    }
    // Setting a period only marks the list changed; it runs no query.
    EXPECT_TRUE(list->firstPages.empty());
    ui::TimeZone::setCurrent(std::nullopt);
}

TEST_F(SearchTableViewBaseLayoutTest, AKeywordOfOneCharacterWithoutBlanksIsRefusedWithAToast) {
    list->parentVC = parent;
    struct Case {
        const char* typed;
        const char* searched;  // none: refused
    };
    // Blanks, newlines and tabs are removed before the check. The first three cases are refused,
    // and "a b" is searched as "ab".
    for (auto [typed, searched] :
         {Case{" a ", nullptr}, Case{"", nullptr}, Case{" \n\xea\xb9\x80\t", nullptr}, Case{"a b", "ab"},
          Case{" \xea\xb9\x80 \xec\xb2\xa0 ", "\xea\xb9\x80\xec\xb2\xa0"}}) {
        std::string before = list->searchKeyword;
        auto asked = list->firstPages.size();
        list->search(typed);
        app.harness.settle();
        if (searched) {
            EXPECT_EQ(list->searchKeyword, searched);
            ASSERT_EQ(list->firstPages.size(), asked + 1) << typed;
            EXPECT_EQ(list->firstPages.back(), searched);
            EXPECT_FALSE(toast()) << typed;
        } else {
            // A refused keyword keeps the previous one and runs no query.
            EXPECT_EQ(list->searchKeyword, before) << typed;
            EXPECT_EQ(list->firstPages.size(), asked) << typed;
            auto label = toast();
            ASSERT_TRUE(label) << typed;
            EXPECT_EQ(label->text(), localizedMessage("TOASTWARNINGREQUESTSEARCH"));
            EXPECT_EQ(label->superview()->backgroundColor(), ui::Color::fromWhite(0, 0.8));
            // Shown for 2.5 seconds, then faded out.
            app.harness.advance(2.4);
            EXPECT_TRUE(toast());
            // 2.4 + 0.5 = 2.9 s, past the 2.5 s the toast is shown plus its fade.
            app.harness.advance(0.5);
            EXPECT_FALSE(toast()) << typed;
        }
    }
}

TEST_F(SearchTableViewBaseLayoutTest, ANextPageThatIsRefusedOrCannotBeAskedLeavesTheListUnlocked) {
    struct Case {
        const char* name;
        bool moreDataPossible;
        bool searchMode;
        bool asks;
        bool requested;
    };
    for (auto [name, more, searchMode, asks, requested] :
         {Case{"nothing more", false, false, true, false},
          Case{"search without keyword", true, true, true, false},
          Case{"request refused", true, false, false, true}}) {
        // Each case gets a fresh list, since the previous case left its list scrolled, possibly
        // locked and with requests recorded.
        SetUp();
        list->moreDataPossible = more;
        list->asks = asks;
        if (searchMode) {
            list->isSearchMode = true;
            list->searchList = liststest::rowsOf(15);
            list->overScrollTableView->reloadData();
        }
        scrollToBottom();
        // Only the refused case records a request. With nothing more possible, or in search mode
        // without a keyword, no request is made. In every case the table is left unlocked.
        EXPECT_EQ(list->moreRequests.size(), requested ? 1u : 0u) << name;
        EXPECT_FALSE(list->overScrollTableView->isLockListView) << name;

        // Not stuck: once there is more to ask, the next visit to the last row asks.
        list->moreDataPossible = true;
        list->asks = true;
        // A keyword lets the search-mode case ask as well.
        list->searchKeyword = "ab";
        for (int i = 0; i < 3; ++i) {
            // Three drags of 150 points leave the last row, so the following scroll reaches it
            // anew.
            dragBy(app.harness, list->overScrollTableView, 150);
        }
        scrollToBottom();
        EXPECT_EQ(list->moreRequests.size(), requested ? 2u : 1u) << name;
        // The count is 15 in both modes, because searchList was given 15 rows too.
        EXPECT_EQ(list->moreRequests.back(), 15) << name;
        EXPECT_TRUE(list->overScrollTableView->isLockListView) << name;
    }
}

TEST_F(SearchTableViewBaseLayoutTest, TheLastRowAsksForMoreAfterTheRowsHeldAndTheFirstNever) {
    scrollToBottom();
    EXPECT_EQ(list->moreRequests, std::vector<long>{15});
    EXPECT_TRUE(list->overScrollTableView->isLockListView);
    // Fifteen more rows make 30, which gives 1800 points of content and a furthest offset of 1400.
    // The seven drags below ask for 1550 from 500, so they reach it.
    list->answer(15);
    EXPECT_FALSE(list->overScrollTableView->isLockListView);
    for (int i = 0; i < 7; ++i) {
        dragBy(app.harness, list->overScrollTableView, -150);
    }
    EXPECT_EQ(list->moreRequests, (std::vector<long>{15, 30}));
    // An empty answer ends paging and unlocks the table.
    list->answer(0);

    // Back to the first row: no request, and the list stays free.
    for (int i = 0; i < 14; ++i) {
        // Fourteen drags of 150 points (2100 in all) go past the 1400-point offset back to row 0.
        dragBy(app.harness, list->overScrollTableView, 150);
    }
    EXPECT_EQ(list->moreRequests, (std::vector<long>{15, 30}));
    EXPECT_FALSE(list->overScrollTableView->isLockListView);
}

TEST_F(SearchTableViewBaseLayoutTest, APullDownEmptiesTheListAndAsksForTheFirstPageAgain) {
    // This runs the first query while isChanged is still set, so firstPages starts with one entry.
    list->queryData();
    list->curPage = 3;
    // Moving away from the top asks for no page.
    dragBy(app.harness, list->overScrollTableView, -150);
    ASSERT_EQ(list->firstPages.size(), 1u);

    dragBy(app.harness, list->overScrollTableView, 150);
    // After coming back to the top, a pull of 250 points past it refreshes the list. The list is
    // emptied to null, paging restarts at page 1, and the first page is queried again.
    dragBy(app.harness, list->overScrollTableView, 250);
    EXPECT_EQ(list->firstPages.size(), 2u);
    EXPECT_FALSE(list->dataList);
    EXPECT_EQ(list->curPage, 1);
    EXPECT_EQ(list->overScrollTableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(list->refreshControl->isRefreshing());
}

}  // namespace
