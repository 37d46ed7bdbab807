// Pictures of the older tree list, the organisation picker and the member search, phone and tablet.

#include <gtest/gtest.h>

#include "TreeServerFixture.h"
#include "organisation/SearchViewController.h"
#include "organisation/picker/OrganogramPopupViewController.h"
#include "organisation/tree/OrganogramBaseLayout.h"

namespace treetest {
namespace {

// Runs once per idiom. Each test drives one screen to a state and writes
// organisation_<name>_<phone or tablet>.png into the screens folder.
class TreePicturesTest : public TreeServerTest, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    // begin takes the parameter's idiom instead of the base SetUp's fixed phone.
    void SetUp() override { begin(GetParam()); }
    std::string size() const { return GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone"; }
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("organisation_" + name + "_" + size() + ".png")));
    }
    // Down the path from the top, by taps on the departments' names.
    void walk(BuddyListBaseLayout& list, const std::vector<std::string>& path) {
        // Starts from the top with a fresh query, then opens each name in turn at x 200, waiting
        // for each answer before the next tap.
        list.queryData();
        ASSERT_TRUE(waitAnswer());
        for (const auto& name : path) {
            const long row = rowNamed(list.dataList, name);
            ASSERT_GE(row, 0) << name;
            ASSERT_NO_FATAL_FAILURE(tapRow(*list.overScrollTableView, row, 200));
            ASSERT_TRUE(waitAnswer());
        }
    }
    void check(BuddyListBaseLayout& list, const std::string& name) {
        const long row = rowNamed(list.dataList, name);
        ASSERT_GE(row, 0) << name;
        // x 20 lands in the check strip, so the row is checked, not opened.
        ASSERT_NO_FATAL_FAILURE(tapRow(*list.overScrollTableView, row, 20));
    }
};

TEST_P(TreePicturesTest, TheOrganisationTreeTwoLevelsDownWithChecks) {
    auto host = std::make_shared<TreeHost>();
    auto list = std::make_shared<OrganogramBaseLayout>(ui::Rect{});
    host->place(list);
    list->parentVC = host;
    app->harness.show(host);
    ASSERT_NO_FATAL_FAILURE(walk(*list, {"개발본부", "플랫폼팀"}));
    ASSERT_NO_FATAL_FAILURE(check(*list, "서버파트"));
    ASSERT_NO_FATAL_FAILURE(check(*list, "한지우"));
    ASSERT_NO_FATAL_FAILURE(check(*list, "오서준"));
    // Scrolls back to the top, so the picture starts at the first row wherever the last tap left
    // the table.
    list->overScrollTableView->setContentOffset({0, 0});
    write("tree_list");
}

TEST_P(TreePicturesTest, ThePickerWithChips) {
    auto host = std::make_shared<TreeHost>();
    app->harness.show(host);
    auto picker = std::make_shared<OrganogramPopupViewController>();
    picker->titleBase = "개발팀";
    host->present(picker, false);
    app->harness.settle();
    auto list = picker->organogramPopupLayout;
    // The picker asks for its first list when presented. That answer has to arrive before walk
    // queries again.
    ASSERT_TRUE(waitAnswer());
    ASSERT_NO_FATAL_FAILURE(walk(*list, {"개발본부", "플랫폼팀"}));
    for (const auto* name : {"서버파트", "김민수", "한지우", "서하은"})
        ASSERT_NO_FATAL_FAILURE(check(*list, name));
    list->overScrollTableView->setContentOffset({0, 0});
    write("picker");
}

TEST_P(TreePicturesTest, TheMemberSearchWithItsSelectionBar) {
    auto host = std::make_shared<TreeHost>();
    app->harness.show(host);
    auto screen = std::make_shared<SearchViewController>();
    host->present(screen, false);
    app->harness.settle();
    ASSERT_TRUE(app->harness.type("kim\n"));
    ASSERT_TRUE(waitAnswer());
    // Rows 0 and 2 are checked, so the picture shows the selection bar with two checks.
    ASSERT_NO_FATAL_FAILURE(tapRow(*screen->overScrollTableView, 0, 20));
    ASSERT_NO_FATAL_FAILURE(tapRow(*screen->overScrollTableView, 2, 20));
    screen->overScrollTableView->setContentOffset({0, 0});
    write("member_search");
}

// Each test is run once for phone and once for pad.
INSTANTIATE_TEST_SUITE_P(Sizes, TreePicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace treetest
