// Pictures of the chart and the employee search, phone and tablet, for a person to look at.

#include <gtest/gtest.h>

#include "OrgFixture.h"
#include "organisation/chart/EmpSearchVC.h"
#include "organisation/chart/OrgVC.h"
#include "ui/popup/SelectPopup.h"

namespace orgtest {

// Runs each picture test once per idiom; SetUp starts the app with the parameter instead of phone.
class OrgPicturesTest : public OrgTest, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    void SetUp() override { start(GetParam()); }
    std::string size() const { return GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone"; }
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        app->harness.settle();
        // For example, write("chart") on a pad writes organisation_chart_tablet.png into the
        // screens folder.
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("organisation_" + name + "_" + size() + ".png")));
    }
    // Returns the index of the first group whose gNM, or member whose uNM, equals the name.
    // Returns -1 when nothing matches or there is no current list.
    long rowNamed(OrgVC& chart, const std::string& name) {
        const auto* list = chart.currentList();
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            auto group = std::dynamic_pointer_cast<RP_DptGrp_R>((*list)[i]);
            auto user = std::dynamic_pointer_cast<RP_DptUser_R>((*list)[i]);
            if ((group && group->gNM() == name) || (user && user->uNM() == name))
                return static_cast<long>(i);
        }
        return -1;
    }
    void tapRow(OrgVC& chart, const std::string& name) {
        const long row = rowNamed(chart, name);
        ASSERT_GE(row, 0) << name;
        chart.orgTableView->layoutIfNeeded();
        auto cell = chart.orgTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(app->harness.tap(cell->contentView()));
    }
};

TEST_P(OrgPicturesTest, ChartTwoLevelsDownSelectionAndComposer) {
    signIn();
    auto chart = showInNavigation(std::make_shared<OrgVC>());
    ASSERT_TRUE(waitForAnswer());
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    tapRow(*chart, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    write("chart");
    // isSelected is set directly before setCheck, so the picture shows the chart in select mode.
    chart->isSelected = true;
    chart->setCheck(true, rowNamed(*chart, "서버파트"));
    tapRow(*chart, "오서준");
    write("chart_selection");
    ASSERT_TRUE(app->harness.tap(chart->sendNoteButton));
    app->harness.finishTransitions();
    write("chart_composer");
}

TEST_P(OrgPicturesTest, EmployeeSearchResults) {
    signIn();
    auto screen = showInNavigation(std::make_shared<EmpSearchVC>());
    // The trailing newline ends typing with a return; this relies on the field having focus on
    // first appearance.
    app->harness.type("플랫폼팀\n");
    ASSERT_TRUE(waitForAnswer());
    // The keyboard is dismissed so the picture shows the results.
    screen->searchTextField->resignFirstResponder();
    write("employee_search");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OrgPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace orgtest
