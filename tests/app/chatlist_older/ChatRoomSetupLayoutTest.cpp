// The older room's side panel: where its parts sit, its favourite indicator and its member rows.

#include <gtest/gtest.h>

#include "chatlist/older/ChatRoomSetupLayout.h"
#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "tests/app/organisation/OrgFixture.h"

namespace olderlisttest {
namespace {

// Lays a bare ChatRoomSetupLayout, 260 by 568, in a phone window, with no server or sign-in. The
// empty suite hooks hide OrgTest's, so its suite setup does not run for these tests.
class ChatRoomSetupLayoutTest : public orgtest::OrgTest {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    // Only starts the app on the phone idiom. The panel goes straight into the window, so
    // layoutIfNeeded places its parts within the given frame.
    void SetUp() override {
        start(ui::UserInterfaceIdiom::phone);
        panel = std::make_shared<ChatRoomSetupLayout>();
        panel->setFrame({0, 0, 260, 568});
        app->harness.window()->addSubview(panel);
    }
    void TearDown() override {
        panel->removeFromSuperview();
        panel.reset();
        OrgTest::TearDown();
    }
    // Every member has the same user id and name; only alias, team and position vary, and any of
    // them can be left absent.
    static std::shared_ptr<RP_TinyUserInfoItem_R> member(std::optional<std::string> alias,
                                                         std::optional<std::string> team,
                                                         std::optional<std::string> position) {
        auto item = std::make_shared<RP_TinyUserInfoItem_R>();
        item->setUserId("jiwoo.han");
        item->setUserName("한지우");
        item->setAlias(alias);
        item->setTeamName(team);
        item->setPosition(position);
        return item;
    }

    std::shared_ptr<ChatRoomSetupLayout> panel;
};

// Favourite sits at 0 and album at 60, then invite at 121, one point lower. Exit is pinned to the
// bottom at 568 - 60 = 508, and the member table fills the space between, 508 - 181 = 327 tall.
TEST_F(ChatRoomSetupLayoutTest, ButtonsAboveAndBelowTheMembers) {
    panel->layoutIfNeeded();
    EXPECT_EQ(panel->favoriteLayout->frame(), (ui::Rect{0, 0, 260, 60}));
    EXPECT_EQ(panel->albumLayout->frame(), (ui::Rect{0, 60, 260, 60}));
    EXPECT_EQ(panel->inviteLayout->frame(), (ui::Rect{0, 121, 260, 60}));
    EXPECT_EQ(panel->exitLayout->frame(), (ui::Rect{0, 508, 260, 60}));
    EXPECT_EQ(panel->overScrollTableView->frame(), (ui::Rect{0, 181, 260, 327}));
    EXPECT_EQ(panel->favoriteLayout->titleTextView->text(), localizedMessage("CHATROOM_SETTING_FAVORITE"));
    EXPECT_EQ(panel->exitLayout->titleTextView->text(), localizedMessage("CHATROOM_SETTING_GETOUT"));
    EXPECT_EQ(panel->overScrollTableView->numberOfRowsInSection(0), 0);  // no members: the buttons stay
}

TEST_F(ChatRoomSetupLayoutTest, TheIndicatorIsOnOnlyForOne) {
    // The selected value is an int; 1 turns the switch on, and both 0 and 2 leave it off.
    for (const auto& [value, on] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}}) {
        panel->setFavoriteSelected(value);
        EXPECT_EQ(panel->favoriteLayout->onoffButton->isSelected(), on) << value;
    }
}

// The name line shows the alias when it is present and not empty, and the user name otherwise. The
// second line joins team and position with two spaces, or shows whichever one is present.
TEST_F(ChatRoomSetupLayoutTest, MemberRows) {
    struct Case {
        std::optional<std::string> alias, team, position;
        std::string name, second;
    };
    const Case cases[] = {
        {"지우", "플랫폼팀", "책임", "지우", "플랫폼팀  책임"},
        {"", "플랫폼팀", std::nullopt, "한지우", "플랫폼팀"},  // an empty alias counts as none
        {std::nullopt, std::nullopt, "책임", "한지우", "책임"},
    };
    // dataList is an optional, so emplace gives it an empty list before rows are added; reloadData
    // then makes the table pick them up.
    panel->dataList.emplace();
    for (const auto& c : cases)
        panel->dataList->push_back(member(c.alias, c.team, c.position));
    panel->overScrollTableView->reloadData();
    panel->layoutIfNeeded();
    ASSERT_EQ(panel->overScrollTableView->numberOfRowsInSection(0), 3);
    for (long row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<TinyUserInfoView>(
            panel->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->userNameTextView->text(), cases[row].name) << row;
        EXPECT_EQ(cell->groupNameTextView->text(), cases[row].second) << row;
        // Every member row is 60 tall, whichever fields it shows.
        EXPECT_NEAR(
            panel->overScrollTableView->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).size.height, 60,
            1e-9);
    }
}

}  // namespace
}  // namespace olderlisttest
