/*
 * Drives two drop-down menus and the picker's chip strip through the screen fixture. The tests
 * check the views' frames, the tags reported to a recording delegate, and what a tap outside does.
 * The sub-menu gets its entries from addMenu and can be cleared; the period menu builds six fixed
 * rows itself. A Picker subclass counts selection changes and records removed users and groups, so
 * the tests can check that the chip strip, its content size and the selection list stay in step. A
 * last parametrised suite checks the folder picture chosen for a group.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "tests/app/ui_popups/PopupFixture.h"
#include "ui/layout/AddingLayoutPopupBaseViewController.h"
#include "ui/popup/PeriodMenuViewController.h"
#include "ui/popup/SubMenuViewController.h"

namespace {

using popuptest::ScreenFixture;

// The frame of a view in the screen layout that holds it.
ui::Rect inLayout(const std::shared_ptr<ui::View>& view) {
    // frame() is in the superview's coordinates, so this only gives screen-layout coordinates when
    // the view sits directly in the screen layout.
    return view->frame();
}

// Both menu delegate interfaces push into one list, so both menus are checked in the same way.
class RecordingMenuDelegate : public SubMenuVCDelegate, public PeriodMenuVCDelegate {
  public:
    void selectSubMenu(int tag) override { tags.push_back(tag); }
    void onSelectPeriod(int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

class MenuTest : public ScreenFixture {
  protected:
    // Each test gets a new recorder; the menus keep it through their delegate members.
    std::shared_ptr<RecordingMenuDelegate> delegate = std::make_shared<RecordingMenuDelegate>();
};

// Entries are 160x40 and flush with the right edge, and each starts 41 points below the last (40
// tall plus a 1-point separator): 5, 46, 87.
TEST_F(MenuTest, SubMenuEntriesStackFromTheTopRightWithSeparators) {
    auto menu = std::make_shared<SubMenuViewController>();
    menu->delegate = delegate;
    root->present(menu, false);
    menu->addMenu("list_icon_folder1_green.png", "친구 추가", 31);
    menu->addMenu("list_icon_folder1_green.png", "편집", 32);
    menu->addMenu("list_icon_folder1_green.png", std::nullopt, 33);
    app.harness.settle();
    const double width = menu->screenLayout->bounds().size.width;
    std::vector<double> tops;
    for (const auto& button : *menu->arrMenuButtons) {
        auto frame = inLayout(button);
        tops.push_back(frame.origin.y);
        EXPECT_EQ(frame.size, (ui::Size{160, 40}));
        EXPECT_DOUBLE_EQ(frame.maxX(), width);
    }
    // Separators sit directly under each entry except the last: 5 + 40 = 45 and 46 + 40 = 86, so
    // three entries give two.
    EXPECT_EQ(tops, (std::vector<double>{5, 46, 87}));
    ASSERT_EQ(menu->arrMenuBars->size(), 2u);
    EXPECT_EQ(inLayout((*menu->arrMenuBars)[0]).origin.y, 45);
    EXPECT_EQ(inLayout((*menu->arrMenuBars)[1]).origin.y, 86);
    auto icon = inLayout((*menu->arrImageViews)[0]);
    // The icon is 24x24, 130 points plus its own width in from the right edge, and vertically
    // centred in the first entry: 5 + (40 - 24) / 2 = 13.
    EXPECT_EQ(icon, (ui::Rect{width - 130 - 24, 13, 24, 24}));
    // An entry added with no title shows empty text.
    EXPECT_EQ((*menu->arrTextViews)[2]->text(), "");

    // After clearing, one new entry starts at the top again with no separator, and the layout's
    // last view is still attached to it.
    menu->clearMenus();
    menu->addMenu("list_icon_folder1_green.png", "삭제", 40);
    app.harness.settle();
    EXPECT_EQ(inLayout(menu->arrMenuButtons->front()).origin.y, 5);
    EXPECT_TRUE(menu->arrMenuBars->empty());
    EXPECT_EQ(menu->screenLayout->views.back()->superview(), menu->screenLayout);
}

// The same menu object is presented twice; entries added before the first presentation are still
// there the second time.
TEST_F(MenuTest, SubMenuReportsTheTagAfterClosingAndATapElsewhereOnlyCloses) {
    auto menu = std::make_shared<SubMenuViewController>();
    menu->delegate = delegate;
    menu->addMenu("list_icon_folder1_green.png", "편집", 32);
    root->present(menu, false);
    app.harness.settle();
    // (20, 400) lies left of the 160-wide, right-aligned entries, so this tap counts as outside.
    app.harness.tap(ui::Point{20, 400});
    app.harness.advance(0.5);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(delegate->tags.empty());

    root->present(menu, false);
    app.harness.settle();
    app.harness.tap(menu->arrMenuButtons->front());
    app.harness.advance(0.5);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(delegate->tags, std::vector<int>{32});
}

// The period menu's rows are there as soon as it is presented, with no addMenu calls.
TEST_F(MenuTest, PeriodMenuRowsTagsAndSeparators) {
    auto menu = std::make_shared<PeriodMenuViewController>();
    menu->delegate = delegate;
    root->present(menu, false);
    app.harness.settle();
    ASSERT_EQ(menu->arrMenuButtons->size(), 6u);
    const double width = menu->screenLayout->bounds().size.width;
    std::vector<int> tags;
    for (std::size_t k = 0; k < 6; ++k) {
        auto frame = inLayout((*menu->arrMenuButtons)[k]);
        // Rows are 60x45 at the right edge, starting at 45 and going down in steps of 45: 45, 90,
        // ... 270.
        EXPECT_EQ(frame, (ui::Rect{width - 60, 45.0 * static_cast<double>(k) + 45, 60, 45}));
        tags.push_back((*menu->arrMenuButtons)[k]->tag());
    }
    // The tags are not in row order, so a choice is reported by its tag and not by its row index.
    EXPECT_EQ(tags, (std::vector<int>{5, 4, 2, 1, 0, 3}));
    std::vector<double> bars;
    for (const auto& bar : *menu->arrMenuBars) {
        bars.push_back(inLayout(bar).origin.y);
    }
    // Five separators for six rows, each 1 point above the top of rows two to six: 90 - 1 = 89, up
    // to 270 - 1 = 269.
    EXPECT_EQ(bars, (std::vector<double>{89, 134, 179, 224, 269}));
    EXPECT_EQ((*menu->arrTextViews)[5]->text(), localizedMessage("PERIOD_TODAY"));
    EXPECT_EQ((*menu->arrTextViews)[5]->textAlignment(), ui::TextAlignment::center);
}

struct PeriodCase {
    // Index into arrMenuButtons, matching the row order checked above.
    std::size_t row;
    // The tag that row is expected to report, taken from the tag order above.
    int tag;
};

class PeriodChoiceTest : public MenuTest, public testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodChoiceTest, ChoosingAPeriodReportsItsTagAfterClosing) {
    auto menu = std::make_shared<PeriodMenuViewController>();
    menu->delegate = delegate;
    root->present(menu, false);
    app.harness.settle();
    app.harness.tap((*menu->arrMenuButtons)[GetParam().row]);
    app.harness.advance(0.5);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(delegate->tags, std::vector<int>{GetParam().tag});
}

INSTANTIATE_TEST_SUITE_P(Rows, PeriodChoiceTest,
                         testing::Values(PeriodCase{5, 3}, PeriodCase{4, 0}, PeriodCase{2, 2}));

TEST_F(MenuTest, PeriodMenuTapOutsideClosesWithoutAChoice) {
    auto menu = std::make_shared<PeriodMenuViewController>();
    menu->delegate = delegate;
    root->present(menu, false);
    app.harness.settle();
    // (20, 600) is left of the 60-wide rows and below the last one, which ends at 315.
    app.harness.tap(ui::Point{20, 600});
    app.harness.advance(0.5);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(delegate->tags.empty());
}

// --- the picker's chip strip

class Picker : public AddingLayoutPopupBaseViewController {
  public:
    // Counts each selectionChanged call, so the tests can check one notification per add or
    // remove.
    void selectionChanged() override { ++changes; }
    void userIconRemoved(const std::shared_ptr<RP_DptUser_R>& user) override { removedUsers.push_back(user); }
    void groupIconRemoved(const std::shared_ptr<RP_DptGrp_R>& group) override {
        removedGroups.push_back(group);
    }
    int changes = 0;
    std::vector<std::shared_ptr<RP_DptUser_R>> removedUsers;
    std::vector<std::shared_ptr<RP_DptGrp_R>> removedGroups;
};

// Builds a selectable user whose photo descriptor has size 0, the same kind the member-photo test
// expects to start no download.
std::shared_ptr<RP_DptUser_R> user(const std::string& id, const std::string& name) {
    auto u = std::make_shared<RP_DptUser_R>();
    u->setUID(id);
    u->setUNM(name);
    u->setPic("Thumbnail_photo-none.png,0,");
    return u;
}

// Builds a group with the given id, kind (rgID) and count; its name is made from the id.
std::shared_ptr<RP_DptGrp_R> group(int id, int rgID, int count) {
    auto g = std::make_shared<RP_DptGrp_R>();
    g->setGID(id);
    g->setGNM("그룹 " + std::to_string(id));
    g->setRgID(rgID);
    g->setCCnt(count);
    return g;
}

class PickerTest : public ScreenFixture {
  protected:
    void SetUp() override {
        picker = std::make_shared<Picker>();
        root->present(picker, false);
        app.harness.settle();
    }
    // Chip x positions in arrIcons order; the tests compare whole lists to catch both the count
    // and the packing.
    std::vector<double> chipXs() const {
        std::vector<double> xs;
        for (const auto& chip : picker->arrIcons) {
            xs.push_back(chip->frame().origin.x);
        }
        return xs;
    }
    std::shared_ptr<Picker> picker;
};

// Each user chip is 50 wide with no gap, so three chips give x = 0, 50, 100 and a content size of
// 150x70.
TEST_F(PickerTest, ThreeUsersThenTappingTheMiddleChipRepacksTheStrip) {
    auto a = user("a", "가");
    auto b = user("b", "나");
    auto c = user("c", "다");
    picker->addUserIcon(a);
    picker->addUserIcon(b);
    picker->addUserIcon(c);
    // The strip is made visible by hand before settling, so that its frame is laid out for the
    // check that follows.
    picker->addingLayout->setHidden(false);
    app.harness.settle();
    EXPECT_EQ(chipXs(), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(picker->addingLayout->contentSize(), (ui::Size{150, 70}));
    EXPECT_EQ(picker->addingLayout->frame(),
              (ui::Rect{0, 50, picker->screenLayout->bounds().size.width, 70}));
    EXPECT_EQ(picker->changes, 3);

    // Tapping a chip removes its user; the chip after it moves left to fill the gap, and the
    // removal is reported along with one more selectionChanged.
    app.harness.tap(picker->arrIcons[1]);
    EXPECT_EQ(chipXs(), (std::vector<double>{0, 50}));
    EXPECT_EQ(picker->arrIcons[1]->__user, c);
    EXPECT_EQ(picker->addingLayout->contentSize(), (ui::Size{100, 70}));
    ASSERT_EQ(picker->removedUsers.size(), 1u);
    EXPECT_EQ(picker->removedUsers.front(), b);
    EXPECT_EQ(picker->selectedGroupOrUsers.size(), 2u);
    EXPECT_EQ(picker->changes, 4);
}

// A second user object with the same id still gets its own chip, and a group chip adds 50 to the
// content width like a user chip.
TEST_F(PickerTest, StripAndSelectionStayInStepForRepeatsAndGroups) {
    picker->addUserIcon(user("a", "가"));
    picker->addUserIcon(user("a", "가 (다시)"));
    picker->addGroupIcon(group(7, 3, 0));
    // Adding a group grows the content too.
    EXPECT_EQ(chipXs(), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(picker->addingLayout->contentSize(), (ui::Size{150, 70}));

    // Another object with the same id counts as the same user: one entry and one chip go.
    picker->removeUserIcon(user("a", "다른 객체"));
    EXPECT_EQ(picker->arrIcons.size(), 2u);
    EXPECT_EQ(picker->selectedGroupOrUsers.size(), 2u);
    EXPECT_EQ(picker->arrIcons[0]->nameTextView->text(), "가 (다시)");

    // A group object with the same id but a different rgID still matches, so the group chip and
    // its selection entry both go.
    picker->removeGroupIcon(group(7, 0, 0));
    EXPECT_EQ(picker->arrIcons.size(), 1u);
    EXPECT_EQ(picker->selectedGroupOrUsers.size(), 1u);
    EXPECT_EQ(picker->addingLayout->contentSize(), (ui::Size{50, 70}));
}

struct FolderCase {
    int rgID;
    int count;
    const char* image;
};

class FolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderTest, FolderPictureFollowsTheKindOfGroup) {
    auto g = group(1, GetParam().rgID, GetParam().count);
    // folderImageName returns a C string, so it is compared by content with EXPECT_STREQ and not
    // by pointer.
    EXPECT_STREQ(AddingLayoutPopupBaseViewController::folderImageName(*g), GetParam().image);
}

// Only these three combinations of rgID and count are checked.
INSTANTIATE_TEST_SUITE_P(Groups, FolderTest,
                         testing::Values(FolderCase{1, 0, "list_icon_folder1_green.png"},
                                         FolderCase{0, 0, "list_icon_folder1_grey.png"},
                                         FolderCase{-1, 3, "list_icon_folder1_yellow.png"}));

}  // namespace
