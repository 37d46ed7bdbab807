// The tree rows as a person touches them: the check strip, the caption, a long press.

#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "organisation/tree/DptGroupView.h"
#include "organisation/tree/DptUserView.h"

namespace treetest {
namespace {

// Each case starts from a department at row 0 and a member with a position at row 1, with a parent
// screen set.
class DptRowsTest : public LocalTreeTest<RecordingTree> {
  protected:
    void SetUp() override {
        LocalTreeTest::SetUp();
        list->parentVC = host;
        department = group(21, "플랫폼팀", 1);
        member = user("minsu.kim", "김민수", 1);
        member->setPoz("팀장");
        showRows(rows({department, member}));
    }
    // The casts give null when the cell at that row is not of the expected view type, and the
    // ASSERTs below rely on that.
    std::shared_ptr<DptGroupView> groupRow() { return std::dynamic_pointer_cast<DptGroupView>(cellAt(0)); }
    std::shared_ptr<DptUserView> userRow() { return std::dynamic_pointer_cast<DptUserView>(cellAt(1)); }

    std::shared_ptr<RP_DptGrp_R> department;
    std::shared_ptr<RP_DptUser_R> member;
};

TEST_F(DptRowsTest, TheCheckStripEndsAtFortyPoints) {
    // rowPoint takes a row and an x within it. x 39 is the last point of the 40-point check strip,
    // so the tap marks the member and reports one change instead of opening the profile.
    ASSERT_TRUE(app->harness.tap(rowPoint(1, 39)));
    EXPECT_TRUE(member->isCheck());
    ASSERT_EQ(list->userChanges.size(), 1U);
    EXPECT_EQ(list->userChanges[0], member);
    // A marked member row turns light grey (238, 238, 238) and its check box shows as checked.
    EXPECT_EQ(userRow()->backgroundColor(), ui::Color::fromRGB255(238, 238, 238));
    EXPECT_TRUE(userRow()->checkBoxButton->isChecked());
    EXPECT_TRUE(list->profiles.empty());

    app->harness.advance(1);
    // x 40 is past the strip. The profile opens once, and the mark from the first tap stays.
    ASSERT_TRUE(app->harness.tap(rowPoint(1, 40)));
    EXPECT_TRUE(member->isCheck());
    ASSERT_EQ(list->profiles.size(), 1U);
    EXPECT_EQ(list->profiles[0], member);

    app->harness.advance(1);
    // On a group row the strip marks the department without a request. x 40 opens it instead,
    // making it current and sending one request.
    ASSERT_TRUE(app->harness.tap(rowPoint(0, 39)));
    EXPECT_TRUE(department->isCheck());
    EXPECT_EQ(list->groupChanges.size(), 1U);
    EXPECT_EQ(list->queries, 0);
    app->harness.advance(1);
    ASSERT_TRUE(app->harness.tap(rowPoint(0, 40)));
    EXPECT_EQ(list->currentGroupId, 21);
    EXPECT_EQ(list->currentGroupName, "플랫폼팀");
    EXPECT_EQ(list->queries, 1);
}

TEST_F(DptRowsTest, ALongPressTogglesOnceHoweverLongItIsHeld) {
    // A press held three seconds toggles once, records one change and opens no profile. The
    // 0.8-second press on the group marks it without opening it.
    ASSERT_TRUE(app->harness.longPress(rowPoint(1, 200), 3));
    EXPECT_TRUE(member->isCheck());
    EXPECT_EQ(list->userChanges.size(), 1U);
    EXPECT_TRUE(list->profiles.empty());
    ASSERT_TRUE(app->harness.longPress(rowPoint(0, 200), 0.8));
    EXPECT_TRUE(department->isCheck());
    EXPECT_EQ(list->queries, 0);
}

TEST_F(DptRowsTest, WithoutGroupSelectionGroupRowsOnlyOpen) {
    list->canGroupSelect = false;
    // Rows are shown again so the new setting reaches fresh cells.
    showRows(rows({department, member}));
    auto row = groupRow();
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->checkBoxButton->isHidden());
    // Without the strip the image and name move 30 points left, from 40 and 90 to 10 and 60.
    EXPECT_EQ(row->groupImageView->frame().origin.x, 10);
    EXPECT_EQ(row->groupNameTextView->frame().origin.x, 60);
    // x 20 lies where the strip would be. Neither this tap nor the long press marks the group,
    // records a change or sends a request.
    ASSERT_TRUE(app->harness.tap(rowPoint(0, 20)));
    app->harness.advance(1);
    ASSERT_TRUE(app->harness.longPress(rowPoint(0, 200), 1));
    EXPECT_FALSE(department->isCheck());
    EXPECT_TRUE(list->groupChanges.empty());
    EXPECT_EQ(list->queries, 0);
    // Members can still be checked.
    ASSERT_TRUE(app->harness.tap(rowPoint(1, 20)));
    EXPECT_TRUE(member->isCheck());

    list->canGroupSelect = std::nullopt;  // absent counts as true
    showRows(rows({department, member}));
    EXPECT_FALSE(groupRow()->checkBoxButton->isHidden());
    EXPECT_EQ(groupRow()->groupImageView->frame().origin.x, 40);
    EXPECT_EQ(groupRow()->groupNameTextView->frame().origin.x, 90);
}

TEST_F(DptRowsTest, AMemberRowShowsNamePositionGroupDutyAndPresence) {
    struct Case {
        std::optional<std::string> name, position, groupName, duty;
        std::int32_t presence;
        bool showPresence;
        std::string line1, line2;
        bool icon;
    };
    // Line one joins name and position with two spaces, and line two joins group and duty the same
    // way. An absent part is left out along with its spaces. Without a name both lines stay empty
    // even when a position is set. The presence icon shows for 11 and 1 with presence on, not for
    // 9, and not at all with presence off.
    const std::vector<Case> cases = {
        {"김민수", "팀장", "플랫폼팀", "결제", 11, true, "김민수  팀장", "플랫폼팀  결제", true},
        {"김민수", std::nullopt, "플랫폼팀", std::nullopt, 1, true, "김민수", "플랫폼팀", true},
        {std::nullopt, "팀장", std::nullopt, std::nullopt, 9, true, "", "", false},
        {"이아라", "선임", "품질팀", std::nullopt, 1, false, "이아라  선임", "품질팀", false},
    };
    for (const auto& c : cases) {
        // A fresh user for each case, so no field carries over from the previous case.
        auto u = user("u", "");
        u->setUNM(c.name);
        u->setPoz(c.position);
        u->setGNM(c.groupName);
        u->setBiz(c.duty);
        u->setSta(c.presence);
        list->isShowPresence = c.showPresence;
        showRows(rows({u}));
        auto row = std::dynamic_pointer_cast<DptUserView>(cellAt(0));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->userNameTextView->text(), c.line1);
        EXPECT_EQ(row->groupNameTextView->text(), c.line2);
        EXPECT_EQ(row->presenceImageView->image() && !row->presenceImageView->isHidden(), c.icon) << c.line1;
        // No photo: the empty profile picture, not a photo left from another member.
        ASSERT_TRUE(row->userImageView->image());
        EXPECT_EQ(row->userImageView->image()->size(), ui::Image::named("profile_empty")->size());
    }
}

TEST_F(DptRowsTest, UnderTheBaseListAGroupRowHasNoFolderImage) {
    // Under the base list a group row has no folder image, and a member row is 60 points tall.
    EXPECT_FALSE(groupRow()->groupImageView->image());
    EXPECT_EQ(groupRow()->groupNameTextView->text(), "플랫폼팀");
    EXPECT_DOUBLE_EQ(
        list->overScrollTableView->rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).size.height, 60);
}

}  // namespace
}  // namespace treetest
