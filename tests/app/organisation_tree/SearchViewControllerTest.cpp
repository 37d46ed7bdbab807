// The older member search against the development server: bars by count, hand-offs, profile.

#include <gtest/gtest.h>

#include "RecordingChannel.h"
#include "TreeServerFixture.h"
#include "core/LocalizedMessage.h"
#include "organisation/SearchViewController.h"
#include "organisation/tree/DptUserView.h"
#include "profile/CommunicationVCDelegate.h"

namespace treetest {
namespace {

// What the profile folder's screen is given.
class ProfileStandIn : public ui::ViewController {
  public:
    // Copied from the maker's arguments, so a test can check what the profile was opened with.
    std::optional<std::string> uID;
    std::int32_t uTY = 0;
    std::weak_ptr<CommunicationVCDelegate> hub;
};

// Presents a SearchViewController over a TreeHost. memberProfileMaker is replaced, so opening a
// profile produces a ProfileStandIn kept in profiles.
class SearchViewControllerTest : public TreeServerTest {
  protected:
    void SetUp() override {
        TreeServerTest::SetUp();
        // The maker captures this. TearDown clears it, so no later test can call into a fixture
        // that is gone.
        SearchViewController::memberProfileMaker() = [this](const std::optional<std::string>& uID,
                                                            std::int32_t uTY,
                                                            std::weak_ptr<CommunicationVCDelegate> hub) {
            auto profile = std::make_shared<ProfileStandIn>();
            profile->uID = uID;
            profile->uTY = uTY;
            profile->hub = std::move(hub);
            profiles.push_back(profile);
            return profile;
        };
        host = std::make_shared<TreeHost>();
        app->harness.show(host);
        screen = std::make_shared<SearchViewController>();
        host->present(screen, false);
        app->harness.settle();
    }
    void TearDown() override {
        SearchViewController::memberProfileMaker() = nullptr;
        screen.reset();
        host.reset();
        profiles.clear();
        TreeServerTest::TearDown();
    }
    void searchFor(const std::string& typed) {
        // The "\n" submits the typed text as a search, and waitAnswer waits for its reply.
        ASSERT_TRUE(app->harness.type(typed + "\n"));
        ASSERT_TRUE(waitAnswer());
    }
    // x 20 is inside the check strip, so these taps check or uncheck a row instead of opening a
    // profile.
    void tapStrip(long row) { tapRow(*screen->overScrollTableView, row, 20); }
    // In selection mode, the selection title bar is shown and the search bar is hidden.
    bool selecting() { return !screen->titleBar->isHidden() && screen->searchTitleBar->isHidden(); }

    std::shared_ptr<TreeHost> host;
    std::shared_ptr<SearchViewController> screen;
    std::vector<std::shared_ptr<ProfileStandIn>> profiles;
};

// The field starts focused. " 아 " leaves one letter once its spaces are gone, so it is refused
// with a toast and nothing is sent.
TEST_F(SearchViewControllerTest, ResultsComeInTheServersOrderAndShortKeywordsAreRefused) {
    EXPECT_TRUE(screen->searchTitleBar->searchTextView->isFirstResponder());
    EXPECT_FALSE(selecting());
    ASSERT_TRUE(app->harness.type(" 아 \n"));
    app->harness.settle();
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGREQUESTSEARCH")));
    EXPECT_TRUE(channel->withKey("searchList").empty());
    // The toast is waited out, and the field is refocused and emptied, so "아 라" is not typed after
    // the earlier text.
    app->harness.advance(3);
    ASSERT_TRUE(screen->searchTitleBar->searchTextView->becomeFirstResponder());
    screen->searchTitleBar->searchTextView->setText("");
    ASSERT_NO_FATAL_FAILURE(searchFor("아 라"));
    const auto sent = channel->withKey("searchList");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].body()["sch"], "아라");
    EXPECT_EQ(sent[0].body()["gTY"], 5);
    EXPECT_EQ(sent[0].body()["gID"], 1);
    EXPECT_EQ(sent[0].body()["schTY"], 15);
    // The tree would put 이아라 (seq 3) first; the search keeps the answer's order.
    EXPECT_EQ(names(screen->dataList), (std::vector<std::string>{"남아라", "이아라"}));
}

// For a bar 375 wide, the three buttons sit at x 255, 295 and 335, each 40 from the next, counted
// back from the right edge.
TEST_F(SearchViewControllerTest, CheckingSwitchesToTheSelectionBarAndItsBackButtonUnchecksAll) {
    ASSERT_NO_FATAL_FAILURE(searchFor("김태호"));
    ASSERT_EQ(rowCount(screen->dataList), 2);
    ASSERT_NO_FATAL_FAILURE(tapStrip(0));
    EXPECT_TRUE(selecting());
    auto bar = screen->titleBar;
    EXPECT_EQ(bar->selCntTextView->text(), "1");
    for (const auto& button : {bar->newChatButton, bar->newMessageButton, bar->addBuddyButton})
        EXPECT_FALSE(button->isHidden());
    const double right = bar->bounds().size.width;
    EXPECT_EQ(bar->newChatButton->frame().origin.x, right - 80 - 40);
    EXPECT_EQ(bar->newMessageButton->frame().origin.x, right - 40 - 40);
    EXPECT_EQ(bar->addBuddyButton->frame().origin.x, right - 40);
    ASSERT_NO_FATAL_FAILURE(tapStrip(1));
    EXPECT_EQ(bar->selCntTextView->text(), "2");
    // Unchecking both rows leaves selection mode without any button being tapped.
    ASSERT_NO_FATAL_FAILURE(tapStrip(0));
    ASSERT_NO_FATAL_FAILURE(tapStrip(1));
    EXPECT_FALSE(selecting());

    ASSERT_NO_FATAL_FAILURE(tapStrip(1));
    // The selection bar's back button unchecks every row, resets the count to 0 and gives focus
    // back to the search field.
    ASSERT_TRUE(app->harness.tap(bar->backButton));
    EXPECT_FALSE(selecting());
    EXPECT_TRUE(screen->checkedUsers().empty());
    EXPECT_TRUE(screen->searchTitleBar->searchTextView->isFirstResponder());
    EXPECT_EQ(bar->selectedOrgaUserCount, 0);
}

// For each kind, the two rows are checked in reverse order. Nothing is handed on until the
// screen's dismissal has finished. Then exactly one hand-off arrives, with both users in list
// order and no screen still presented.
TEST_F(SearchViewControllerTest, ChatAndMessageHandTheCheckedMembersOnAfterTheScreenHasClosed) {
    for (const auto* kind : {"chat", "message"}) {
        ASSERT_NO_FATAL_FAILURE(searchFor("김태호"));
        ASSERT_NO_FATAL_FAILURE(tapStrip(1));
        ASSERT_NO_FATAL_FAILURE(tapStrip(0));
        auto bar = screen->titleBar;
        ASSERT_TRUE(
            app->harness.tap(std::string(kind) == "chat" ? bar->newChatButton : bar->newMessageButton));
        EXPECT_TRUE(handOff->handOffs.empty());  // not before the screen has gone
        app->harness.finishTransitions();
        EXPECT_FALSE(host->presentedViewController());
        ASSERT_EQ(handOff->handOffs.size(), 1U) << kind;
        const auto& given = handOff->handOffs[0];
        EXPECT_EQ(given.kind, kind);
        EXPECT_FALSE(given.whilePresented);
        ASSERT_EQ(given.users.size(), 2U);
        EXPECT_EQ(given.users[0]->uID(), "taeho.kim");  // list order, not the order checked
        EXPECT_EQ(given.users[1]->uID(), "taeho.kim2");
        if (std::string(kind) == "message") {
            // The delegate records groups.size() here, so "0" means no groups were passed.
            EXPECT_EQ(given.groupIds, "0");  // no groups
        }
        handOff->handOffs.clear();
        // The previous screen has closed, so a new one is presented for the next kind.
        screen = std::make_shared<SearchViewController>();
        host->present(screen, false);
        app->harness.settle();
    }
}

// onResponse is fed directly with three users. The second is shown as g7_r2 but was built with the
// real id r2, and the hand-off must join the real ids, u1 and r2, in list order.
TEST_F(SearchViewControllerTest, BuddiesAreAddedByTheirRealIdsJoinedByCommas) {
    auto first = user("u1", "하나", 1);
    auto second = user("g7_r2", "둘", 2, "r2");
    auto third = user("u3", "셋", 3);
    screen->onResponse(0, "svok", answer({}, {first, second, third}), "searchList");
    // Gives the table time to reload the fed rows before the taps.
    app->harness.advance(0.5);
    ASSERT_NO_FATAL_FAILURE(tapStrip(1));
    ASSERT_NO_FATAL_FAILURE(tapStrip(0));
    ASSERT_TRUE(app->harness.tap(screen->titleBar->addBuddyButton));
    app->harness.finishTransitions();
    ASSERT_EQ(handOff->handOffs.size(), 1U);
    EXPECT_EQ(handOff->handOffs[0].kind, "buddies");
    EXPECT_EQ(handOff->handOffs[0].userIds, "u1,r2");
    EXPECT_EQ(handOff->handOffs[0].groupIds, "");
    EXPECT_FALSE(handOff->handOffs[0].whilePresented);
}

// Row 0 is checked, then row 1 is tapped at x 200, which opens the profile for its real id r2 with
// uTY 1. After the profile is dismissed, the selection bar still shows the one check.
TEST_F(SearchViewControllerTest, BackFromAProfileTheSelectionBarStaysWithTheChecks) {
    auto member = user("u1", "하나", 1);
    auto standIn = user("g7_r2", "둘", 2, "r2");
    screen->onResponse(0, "svok", answer({}, {member, standIn}), "searchList");
    app->harness.advance(0.5);
    ASSERT_NO_FATAL_FAILURE(tapStrip(0));
    ASSERT_NO_FATAL_FAILURE(tapRow(*screen->overScrollTableView, 1, 200));
    app->harness.finishTransitions();
    ASSERT_EQ(profiles.size(), 1U);
    EXPECT_EQ(profiles[0]->uID, "r2");
    EXPECT_EQ(profiles[0]->uTY, 1);
    EXPECT_TRUE(profiles[0]->hub.expired());  // opened over another screen than the hub
    EXPECT_EQ(screen->presentedViewController(), profiles[0]);
    profiles[0]->dismiss(false);
    app->harness.finishTransitions();
    EXPECT_TRUE(selecting());
    EXPECT_EQ(screen->titleBar->selCntTextView->text(), "1");
    ASSERT_EQ(screen->checkedUsers().size(), 1U);
    EXPECT_EQ(screen->checkedUsers()[0]->uID(), "u1");
}

TEST_F(SearchViewControllerTest, AFailedSearchLeavesTheListAndTellsWhy) {
    ASSERT_NO_FATAL_FAILURE(searchFor("김태호"));
    // The next search fails with the internet connection alert and keeps the two 김태호 rows already
    // shown.
    channel->failNextWith = 999;
    ASSERT_TRUE(screen->searchTitleBar->searchTextView->becomeFirstResponder());
    ASSERT_NO_FATAL_FAILURE(searchFor("아라"));
    const auto alert = app->harness.alertTexts();
    EXPECT_NE(std::find(alert.begin(), alert.end(), localizedMessage("ALERT_INTERNET_CONNECTION_ERROR")),
              alert.end());
    EXPECT_EQ(names(screen->dataList), (std::vector<std::string>{"김태호", "김태호"}));
    ASSERT_TRUE(app->harness.tapAlertAction(alert.back()));
    // Going back from the search bar closes the screen without any hand-off.
    ASSERT_TRUE(app->harness.tap(screen->searchTitleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(handOff->handOffs.empty());
}

}  // namespace
}  // namespace treetest
