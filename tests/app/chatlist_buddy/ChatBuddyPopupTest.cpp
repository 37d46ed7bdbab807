// The buddy and member picker against answers the test gives: chips, marks on both pages, the
// strip, the tabs, confirm and cancel, and what the four callers get back.

#include <gtest/gtest.h>

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "core/LocalizedMessage.h"
#include "tests/app/organisation_tree/RecordingChannel.h"
#include "tests/app/organisation_tree/TreeTestSupport.h"

namespace buddytest {
namespace {

using treetest::answer;
using treetest::group;
using treetest::user;

// Hears the result as any of the three callers would.
class Listener : public ChatBuddyPopupVCDelegate, public ChatBuddyTODelegate, public ChatBuddyCCDelegate {
  public:
    // Each callback adds its kind to calls and overwrites groups and users. Two confirms would
    // show two kinds but only the last result.
    void onChatBuddySelected(const ChosenGroups& g, const ChosenUsers& u) override { take("chat", g, u); }
    void onToBuddySelected(const ChosenGroups& g, const ChosenUsers& u) override { take("to", g, u); }
    void onCcBuddySelected(const ChosenGroups& g, const ChosenUsers& u) override { take("cc", g, u); }
    void take(const std::string& kind, const ChosenGroups& g, const ChosenUsers& u) {
        calls.push_back(kind);
        groups = g;
        users = u;
    }
    std::vector<std::string> calls;
    ChosenGroups groups;
    ChosenUsers users;
};

// Every uID is kept in result order, and a missing uID becomes an empty string. Callers pass only
// a result that holds users, because value() is read unconditionally.
std::vector<std::string> userIds(const ChosenUsers& users) {
    std::vector<std::string> ids;
    for (const auto& u : users.value())
        ids.push_back(u->uID().value_or(""));
    return ids;
}

class ChatBuddyPopupTest : public ::testing::Test {
  protected:
    // Resource roots are set before anything loads. The recording channel becomes current before
    // the picker exists, so each request the picker sends is recorded. titleBase and
    // canGroupSelect are only defaults that a test may change before open().
    void SetUp() override {
        ui::Bundle::main().setBundlePath(treetest::sourceRoot() / "resources");
        ui::Image::setBundleRoot(treetest::sourceRoot() / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        app = std::make_unique<uitest::AppFixture>();
        channel = std::make_shared<treetest::RecordingChannel>();
        TcpChannel::setCurrent(channel);
        host = std::make_shared<treetest::TreeHost>();
        app->harness.show(host);
        picker = std::make_shared<ChatBuddyPopupViewController>();
        listener = std::make_shared<Listener>();
        picker->titleBase = "받는 사람";
        picker->canGroupSelect = true;
    }
    // The picker, host and app are released before the channel and bundle roots are cleared, so
    // nothing still alive uses them after the reset.
    void TearDown() override {
        picker.reset();
        host.reset();
        app.reset();
        TcpChannel::setCurrent(nullptr);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }
    void open() {
        // The picker is presented without animation. Settling plus half a second lets it send its
        // first-level requests and lay out.
        host->present(picker, false);
        app->harness.settle();
        app->harness.advance(0.5);
    }
    // Both trees answer their first level (empty): the loading overlay goes.
    void openWithEmptyTrees() {
        open();
        answerBuddy({}, {});
        answerOrganisation({}, {});
    }
    void answerBuddy(entity::ModelList<RP_DptGrp_R> groups, entity::ModelList<RP_DptUser_R> users) {
        // The buddy page is fed a "svok" answer under the key dptList, as if the server had
        // answered its first-level request. Half a second then lets the rows appear.
        picker->chatBuddyPopupLayout->responseTcpData(0, 0, "svok",
                                                      answer(std::move(groups), std::move(users)), false,
                                                      std::nullopt, RequestKey("dptList"));
        app->harness.advance(0.5);
    }
    void answerOrganisation(entity::ModelList<RP_DptGrp_R> groups, entity::ModelList<RP_DptUser_R> users) {
        // The organisation page takes its answer through a different entry point,
        // handleDptListResponse, with the same "svok" result and key.
        picker->organogramPopupLayout->handleDptListResponse(
            0, "svok", answer(std::move(groups), std::move(users)), "dptList");
        app->harness.advance(0.5);
    }
    // Taps a row's check strip (or, at x 200, the row) on a page shown.
    void tap(BuddyListBaseLayout& list, long row, double x = 20) {
        // Layout is forced so the cell for the row exists. The point (x, 30) inside the cell is
        // converted to window coordinates before the tap.
        list.overScrollTableView->layoutIfNeeded();
        auto cell = list.overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    void showPage(int page) {
        picker->moveToPage(page);
        app->harness.advance(0.5);
    }
    void tapChip(std::size_t index) {
        // Asserting the index first keeps an out-of-range chip index from being read from
        // arrIcons.
        ASSERT_LT(index, picker->arrIcons.size());
        ASSERT_TRUE(app->harness.tap(picker->arrIcons[index]));
        app->harness.advance(0.5);
    }
    void confirm() {
        // The clock is advanced and transitions are finished, so the picker's dismissal is
        // complete before the test checks the delegate or the host.
        ASSERT_TRUE(app->harness.tap(picker->titleBar->confirmButton));
        app->harness.advance(0.5);
        app->harness.finishTransitions();
    }
    double windowHeight() const { return app->harness.appWindow()->bounds().size.height; }
    double statusBar() const {
        const double height = app->harness.appWindow()->statusBarHeight();
        // A window with no status bar counts as 20. For example, on a window 800 high the page
        // under the strip is expected to be 800 - 20 - 165 = 615 high.
        return height == 0 ? 20 : height;
    }
    bool showsText(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }
    std::shared_ptr<RP_DptUser_R> buddyUser(long row) {
        // Rows are read straight from the buddy page's dataList, with users and groups kept in the
        // order the answer gave them.
        return BuddyListBaseLayout::asUser(picker->chatBuddyPopupLayout->dataList->at(row));
    }
    std::shared_ptr<RP_DptGrp_R> buddyGroup(long row) {
        return BuddyListBaseLayout::asGroup(picker->chatBuddyPopupLayout->dataList->at(row));
    }

    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<treetest::RecordingChannel> channel;
    std::shared_ptr<treetest::TreeHost> host;
    std::shared_ptr<ChatBuddyPopupViewController> picker;
    std::shared_ptr<Listener> listener;
};

// Three earlier choices give three chips, a visible strip, and a title made of titleBase, a space
// and the count. They also push the tab bar to y 120 and the pages to y 165.
TEST_F(ChatBuddyPopupTest, AToPickerOpenedWithTwoUsersAndAGroupShowsThemChosenOnBothPages) {
    picker->TODelegate = listener;
    picker->prevSelectedUsers =
        entity::ModelList<RP_DptUser_R>{user("minsu.kim", "김민수"), user("yuna.jung", "정유나")};
    picker->prevSelectedGroups = entity::ModelList<RP_DptGrp_R>{group(7001, "플랫폼 동료", 1)};
    open();
    // Both trees ask their first level: the buddy tree its root 3 of type 7.
    ASSERT_EQ(channel->withKey("dptList").size(), 2U);
    EXPECT_EQ(channel->withKey("dptList")[0].body()["gTY"], 7);
    EXPECT_EQ(channel->withKey("dptList")[0].body()["gID"], 3);
    EXPECT_EQ(picker->arrIcons.size(), 3U);
    EXPECT_FALSE(picker->addingLayout->isHidden());
    EXPECT_EQ(picker->tabBar->frame().origin.y, 120);
    EXPECT_EQ(picker->pageLayout->frame().origin.y, 165);
    // The page fills the window below the status bar and the 165 taken by the title, strip and
    // tabs.
    EXPECT_EQ(picker->chatBuddyPopupLayout->frame().size.height, windowHeight() - statusBar() - 165);
    EXPECT_EQ(picker->pageLayout->contentSize().height, windowHeight() - statusBar() - 165);
    EXPECT_TRUE(picker->titleBar->confirmButton->isEnabled());
    EXPECT_FALSE(picker->titleBar->confirmButton->isHidden());
    EXPECT_EQ(picker->titleBar->titleTextView->text(), "받는 사람 3");

    // Rows loaded after the choice show it: groups by gID, people by the id that names them.
    answerBuddy({group(7001, "플랫폼 동료", 1), group(7002, "자주 연락", 2)},
                {user("minsu.kim", "김민수"), user("haeun.seo", "서하은")});
    // Rows 0 and 1 are the two groups and rows 2 and 3 the two people. Only 7001 and minsu.kim
    // match the earlier choice, so only rows 0 and 2 are checked.
    EXPECT_TRUE(buddyGroup(0)->isCheck());
    EXPECT_FALSE(buddyGroup(1)->isCheck());
    EXPECT_TRUE(buddyUser(2)->isCheck());
    EXPECT_FALSE(buddyUser(3)->isCheck());
    answerOrganisation({}, {user("yuna.jung", "정유나"), user("x.concurrent", "정유나", 2, "yuna.jung")});
    auto orgUser = [&](long row) {
        return BuddyListBaseLayout::asUser(picker->organogramPopupLayout->dataList->at(row));
    };
    EXPECT_TRUE(orgUser(0)->isCheck());
    EXPECT_TRUE(orgUser(1)->isCheck());  // the concurrent post of the same person

    // Every chip taken back: the strip slides away and a To picker cannot confirm nothing.
    for (int i = 0; i < 3; ++i)
        tapChip(0);
    app->harness.advance(0.5);
    EXPECT_TRUE(picker->addingLayout->isHidden());
    // Without the strip, the tab bar and the pages each move up by 70: from 120 to 50 and from 165
    // to 95.
    EXPECT_EQ(picker->tabBar->frame().origin.y, 50);
    EXPECT_EQ(picker->pageLayout->frame().origin.y, 95);
    EXPECT_EQ(picker->chatBuddyPopupLayout->frame().size.height, windowHeight() - statusBar() - 95);
    EXPECT_FALSE(picker->titleBar->confirmButton->isEnabled());
    // This To picker does not set canEmptyConfirm, so with nothing chosen the confirm button is
    // both disabled and hidden.
    EXPECT_TRUE(picker->titleBar->confirmButton->isHidden());
    EXPECT_EQ(picker->titleBar->titleTextView->text(), "받는 사람 0");
    EXPECT_FALSE(buddyGroup(0)->isCheck());
    EXPECT_FALSE(buddyUser(2)->isCheck());
    EXPECT_FALSE(orgUser(0)->isCheck());
}

// With canEmptyConfirm, removing the only chip leaves confirm usable. The Cc delegate then gets
// one call with neither groups nor users, and the picker closes.
TEST_F(ChatBuddyPopupTest, ACcPickerEmptiedStillConfirmsAndHandsBackNothing) {
    picker->CCDelegate = listener;
    picker->canEmptyConfirm = true;
    picker->titleBase = "참조";
    picker->prevSelectedUsers = entity::ModelList<RP_DptUser_R>{user("minsu.kim", "김민수")};
    openWithEmptyTrees();
    tapChip(0);
    EXPECT_TRUE(picker->arrIcons.empty());
    EXPECT_TRUE(picker->titleBar->confirmButton->isEnabled());
    EXPECT_FALSE(picker->titleBar->confirmButton->isHidden());
    EXPECT_EQ(picker->titleBar->titleTextView->text(), "참조 0");
    confirm();
    ASSERT_EQ(listener->calls, (std::vector<std::string>{"cc"}));
    EXPECT_FALSE(listener->groups);
    EXPECT_FALSE(listener->users);
    EXPECT_FALSE(host->presentedViewController());
}

// At open, nothing is chosen and confirm is hidden. After one check and its undo, the chips are
// empty again, yet confirm stays shown.
TEST_F(ChatBuddyPopupTest, AnEmptyCcPickerShowsConfirmOnlyOnceSomethingIsChosen) {
    picker->CCDelegate = listener;
    picker->canEmptyConfirm = true;
    open();
    EXPECT_TRUE(picker->titleBar->confirmButton->isHidden());
    answerBuddy({}, {user("minsu.kim", "김민수")});
    tap(*picker->chatBuddyPopupLayout, 0);
    tap(*picker->chatBuddyPopupLayout, 0);  // and unchecked again
    EXPECT_TRUE(picker->arrIcons.empty());
    EXPECT_FALSE(picker->titleBar->confirmButton->isHidden());
}

// With canGroupSelect false, tapping the group row marks nothing. The plain delegate gets only
// users, in tap order: row 2 (haeun.seo) before row 1 (minsu.kim).
TEST_F(ChatBuddyPopupTest, AnInvitePickerChecksNoGroupAndHandsBackUsersOnly) {
    picker->delegate = listener;
    picker->canGroupSelect = false;
    open();
    answerBuddy({group(7001, "플랫폼 동료", 1)}, {user("minsu.kim", "김민수"), user("haeun.seo", "서하은")});
    tap(*picker->chatBuddyPopupLayout, 0);
    EXPECT_FALSE(buddyGroup(0)->isCheck());
    tap(*picker->chatBuddyPopupLayout, 2);
    tap(*picker->chatBuddyPopupLayout, 1);
    EXPECT_EQ(picker->arrIcons.size(), 2U);
    confirm();
    ASSERT_EQ(listener->calls, (std::vector<std::string>{"chat"}));
    EXPECT_FALSE(listener->groups);
    EXPECT_EQ(userIds(listener->users), (std::vector<std::string>{"haeun.seo", "minsu.kim"}));
}

// The group is tapped second, after the user row, yet the groups still come back as earlier group
// 9 then 7002. The users come back as earlier yuna.jung then minsu.kim. Groups and users are
// returned separately, each in its own order.
TEST_F(ChatBuddyPopupTest, TheResultKeepsTheOrderChosenWithEarlierChoicesFirst) {
    picker->TODelegate = listener;
    picker->prevSelectedUsers = entity::ModelList<RP_DptUser_R>{user("yuna.jung", "정유나")};
    picker->prevSelectedGroups = entity::ModelList<RP_DptGrp_R>{group(9, "영업본부", 1, 9)};
    open();
    answerBuddy({group(7002, "자주 연락", 2)}, {user("minsu.kim", "김민수")});
    tap(*picker->chatBuddyPopupLayout, 1);
    tap(*picker->chatBuddyPopupLayout, 0);
    confirm();
    ASSERT_EQ(listener->calls, (std::vector<std::string>{"to"}));
    ASSERT_TRUE(listener->groups);
    ASSERT_EQ(listener->groups->size(), 2U);
    EXPECT_EQ((*listener->groups)[0]->gID(), 9);
    EXPECT_EQ((*listener->groups)[1]->gID(), 7002);  // a group stays a group: not its members
    EXPECT_EQ(userIds(listener->users), (std::vector<std::string>{"yuna.jung", "minsu.kim"}));
}

// The same person appears on both pages, and checking them on each page gives one chip and one
// entry in selectedGroupOrUsers. That single chip clears both marks.
TEST_F(ChatBuddyPopupTest, OneChipAPersonWhicheverPageChecksThemAndTheChipClearsBoth) {
    picker->TODelegate = listener;
    open();
    answerBuddy({}, {user("minsu.kim", "김민수")});
    answerOrganisation({}, {user("minsu.kim", "김민수"), user("jiwoo.han", "한지우")});
    tap(*picker->chatBuddyPopupLayout, 0);
    // Page 2 is the organisation tree and page 1 is the buddy tree.
    showPage(2);
    tap(*picker->organogramPopupLayout, 0);
    // Checked again on the other page: still one chip, so nobody receives twice.
    EXPECT_EQ(picker->arrIcons.size(), 1U);
    EXPECT_EQ(picker->selectedGroupOrUsers.size(), 1U);
    tapChip(0);
    EXPECT_FALSE(buddyUser(0)->isCheck());
    EXPECT_FALSE(BuddyListBaseLayout::asUser(picker->organogramPopupLayout->dataList->at(0))->isCheck());
    // Unchecking a row takes the chip back and clears the mark on the other page too.
    tap(*picker->organogramPopupLayout, 1);
    showPage(1);
    // jiwoo.han was checked on the organisation page before the buddy page listed them. The buddy
    // row loaded afterwards still comes up checked.
    answerBuddy({}, {user("jiwoo.han", "한지우")});
    EXPECT_TRUE(buddyUser(0)->isCheck());
    showPage(2);
    tap(*picker->organogramPopupLayout, 1);
    EXPECT_TRUE(picker->arrIcons.empty());
    EXPECT_FALSE(buddyUser(0)->isCheck());
}

// A second tap at x 200 on a chosen group's row shows a toast and sends no request, and the level
// stays at root 3. After the toast has time to go, going up from the root shows the top-level
// toast. An unchosen group then opens with a dptList request for its gID.
TEST_F(ChatBuddyPopupTest, AChosenGroupIsNotEnteredAndTheTopCannotBeLeft) {
    picker->TODelegate = listener;
    open();
    answerBuddy({group(7001, "플랫폼 동료", 1), group(7002, "자주 연락", 2)}, {});
    tap(*picker->chatBuddyPopupLayout, 0);
    const auto asked = channel->withKey("dptList").size();
    tap(*picker->chatBuddyPopupLayout, 0, 200);
    EXPECT_TRUE(showsText(localizedMessage("TOASTWARNINGALREADYSELECTDOWNLEVEL")));
    EXPECT_EQ(channel->withKey("dptList").size(), asked);
    EXPECT_EQ(picker->chatBuddyPopupLayout->currentGroupId, 3);
    app->harness.advance(3);
    picker->chatBuddyPopupLayout->goToParentGroup();
    app->harness.settle();
    EXPECT_TRUE(showsText(localizedMessage("TOASTWARNINGTOPLEVEL")));
    tap(*picker->chatBuddyPopupLayout, 1, 200);
    EXPECT_EQ(channel->withKey("dptList").size(), asked + 1);
    EXPECT_EQ(channel->withKey("dptList").back().body()["gID"], 7002);
}

// On page 1 the search button is hidden. Tapping tab 2 scrolls the pages by one window width,
// shows search, and sets the tab fonts to 16 for the tab shown and 12 for the other.
TEST_F(ChatBuddyPopupTest, TabsIndicatorAndSearchFollowThePage) {
    picker->TODelegate = listener;
    openWithEmptyTrees();
    auto& tabs = *picker->tabBar;
    EXPECT_TRUE(picker->titleBar->searchButton->isHidden());
    EXPECT_EQ(tabs.button1->titleLabel()->font().pointSize(), 16);
    ASSERT_TRUE(app->harness.tap(tabs.button2));
    app->harness.advance(0.5);
    const double width = app->harness.appWindow()->bounds().size.width;
    EXPECT_EQ(picker->pageLayout->contentOffset().x, width);
    EXPECT_FALSE(picker->titleBar->searchButton->isHidden());
    EXPECT_EQ(tabs.button2->titleLabel()->font().pointSize(), 16);
    EXPECT_EQ(tabs.button1->titleLabel()->font().pointSize(), 12);
    // Tapping the tab shown changes nothing.
    ASSERT_TRUE(app->harness.tap(tabs.button2));
    // A second tap on the tab already shown leaves previousPage at 2.
    EXPECT_EQ(picker->previousPage, 2);

    // Search replaces the title bar with the search bar and puts the organisation page into search
    // mode.
    ASSERT_TRUE(app->harness.tap(picker->titleBar->searchButton));
    app->harness.settle();
    EXPECT_FALSE(picker->searchTitleBar->isHidden());
    EXPECT_TRUE(picker->titleBar->isHidden());
    EXPECT_TRUE(picker->organogramPopupLayout->isSearchMode);
    // Back to page 1: the title bar without the search button; the other page stays in search.
    showPage(1);
    EXPECT_TRUE(picker->searchTitleBar->isHidden());
    EXPECT_FALSE(picker->titleBar->isHidden());
    EXPECT_TRUE(picker->titleBar->searchButton->isHidden());
    EXPECT_TRUE(picker->organogramPopupLayout->isSearchMode);

    auto margin = [&] { return findLayoutParams(&tabs, tabs.backButtonView.get())->leftMargin; };
    // The indicator's expected margins are 640 for 700 and 187.5 for 375, and the line view's
    // margin follows the button view's.
    tabs.moveIndicator(700);
    EXPECT_EQ(margin(), 640);
    EXPECT_EQ(findLayoutParams(&tabs, tabs.backButtonLineView.get())->leftMargin, 640);
    tabs.moveIndicator(375);
    EXPECT_EQ(margin(), 187.5);
}

// Both delegates are set and a row is checked, yet back closes the picker without a single
// callback.
TEST_F(ChatBuddyPopupTest, BackClosesWithoutAnyCall) {
    picker->delegate = listener;
    picker->TODelegate = listener;
    open();
    answerBuddy({}, {user("minsu.kim", "김민수")});
    tap(*picker->chatBuddyPopupLayout, 0);
    ASSERT_TRUE(app->harness.tap(picker->titleBar->backButton));
    app->harness.advance(1);
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(listener->calls.empty());
}

}  // namespace
}  // namespace buddytest
