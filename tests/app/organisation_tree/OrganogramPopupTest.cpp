// The organisation picker against answers the test gives: title, chips, confirm and cancel.

#include <gtest/gtest.h>

#include "RecordingChannel.h"
#include "TreeTestSupport.h"
#include "core/LocalizedMessage.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "organisation/tree/DptUserView.h"

namespace treetest {
namespace {

// Counts delegate calls and keeps the lists from the last call.
class Listener : public OrganogramPopupVCDelegate {
  public:
    void onSelectedMembers(const entity::ModelList<RP_DptUser_R>& u,
                           const entity::ModelList<RP_DptGrp_R>& g) override {
        ++calls;
        users = u;
        groups = g;
    }
    int calls = 0;
    entity::ModelList<RP_DptUser_R> users;
    entity::ModelList<RP_DptGrp_R> groups;
};

// Two members with seqs 1 and 2, so the first is shown above the second.
entity::ModelList<RP_DptUser_R> teamMembers() {
    auto a = user("minsu.kim", "김민수", 1);
    auto b = user("yuna.jung", "정유나", 2);
    return {a, b};
}

class OrganogramPopupTest : public ::testing::Test {
  protected:
    // Resources and common settings are set before the picker is made. The list layout is read
    // only after presenting and settling, and it is taken from the presented picker.
    void SetUp() override {
        ui::Bundle::main().setBundlePath(sourceRoot() / "resources");
        ui::Image::setBundleRoot(sourceRoot() / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        app = std::make_unique<uitest::AppFixture>();
        channel = std::make_shared<RecordingChannel>();
        TcpChannel::setCurrent(channel);
        host = std::make_shared<TreeHost>();
        app->harness.show(host);
        picker = std::make_shared<OrganogramPopupViewController>();
        listener = std::make_shared<Listener>();
        picker->delegate = listener;
        picker->titleBase = "개발팀";
        host->present(picker, false);
        app->harness.settle();
        list = picker->organogramPopupLayout;
    }
    // The shared objects are released first, and the global channel and bundle paths are reset
    // last, so no later test sees this one's settings.
    void TearDown() override {
        picker.reset();
        list.reset();
        host.reset();
        app.reset();
        TcpChannel::setCurrent(nullptr);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }
    void answerTree(entity::ModelList<RP_DptGrp_R> groups, entity::ModelList<RP_DptUser_R> users) {
        list->handleDptListResponse(0, "svok", answer(std::move(groups), std::move(users)), "dptList");
        app->harness.advance(0.5);  // the loading view fades
        list->overScrollTableView->layoutIfNeeded();
    }
    void answerSearch(entity::ModelList<RP_DptUser_R> users) {
        list->handleDptListResponse(0, "svok", answer({}, std::move(users)), "searchList");
        app->harness.advance(0.5);
        list->overScrollTableView->layoutIfNeeded();
    }
    // Taps the check strip of a row of the list on display.
    void tapStrip(long row) {
        // Layout first, so the row's cell exists. The point (20, 30) in the cell is converted to
        // window coordinates, and x 20 lies inside the check strip.
        list->overScrollTableView->layoutIfNeeded();
        auto cell = list->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({20, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    // Rows of the tree. Member rows follow any group rows.
    std::shared_ptr<RP_DptUser_R> treeUser(long row) {
        return BuddyListBaseLayout::asUser(list->dataList->at(row));
    }
    // The title is titleBase, a space and the number of chips.
    std::string title() { return picker->titleBar->titleTextView->text(); }

    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<RecordingChannel> channel;
    std::shared_ptr<TreeHost> host;
    std::shared_ptr<OrganogramPopupViewController> picker;
    std::shared_ptr<OrganogramPopupLayout> list;
    std::shared_ptr<Listener> listener;
};

TEST_F(OrganogramPopupTest, OnAppearingItAsksForTheTopDepartmentWithNothingChosen) {
    // The first request asks for the top department: gID 1 with gTY 2.
    const auto asked = channel->withKey("dptList");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].code, 0x02000001U);
    EXPECT_EQ(asked[0].body()["gTY"], 2);
    EXPECT_EQ(asked[0].body()["gID"], 1);
    EXPECT_EQ(title(), "개발팀 0");
    EXPECT_TRUE(picker->titleBar->confirmButton->isHidden());
    EXPECT_FALSE(picker->titleBar->confirmButton->isEnabled());
    EXPECT_TRUE(picker->addingLayout->isHidden());
    // With no chips the list sits 50 points below the top of the title bar.
    EXPECT_EQ(list->frame().origin.y - picker->titleBar->frame().origin.y, 50);
}

TEST_F(OrganogramPopupTest, TheFirstChipBringsTheStripAndTheLastTakesItAway) {
    answerTree({}, teamMembers());
    // The search button's position before any chip, used to measure how far it moves.
    const double searchX = picker->titleBar->searchButton->frame().origin.x;
    tapStrip(0);
    EXPECT_TRUE(treeUser(0)->isCheck());
    // The first chip shows the chip strip and sets the count to 1. It also brings an enabled
    // confirm button, pushing the search button 40 points left. After 0.4 seconds the list sits
    // 120 points below the bar, 70 more than before.
    EXPECT_FALSE(picker->addingLayout->isHidden());
    EXPECT_EQ(title(), "개발팀 1");
    EXPECT_FALSE(picker->titleBar->confirmButton->isHidden());
    EXPECT_TRUE(picker->titleBar->confirmButton->isEnabled());
    EXPECT_EQ(picker->titleBar->searchButton->frame().origin.x, searchX - 40);
    app->harness.advance(0.4);
    EXPECT_EQ(list->frame().origin.y - picker->titleBar->frame().origin.y, 120);

    ASSERT_EQ(picker->arrIcons.size(), 1U);
    ASSERT_TRUE(app->harness.tap(picker->arrIcons[0]));
    EXPECT_FALSE(treeUser(0)->isCheck());  // the row's mark goes with its chip
    EXPECT_EQ(title(), "개발팀 0");
    EXPECT_TRUE(picker->titleBar->confirmButton->isHidden());
    EXPECT_FALSE(picker->addingLayout->isHidden());  // until the list has moved back up
    app->harness.advance(0.4);
    EXPECT_TRUE(picker->addingLayout->isHidden());
    EXPECT_EQ(list->frame().origin.y - picker->titleBar->frame().origin.y, 50);
}

TEST_F(OrganogramPopupTest, ConfirmDeliversUsersAndGroupsInTheOrderChosenAfterClosing) {
    answerTree({group(21, "플랫폼팀", 1), group(22, "모바일팀", 2)}, teamMembers());
    // Rows are the two groups (seqs 1 and 2) and then the two members, so row 3 is the seq-2
    // member and row 1 the seq-2 group. Chosen in the order 3, 1, 2, 0, users and groups each
    // reach the delegate in that order, in one call after the picker has closed.
    for (long row : {3, 1, 2, 0})
        tapStrip(row);
    ASSERT_TRUE(app->harness.tap(picker->titleBar->confirmButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    ASSERT_EQ(listener->calls, 1);
    ASSERT_EQ(listener->users.size(), 2U);
    EXPECT_EQ(listener->users[0]->uID(), "yuna.jung");
    EXPECT_EQ(listener->users[1]->uID(), "minsu.kim");
    ASSERT_EQ(listener->groups.size(), 2U);
    EXPECT_EQ(listener->groups[0]->gID(), 22);
    EXPECT_EQ(listener->groups[1]->gID(), 21);
}

TEST_F(OrganogramPopupTest, CancelClosesWithoutTelling) {
    answerTree({}, teamMembers());
    tapStrip(0);
    // Back closes the picker, and the delegate is not called even though a member was chosen.
    ASSERT_TRUE(app->harness.tap(picker->titleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(listener->calls, 0);
}

TEST_F(OrganogramPopupTest, AChosenDepartmentIsNotOpenedAndTheTopCannotBeLeft) {
    answerTree({group(21, "플랫폼팀", 1), group(22, "모바일팀", 2)}, {});
    // Row 0 is the department just chosen. Trying to open it shows a toast, and the current group
    // stays the root.
    tapStrip(0);
    list->pushParentGroup(BuddyListBaseLayout::asGroup(list->dataList->at(0)));
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGALREADYSELECTDOWNLEVEL")));
    EXPECT_EQ(list->currentGroupId, 1);
    // Three seconds let each toast clear before the next one is looked for.
    app->harness.advance(3);
    list->goToParentGroup();
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGTOPLEVEL")));
    app->harness.advance(3);
    // The unchosen department opens. Only two tree requests were sent in all, so the refused
    // attempts sent none.
    list->pushParentGroup(BuddyListBaseLayout::asGroup(list->dataList->at(1)));
    EXPECT_EQ(list->currentGroupId, 22);
    EXPECT_EQ(channel->withKey("dptList").size(), 2U);
}

TEST_F(OrganogramPopupTest, APersonChosenInASearchAndInTheTreeIsDeliveredOnce) {
    answerTree({}, teamMembers());
    ASSERT_TRUE(app->harness.tap(picker->titleBar->searchButton));
    EXPECT_FALSE(picker->searchTitleBar->isHidden());
    // The newline submits the text. The search request carries the text and the current gID 1.
    app->harness.type("유나\n");
    const auto searches = channel->withKey("searchList");
    ASSERT_EQ(searches.size(), 1U);
    EXPECT_EQ(searches[0].body()["sch"], "유나");
    EXPECT_EQ(searches[0].body()["gID"], 1);
    answerSearch({user("yuna.jung", "정유나", 2)});
    tapStrip(0);
    EXPECT_EQ(picker->selectedGroupOrUsers.size(), 1U);
    // Back on the tree the same person shows as chosen, and choosing the row again adds nothing.
    ASSERT_TRUE(app->harness.tap(picker->searchTitleBar->backButton));
    // The seq-2 member is tree row 1 and shows the mark chosen in the search. Marking and
    // reporting the row again does not add a second chip.
    EXPECT_TRUE(treeUser(1)->isCheck());
    EXPECT_EQ(picker->arrIcons.size(), 1U);
    treeUser(1)->setIsCheck(true);
    list->onUserCheckChanged(treeUser(1));
    EXPECT_EQ(picker->arrIcons.size(), 1U);
    // A department opened again shows it too.
    answerTree({}, teamMembers());
    EXPECT_TRUE(treeUser(1)->isCheck());
    EXPECT_FALSE(treeUser(0)->isCheck());
    ASSERT_TRUE(app->harness.tap(picker->titleBar->confirmButton));
    app->harness.finishTransitions();
    // The person was chosen in both lists but is delivered once, and no groups are delivered.
    ASSERT_EQ(listener->users.size(), 1U);
    EXPECT_TRUE(listener->groups.empty());
}

TEST_F(OrganogramPopupTest, TakingAChipBackInSearchModeClearsTheResultsRowAndKeepsTheOthers) {
    // Tree rows are the department at row 0, then the seq-1 and seq-2 members at rows 1 and 2.
    answerTree({group(21, "플랫폼팀", 1)}, teamMembers());
    tapStrip(0);
    ASSERT_TRUE(app->harness.tap(picker->titleBar->searchButton));
    // The search field opens empty and focused.
    EXPECT_EQ(picker->searchTitleBar->searchTextView->text(), "");
    EXPECT_TRUE(picker->searchTitleBar->searchTextView->isFirstResponder());
    answerSearch({user("minsu.kim", "김민수", 1), user("yuna.jung", "정유나", 2)});
    tapStrip(0);
    tapStrip(1);
    // Chips keep the order in which they were chosen: the department, then the two result rows, so
    // chip 2 is the second result.
    ASSERT_EQ(picker->arrIcons.size(), 3U);
    ASSERT_TRUE(app->harness.tap(picker->arrIcons[2]));  // 정유나
    // Removing that chip unmarks only its result row.
    EXPECT_TRUE(BuddyListBaseLayout::asUser(list->searchList->at(0))->isCheck());
    EXPECT_FALSE(BuddyListBaseLayout::asUser(list->searchList->at(1))->isCheck());
    ASSERT_TRUE(app->harness.tap(picker->searchTitleBar->backButton));
    EXPECT_FALSE(picker->titleBar->isHidden());
    EXPECT_EQ(picker->arrIcons.size(), 2U);  // chips outlive the search
    EXPECT_TRUE(BuddyListBaseLayout::asGroup(list->dataList->at(0))->isCheck());
    // Back on the tree the marks follow the remaining chips: the department and the seq-1 member
    // are marked, and the seq-2 member is not.
    EXPECT_TRUE(treeUser(1)->isCheck());
    EXPECT_FALSE(treeUser(2)->isCheck());
    ASSERT_TRUE(app->harness.tap(picker->arrIcons[0]));  // the department
    EXPECT_FALSE(BuddyListBaseLayout::asGroup(list->dataList->at(0))->isCheck());
}

TEST_F(OrganogramPopupTest, MembersShownAsChosenAreAddedOnceAndGroupsStayUncheckedWithoutGroupSelection) {
    // The first picker is closed and a new one is configured before it is presented, so the
    // settings below apply from its first load.
    host->dismiss(false);
    app->harness.finishTransitions();
    picker = std::make_shared<OrganogramPopupViewController>();
    picker->delegate = listener;
    picker->canGroupSelect = false;
    // The same member is passed twice but makes only one chip, and that member's tree row comes up
    // marked.
    picker->prevSelectedUsers = {{user("minsu.kim", "김민수"), user("minsu.kim", "김민수")}};
    host->present(picker, false);
    app->harness.settle();
    list = picker->organogramPopupLayout;
    EXPECT_EQ(picker->arrIcons.size(), 1U);
    answerTree({group(21, "플랫폼팀", 1)}, teamMembers());
    EXPECT_TRUE(treeUser(1)->isCheck());
    tapStrip(0);
    // Without group selection, the strip tap leaves the department unmarked and adds no chip.
    EXPECT_FALSE(BuddyListBaseLayout::asGroup(list->dataList->at(0))->isCheck());
    EXPECT_EQ(picker->arrIcons.size(), 1U);
}

}  // namespace
}  // namespace treetest
