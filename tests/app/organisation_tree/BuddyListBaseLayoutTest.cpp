// The tree-list base in a screen of its own: position in the tree, breadcrumb, presence and counts.

#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "core/LocalizedMessage.h"
#include "organisation/tree/CheckedCountsReceiver.h"
#include "platform/foundation/NotificationCenter.h"

namespace treetest {
namespace {

class BuddyListBaseLayoutTest : public LocalTreeTest<RecordingTree> {};

// At the root, id 1, going up shows the TOASTWARNINGTOPLEVEL toast, sends no request and leaves
// the current group unchanged.
TEST_F(BuddyListBaseLayoutTest, GoingUpAtTheTopLevelIsRefusedWithAToast) {
    list->parentVC = host;
    list->goToParentGroup();
    app->harness.settle();
    EXPECT_TRUE(showsText(localizedMessage("TOASTWARNINGTOPLEVEL")));
    EXPECT_EQ(list->queries, 0);
    EXPECT_EQ(list->currentGroupId, 1);
    // After three seconds the toast has gone.
    app->harness.advance(3);
    EXPECT_FALSE(showsText(localizedMessage("TOASTWARNINGTOPLEVEL")));
}

TEST_F(BuddyListBaseLayoutTest, DownTwiceAndUpOnceReturnsToTheFirstGroup) {
    // The last argument of group is the rgID. Pushing B with 7 makes currentRgID 7, and returning
    // to A restores A's 0. Each push stores the group being left in arrParentGroup, so the first
    // push stores the root (id 1, empty name) and two pushes give two entries.
    list->pushParentGroup(group(10, "A", 1, 0));
    auto b = group(20, "B", 2, 7);
    b->setGTY(7);
    list->pushParentGroup(b);
    EXPECT_EQ(list->currentGroupId, 20);
    EXPECT_EQ(list->currentRgID, 7);
    EXPECT_EQ(list->arrParentGroup.size(), 2U);
    list->goToParentGroup();
    ASSERT_EQ(list->arrParentGroup.size(), 1U);
    EXPECT_EQ(list->arrParentGroup[0]->gID, 1);
    EXPECT_EQ(list->arrParentGroup[0]->gNM, "");
    EXPECT_EQ(list->currentGroupId, 10);
    EXPECT_EQ(list->currentGroupName, "A");
    EXPECT_EQ(list->currentGroupType, 2);
    EXPECT_EQ(list->currentRgID, 0);
    list->goToParentGroup();
    EXPECT_TRUE(list->arrParentGroup.empty());
    EXPECT_EQ(list->currentGroupId, 1);
    EXPECT_EQ(list->currentGroupName, "");
    EXPECT_EQ(list->currentGroupType, 0);
    // Each of the two pushes and the two steps up sends one request, which makes four queries.
    EXPECT_EQ(list->queries, 4);
    EXPECT_EQ(list->isChanged, true);
}

TEST_F(BuddyListBaseLayoutTest, TheBreadcrumbIsTheTopTitleOrThePathDownToTheCurrentGroup) {
    list->updateGroupTitleBar("조직도");
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "조직도");
    list->pushParentGroup(group(10, "X"));
    list->arrParentGroup.erase(list->arrParentGroup.begin());  // X at the top
    list->pushParentGroup(group(20, "Y"));
    list->pushParentGroup(group(30, "Z"));
    list->updateGroupTitleBar("조직도");
    // With X and Y stored as parents and Z current, the title joins all three names with " > ".
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), "X > Y > Z");
    // The title takes up to two lines and is cut at the head, so the deepest group stays in view
    // when the path is long.
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->numberOfLines(), 2);
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->lineBreakMode(), ui::LineBreakMode::truncateHead);
}

TEST_F(BuddyListBaseLayoutTest, TheBarsButtonGoesUpAndTheTableSitsBelowTheBar) {
    list->pushParentGroup(group(10, "A"));
    app->harness.settle();
    // The title bar is 60 points tall. The table starts at y 60 while the bar shows and at 0 while
    // it is hidden.
    EXPECT_EQ(list->overScrollTableView->frame().origin.y, 60);
    ASSERT_TRUE(app->harness.tap(list->groupTitleBar->prevButton));
    EXPECT_EQ(list->currentGroupId, 1);
    list->hideGroupTitleBar();
    EXPECT_EQ(list->overScrollTableView->frame().origin.y, 0);
    EXPECT_TRUE(list->groupTitleBar->isHidden());
    list->showGroupTitleBar();
    EXPECT_EQ(list->overScrollTableView->frame().origin.y, 60);
}

TEST_F(BuddyListBaseLayoutTest, PresenceReachesOnlyTheFirstRowOfThePerson) {
    auto first = user("u1", "하나");
    auto second = user("u1", "하나");
    auto standIn = user("b-u2", "둘", 0, "u2");
    auto nameless = user(std::nullopt, "없음");
    // Both u1 rows share one uID. The third row has uID "b-u2" with ruID "u2", and the last row
    // has no uID.
    showRows(rows({first, second, standIn, nameless}));
    struct Case {
        std::optional<std::string> uID;
        std::shared_ptr<RP_DptUser_R> changed;
    };
    // Each case posts one notice with presence 4. "u1" reaches only the first of its two rows, and
    // "u2" reaches the row through its ruID. An absent or unknown uID changes no row, not even the
    // row whose uID is also absent.
    for (const auto& [id, changed] :
         {Case{"u1", first}, Case{"u2", standIn}, Case{std::nullopt, nullptr}, Case{"u9", nullptr}}) {
        // Presence is reset to 0 before each case, so a change left by the previous case cannot
        // pass for this one.
        for (const auto& u : {first, second, standIn, nameless})
            u->setSta(0);
        auto notice = std::make_shared<RP_NotifyStatusChanged_R>();
        notice->setUID(id);
        notice->setSta(4);
        ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged", notice);
        for (const auto& u : {first, second, standIn, nameless})
            EXPECT_EQ(u->sta(), u == changed ? 4 : 0) << id.value_or("(none)");
    }
}

// The slots follow the hub call below: own groups, organisation groups, other users, organisation
// users. A user is an organisation user when its ruID occurs inside its uID ("g3_r1" holds "r1")
// or equals it. Otherwise, including an empty or absent ruID, it is another user. A group with
// rgID 0 is an own group and one with rgID 1 an organisation group.
TEST_F(BuddyListBaseLayoutTest, CheckedRowsAreCountedFourWays) {
    list->parentVC = host;
    struct Case {
        const char* name;
        std::any entry;
        BuddyListBaseLayout::CheckedCounts counts;
    };
    const std::vector<Case> cases = {
        {"ruID inside uID", user("g3_r1", "가", 0, "r1"), {0, 0, 0, 1}},
        {"uID equals ruID", user("r1", "가", 0, "r1"), {0, 0, 0, 1}},
        {"ruID not in uID", user("u2", "나", 0, "r2"), {0, 0, 1, 0}},
        {"empty ruID", user("u3", "다", 0, ""), {0, 0, 1, 0}},
        {"no ruID", user("u4", "라"), {0, 0, 1, 0}},
        {"rgID 0", group(5, "own", 0, 0), {1, 0, 0, 0}},
        {"rgID 1", group(6, "org", 0, 1), {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        // asGroup and asUser unwrap the std::any row. Each entry here is one of the two, so only
        // one mark is set.
        if (auto g = BuddyListBaseLayout::asGroup(c.entry))
            g->setIsCheck(true);
        if (auto u = BuddyListBaseLayout::asUser(c.entry))
            u->setIsCheck(true);
        // Each case gets fresh rows, so marks set in earlier cases are off screen. The unchecked
        // row must add nothing to any slot.
        showRows(rows({c.entry, user("x", "unchecked")}));
        // The list is cleared so that exactly one report per call can be checked.
        list->reported.clear();
        list->updateCheckedCount();
        ASSERT_EQ(list->reported.size(), 1U) << c.name;
        EXPECT_EQ(list->reported[0], c.counts) << c.name;
    }
}

TEST_F(BuddyListBaseLayoutTest, ClearingChecksReportsEvenWhenNothingWasCheckedAndNeedsAParent) {
    auto a = user("u1", "가");
    auto g = group(5, "팀");
    a->setIsCheck(true);
    g->setIsCheck(true);
    showRows(rows({g, a, user("u2", "나")}));
    list->clearAllChecks();
    EXPECT_TRUE(list->reported.empty());  // no parent screen: the counts go nowhere
    EXPECT_FALSE(a->isCheck());
    EXPECT_FALSE(g->isCheck());
    list->parentVC = host;
    // The second clear has no marks left to remove, yet it still reports once, with all four
    // counts zero.
    list->clearAllChecks();
    ASSERT_EQ(list->reported.size(), 1U);
    EXPECT_EQ(list->reported[0], BuddyListBaseLayout::CheckedCounts{});
}

TEST_F(BuddyListBaseLayoutTest, ChipsTakeMarksOffByIdAndRowsAreFoundByTheirIds) {
    auto g1 = group(5, "팀");
    auto g2 = group(5, "팀");
    auto u1 = user("u1", "가");
    auto u2 = user(std::nullopt, "나");
    for (const auto& g : {g1, g2})
        g->setIsCheck(true);
    for (const auto& u : {u1, u2})
        u->setIsCheck(true);
    showRows(rows({g1, u1, g2, u2}));
    // Groups match on gID alone. A group of id 5 with another name unmarks both rows with id 5 and
    // leaves the users marked.
    list->uncheckGroup(group(5, "other name"));
    EXPECT_FALSE(g1->isCheck());
    EXPECT_FALSE(g2->isCheck());
    EXPECT_TRUE(u1->isCheck());
    list->uncheckUser(user(std::nullopt, "x"));  // two absent ids are equal
    EXPECT_FALSE(u2->isCheck());
    EXPECT_TRUE(u1->isCheck());
    // indexPathOfItem matches by id and returns the first matching row. Group 5 is found at row 0
    // although row 2 has the same id, and an unknown id gives an empty result.
    EXPECT_EQ(list->indexPathOfItem(user("u1", "?"))->row, 1);
    EXPECT_EQ(list->indexPathOfItem(group(5, "?"))->row, 0);
    EXPECT_FALSE(list->indexPathOfItem(group(9, "?")));
}

// The hub hears the counts through its narrow interface.
class CountingHub : public TreeHost, public CheckedCountsReceiver {
  public:
    // Keeps the last four counts in the order the page passes them.
    void updateChatBuddyTitleBar(int a, int b, int c, int d) override { buddy = {a, b, c, d}; }
    // Stays empty unless the two-count form is called, which the hub test checks.
    void updateOrganogramTitleBar(int groups, int users) override { organogram = {groups, users}; }
    std::vector<int> buddy;
    std::vector<int> organogram;
};

// A hub page passes the counts on the way the buddy page does.
class BuddyPage : public BuddyListBaseLayout {
  public:
    using BuddyListBaseLayout::BuddyListBaseLayout;
    // parentVC is weak. When the owner is gone or does not implement CheckedCountsReceiver, the
    // cast yields null and nothing is passed on.
    void reportCheckedCounts(const CheckedCounts& c) override {
        if (auto hub = std::dynamic_pointer_cast<CheckedCountsReceiver>(parentVC.lock()))
            hub->updateChatBuddyTitleBar(c.ownGroups, c.orgGroups, c.otherUsers, c.orgUsers);
    }
};

TEST(BuddyListBaseLayoutHub, APageOfTheHubHandsItsFourCountsOn) {
    uitest::AppFixture app;
    auto hub = std::make_shared<CountingHub>();
    auto page = std::make_shared<BuddyPage>(ui::Rect{});
    hub->place(page);
    app.harness.show(hub);
    page->parentVC = hub;
    // rgID 2 makes an organisation group, and a user without a ruID is another user, hence 0, 1,
    // 1, 0.
    auto g = group(1, "a", 0, 2);
    auto u = user("u", "b");
    g->setIsCheck(true);
    u->setIsCheck(true);
    // Rows are set straight on dataList, and counting reads them without the table being
    // refreshed.
    page->dataList = rows({g, u});
    page->updateCheckedCount();
    EXPECT_EQ(hub->buddy, (std::vector<int>{0, 1, 1, 0}));
    // The page only ever calls the four-count form.
    EXPECT_TRUE(hub->organogram.empty());
}

}  // namespace
}  // namespace treetest
