// Pictures of the hub on each page and with a selection bar, phone and tablet, for a person to
// look at.

#include <gtest/gtest.h>

#include "HubFixture.h"

namespace hubtest {
namespace {

class HubPicturesTest : public HubTest, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    void SetUp() override { startWith(GetParam()); }
    std::string size() const { return GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone"; }
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("organisation_hub_" + name + "_" + size() + ".png")));
    }
};

TEST_P(HubPicturesTest, EachPageAndTheOrganisationSelectionBar) {
    showHub();
    write("page1_buddies");
    tapTab(2);
    write("page2_rooms");
    tapTab(3);
    organisationLoaded();
    write("page3_organisation");
    checkRow(*hub->organogramListLayout, "개발본부");
    checkRow(*hub->organogramListLayout, "영업본부");
    write("page3_selection_bar");
    tapTab(4);
    write("page4_extra_functions");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HubPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace hubtest
