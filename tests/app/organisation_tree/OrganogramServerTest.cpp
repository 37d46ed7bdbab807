// The organisation tree list against the development server: walking, searching, failing.

#include <gtest/gtest.h>

#include "TreeServerFixture.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "organisation/tree/DptUserView.h"
#include "organisation/tree/OrganogramBaseLayout.h"
#include "tests/tools/devserver/TestClient.h"

namespace treetest {
namespace {

// Places one OrganogramBaseLayout inside a TreeHost, with the session and server set up by
// TreeServerTest.
class OrganogramServerTest : public TreeServerTest {
  protected:
    void SetUp() override {
        TreeServerTest::SetUp();
        host = std::make_shared<TreeHost>();
        list = std::make_shared<OrganogramBaseLayout>(ui::Rect{});
        host->place(list);
        list->parentVC = host;
        app->harness.show(host);
        // The host's showing finishes before any test starts a query.
        app->harness.settle();
    }
    void TearDown() override {
        // The list and host are released before the base teardown, so no view of the screen
        // outlives the session it was built on.
        list.reset();
        host.reset();
        TreeServerTest::TearDown();
    }
    // Opens the department of the row with this name, as a tap on its name does.
    void open(const std::string& name) {
        const long row = rowNamed(list->dataList, name);
        ASSERT_GE(row, 0) << name;
        // x 200 lies past the check strip, which is below 40. The tap therefore opens the
        // department instead of checking it.
        ASSERT_NO_FATAL_FAILURE(tapRow(*list->overScrollTableView, row, 200));
        // Returns only once CountingChannel has no pending request, so the department's answer has
        // been applied.
        ASSERT_TRUE(waitAnswer());
    }
    void showRoot() {
        list->queryData();
        ASSERT_TRUE(waitAnswer());
    }

    std::shared_ptr<TreeHost> host;
    std::shared_ptr<OrganogramBaseLayout> list;
};

// Two queries in a row must send only one dptList request. The root then shows its three
// departments, followed by the member 박지호.
TEST_F(OrganogramServerTest, TwoQueriesAskOnceAndTheTreeIsWalkedDownAndUp) {
    list->queryData();
    list->queryData();
    ASSERT_TRUE(waitAnswer());
    EXPECT_EQ(channel->withKey("dptList").size(), 1U);
    EXPECT_EQ(names(list->dataList),
              (std::vector<std::string>{"경영지원본부", "개발본부", "영업본부", "박지호"}));
    // At the root, the title is the localized CHAT_TITLE_SECTION3 rather than a path.
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), localizedMessage("CHAT_TITLE_SECTION3"));

    ASSERT_NO_FATAL_FAILURE(open("개발본부"));
    ASSERT_NO_FATAL_FAILURE(open("플랫폼팀"));
    // The title joins the opened path with " > ".
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "개발본부 > 플랫폼팀");
    EXPECT_EQ(names(list->dataList).front(), "서버파트");
    EXPECT_EQ(list->currentGroupId, 21);
    const auto asked = channel->withKey("dptList");
    // The three requests are the root, 개발본부 and 플랫폼팀. The last one carries 플랫폼팀's gID 21 with gTY
    // 2.
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked[2].body()["gID"], 21);
    EXPECT_EQ(asked[2].body()["gTY"], 2);

    // The previous button goes up one level, from 21 back to 20, and shows the parent's rows
    // again, 빈팀 among them.
    ASSERT_TRUE(app->harness.tap(list->groupTitleBar->prevButton));
    ASSERT_TRUE(waitAnswer());
    EXPECT_EQ(list->currentGroupId, 20);
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "개발본부");
    EXPECT_GE(rowNamed(list->dataList, "빈팀"), 0);
}

// 가나다 and 라마바 share seq 50 in 품질팀, so the sort must leave them as the server sent them, with 라마바
// directly after 가나다.
TEST_F(OrganogramServerTest, EqualSeqsKeepTheServersOrder) {
    ASSERT_NO_FATAL_FAILURE(showRoot());
    ASSERT_NO_FATAL_FAILURE(open("개발본부"));
    ASSERT_NO_FATAL_FAILURE(open("품질팀"));
    const long first = rowNamed(list->dataList, "가나다");
    ASSERT_GE(first, 0);
    EXPECT_EQ(rowNamed(list->dataList, "라마바"), first + 1);
}

// 빈팀 has no rows. Opening it shows the TOASTWARNINGUSERLIST toast and leaves everything on 개발본부:
// one parent on the stack, id 20, the same rows and the same title.
TEST_F(OrganogramServerTest, AnEmptyDepartmentTwoLevelsDownLeavesTheListOnItsParent) {
    ASSERT_NO_FATAL_FAILURE(showRoot());
    ASSERT_NO_FATAL_FAILURE(open("개발본부"));
    const auto parentRows = names(list->dataList);
    ASSERT_NO_FATAL_FAILURE(open("빈팀"));
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGUSERLIST")));
    EXPECT_EQ(list->arrParentGroup.size(), 1U);
    EXPECT_EQ(list->currentGroupId, 20);
    EXPECT_EQ(list->currentGroupName, "개발본부");
    EXPECT_EQ(names(list->dataList), parentRows);
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "개발본부");
    // Going on from there works as before.
    ASSERT_NO_FATAL_FAILURE(open("모바일팀"));
    EXPECT_EQ(list->currentGroupId, 22);
}

// The cases run in order, each from where the previous one left the list. path names the
// departments to open before searching.
TEST_F(OrganogramServerTest, KeywordsLoseTheirSpacesNeedTwoLettersAndStayUnderTheCurrentDepartment) {
    ASSERT_NO_FATAL_FAILURE(showRoot());
    struct Case {
        std::vector<std::string> path;  // opened from where the previous case left the list
        std::string typed;
        std::optional<std::string> sent;  // none: refused
        std::vector<std::string> found;
    };
    // " 아 " loses its spaces and becomes the single letter "아", which is refused. "아 라" is sent as
    // "아라" and finds both members. Under 플랫폼팀, "아라" finds only 이아라. "김태호" finds two members of
    // that name.
    const std::vector<Case> cases = {
        {{}, " 아 ", std::nullopt, {}},
        {{}, "아 라", "아라", {"이아라", "남아라"}},
        {{"개발본부", "플랫폼팀"}, " 아라", "아라", {"이아라"}},
        {{}, "김태호", "김태호", {"김태호", "김태호"}},
    };
    for (const auto& c : cases) {
        // The path is walked with search mode off. Search mode is switched on only once the last
        // department is open, so the search's gID is that department.
        list->setSearchMode(false);
        for (const auto& name : c.path)
            ASSERT_NO_FATAL_FAILURE(open(name));
        list->setSearchMode(true);
        // Counting the earlier searches lets each case check for exactly one new request.
        const auto before = channel->withKey("searchList").size();
        list->requestSearch(c.typed);
        if (!c.sent) {
            app->harness.settle();
            EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGREQUESTSEARCH"))) << c.typed;
            EXPECT_EQ(channel->withKey("searchList").size(), before);
            // Waiting out the toast keeps it from satisfying the next refused case's check.
            app->harness.advance(3);
            continue;
        }
        ASSERT_TRUE(waitAnswer());
        const auto searches = channel->withKey("searchList");
        ASSERT_EQ(searches.size(), before + 1) << c.typed;
        const auto body = searches.back().body();
        EXPECT_EQ(body["sch"], *c.sent);
        EXPECT_EQ(body["gTY"], 5);
        EXPECT_EQ(body["schTY"], 15);
        // gID follows currentGroupId, so the search stays under the open department, for example
        // 21 after 플랫폼팀.
        EXPECT_EQ(body["gID"], list->currentGroupId);
        EXPECT_EQ(names(list->searchList), c.found) << c.typed;
        // In search mode the table's row count comes from searchList, not from dataList.
        EXPECT_EQ(list->numberOfRows(*list->overScrollTableView, 0), static_cast<long>(c.found.size()));
    }
}

// failNextWith makes the next request fail. The timeout alert is shown, and the list keeps 개발본부
// (id 20, one parent, the same rows) with isChanged set.
TEST_F(OrganogramServerTest, AFailedFetchKeepsThePositionShownAndTheNextQueryAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(showRoot());
    ASSERT_NO_FATAL_FAILURE(open("개발본부"));
    const auto shownRows = names(list->dataList);
    channel->failNextWith = 995;
    ASSERT_NO_FATAL_FAILURE(open("플랫폼팀"));
    const auto alert = app->harness.alertTexts();
    EXPECT_NE(std::find(alert.begin(), alert.end(), localizedMessage("ALERT_TIMEOUT_ERROR")), alert.end());
    EXPECT_EQ(list->currentGroupId, 20);
    EXPECT_EQ(list->currentGroupName, "개발본부");
    EXPECT_EQ(list->arrParentGroup.size(), 1U);
    EXPECT_EQ(names(list->dataList), shownRows);
    EXPECT_EQ(list->isChanged, true);
    // The alert is dismissed before the retry, so it does not stay over the list.
    ASSERT_TRUE(app->harness.tapAlertAction(alert.back()));

    // The retry asks again for gID 20, the position still shown. After it, 플랫폼팀 opens normally.
    list->queryData();
    ASSERT_TRUE(waitAnswer());
    const auto asked = channel->withKey("dptList");
    EXPECT_EQ(asked.back().body()["gID"], 20);
    EXPECT_EQ(names(list->dataList), shownRows);
    ASSERT_NO_FATAL_FAILURE(open("플랫폼팀"));
    EXPECT_EQ(list->currentGroupId, 21);
}

// A second session, signed in as seojun.oh, sets its sta to 4. The user object already held in
// dataList must change without a new query.
TEST_F(OrganogramServerTest, APresenceChangeOfASecondSessionReachesTheRow) {
    ASSERT_NO_FATAL_FAILURE(showRoot());
    ASSERT_NO_FATAL_FAILURE(open("개발본부"));
    ASSERT_NO_FATAL_FAILURE(open("플랫폼팀"));
    const long row = rowNamed(list->dataList, "오서준");
    ASSERT_GE(row, 0);
    auto seojun = BuddyListBaseLayout::asUser(list->dataList->at(static_cast<std::size_t>(row)));
    // If sta were already 4, the wait below would pass without any change having arrived.
    ASSERT_NE(seojun->sta(), 4);
    // Connects to the same development server port with the fixture's trust anchor.
    TestClient other(static_cast<std::uint16_t>(port()), trustAnchor());
    other.login("seojun.oh", orgtest::kPassword);
    other.call(0x01000003, entity::Json{{"sta", 4}});
    // Pumps the loop until the pushed change reaches the very object held in seojun.
    ASSERT_TRUE(pumpUntil([&] { return seojun->sta() == 4; }));
    // The row is scrolled into view and laid out, so cellForRowAtIndexPath returns a live cell.
    list->overScrollTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                      ui::TableViewScrollPosition::middle, false);
    list->overScrollTableView->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<DptUserView>(
        list->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->presenceImageView->image());
    // The cell's icon is compared byte for byte with the PNG of presenceIconName(4).
    EXPECT_EQ(cell->presenceImageView->image()->pngData(), AppFunc::presenceIconName(4)->pngData());
}

}  // namespace
}  // namespace treetest
