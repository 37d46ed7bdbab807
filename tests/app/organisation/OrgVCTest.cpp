// The organisation chart against the development server: browsing, the path header, search and
// presence, driven by taps, swipes and typing on the virtual clock.

#include <gtest/gtest.h>

#include "OrgFixture.h"
#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "organisation/chart/OrgDptCell.h"
#include "organisation/chart/OrgUserCell.h"
#include "organisation/chart/OrgVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "profile/ProfileVC.h"
#include "tests/tools/devserver/TestClient.h"

namespace orgtest {

// Helpers for the browsing tests: they open the chart at the top, find and tap rows by name, swipe
// row 0 to the right, search, and read the names shown.
class OrgVCTest : public OrgTest {
  protected:
    std::shared_ptr<OrgVC> openChart() {
        signIn();
        auto chart = showInNavigation(std::make_shared<OrgVC>());
        EXPECT_TRUE(waitForAnswer());
        return chart;
    }
    // Lays the table out first, so the cell for a visible row exists.
    std::shared_ptr<ui::TableViewCell> cellAt(OrgVC& chart, long row) {
        chart.orgTableView->layoutIfNeeded();
        return chart.orgTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    }
    // The row showing the department or member name.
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
        // Scrolls without animation before fetching the cell, so rows below the fold can be
        // tapped.
        chart.orgTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                   ui::TableViewScrollPosition::none, false);
        auto cell = cellAt(chart, row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(app->harness.tap(cell->contentView()));
    }
    // Drags from 40 pt inside row 0, at its mid-height, in six 25 pt steps (150 pt in all) before
    // lifting, then settles. For a row at x 0, the touch runs from 40 to 190.
    void swipeRight(OrgVC& chart) {
        auto cell = cellAt(chart, 0);
        ASSERT_TRUE(cell);
        // The frame is converted into the coordinates the harness touches use.
        const ui::Rect frame = cell->convertRectTo(cell->bounds(), nullptr);
        const ui::Point start{frame.origin.x + 40, frame.origin.y + frame.size.height / 2};
        auto touch = app->harness.touchDown(start);
        for (int step = 1; step <= 6; ++step)
            app->harness.touchMove(touch, {start.x + 25.0 * step, start.y});
        app->harness.touchUp(touch);
        app->harness.settle();
    }
    // Does not wait for an answer, so the keyword test can check that no request was sent.
    void search(OrgVC& chart, const std::string& keyword) {
        ASSERT_TRUE(app->harness.tap(chart.searchTextField));
        app->harness.type(keyword);
        ASSERT_TRUE(app->harness.tap(chart.searchButton));
    }
    // Departments and members are read in list order. A missing name becomes "".
    std::vector<std::string> names(const OrgVC& chart) const {
        std::vector<std::string> found;
        if (const auto* list = chart.currentList()) {
            for (const auto& item : *list) {
                if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item))
                    found.push_back(group->gNM().value_or(""));
                else if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item))
                    found.push_back(user->uNM().value_or(""));
            }
        }
        return found;
    }
    bool toastShown(const std::string& key) const {
        return app->harness.findByText(localizedMessage(key)) != nullptr;
    }
};

TEST_F(OrgVCTest, FirstAppearanceAsksForTheTopAndListsDepartmentsThenMembers) {
    auto chart = openChart();
    const auto sent = channel->withKey("dptList");
    ASSERT_EQ(sent.size(), 1U);
    // The first request asks for gTY 2 and gID 1 and has no "sch" key.
    EXPECT_EQ(sent[0].body()["gTY"], 2);
    EXPECT_EQ(sent[0].body()["gID"], 1);
    EXPECT_FALSE(sent[0].body().contains("sch"));
    EXPECT_TRUE(logged("registCell"));
    // The divisions by seq, then the chief executive.
    EXPECT_EQ(names(*chart), (std::vector<std::string>{"경영지원본부", "개발본부", "영업본부", "박지호"}));
    // The top level has no path header; one level down it has headerHeight.
    EXPECT_EQ(chart->heightForHeaderInSection(*chart->orgTableView, 0), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<OrgDptCell>(cellAt(*chart, 0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<OrgUserCell>(cellAt(*chart, 3)));
}

// Goes down two levels and back up two by swipes. Each step up must restore the department's id,
// name, type and rgID.
TEST_F(OrgVCTest, DownTwoLevelsAndUpTwoRestoresEachDepartmentExactly) {
    auto chart = openChart();
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(chart->currentGroupId, 20);
    EXPECT_EQ(chart->heightForHeaderInSection(*chart->orgTableView, 0), OrgVC::headerHeight);
    EXPECT_EQ(chart->breadcrumbText(), "개발본부");
    tapRow(*chart, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(chart->currentGroupId, 21);
    EXPECT_EQ(chart->breadcrumbText(), "개발본부 / 플랫폼팀");
    EXPECT_TRUE(app->harness.findByText("개발본부 / 플랫폼팀"));
    EXPECT_EQ(names(*chart).front(), "서버파트");

    swipeRight(*chart);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(chart->currentGroupId, 20);
    EXPECT_EQ(chart->currentGroupName, "개발본부");
    EXPECT_EQ(chart->currentGroupType, 2);
    EXPECT_EQ(chart->currentRgID, 0);
    swipeRight(*chart);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(chart->currentGroupId, 1);
    EXPECT_EQ(chart->currentGroupName, "");
    EXPECT_EQ(chart->currentGroupType, 0);
    EXPECT_EQ(chart->heightForHeaderInSection(*chart->orgTableView, 0), 0);
    // Five dptList requests in all: the first, two going down and two coming up. The last two show
    // that each step up fetches the parent again.
    const auto asked = channel->withKey("dptList");
    ASSERT_EQ(asked.size(), 5U);
    EXPECT_EQ(asked[3].body()["gID"], 20);
    EXPECT_EQ(asked[4].body()["gID"], 1);

    // At the top a swipe does nothing and says nothing.
    swipeRight(*chart);
    app->harness.advance(0.5);
    EXPECT_EQ(channel->withKey("dptList").size(), 5U);
    EXPECT_EQ(chart->currentGroupId, 1);
}

TEST_F(OrgVCTest, PathHeaderTapClimbsOneLevel) {
    auto chart = openChart();
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(app->harness.findByText("개발본부"));
    auto header = chart->orgTableView->headerViewForSection(0);
    ASSERT_TRUE(header);
    ASSERT_TRUE(app->harness.tap(header));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(chart->currentGroupId, 1);
}

TEST_F(OrgVCTest, EmptyDepartmentShowsToastAndUndoesTheStep) {
    auto chart = openChart();
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    tapRow(*chart, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    const auto before = names(*chart);
    tapRow(*chart, "빈파트");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(toastShown("TOASTWARNINGUSERLIST"));
    EXPECT_EQ(chart->currentGroupId, 21);
    EXPECT_EQ(chart->currentGroupName, "플랫폼팀");
    // The empty department is not entered: the id, name, two-entry parent stack and rows stay as
    // they were before the tap.
    EXPECT_EQ(chart->arrParentGroup->size(), 2U);
    EXPECT_EQ(names(*chart), before);
}

TEST_F(OrgVCTest, FailedFetchAfterAStepKeepsThePlaceOfTheRowsShown) {
    auto chart = openChart();
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    const auto before = names(*chart);
    // Down: fails with a time-out.
    channel->failNextWith = 995;
    tapRow(*chart, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    // The failure shows an alert, which must be dismissed with OK before the state is checked.
    EXPECT_EQ(app->harness.alertTexts().size() > 0, true);
    EXPECT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    EXPECT_EQ(chart->currentGroupId, 20);
    // A failed step down leaves the parent stack at one entry and the path header unchanged.
    EXPECT_EQ(chart->arrParentGroup->size(), 1U);
    EXPECT_EQ(chart->breadcrumbText(), "개발본부");
    EXPECT_EQ(names(*chart), before);
    // Up: fails without a connection.
    channel->failNextWith = 999;
    swipeRight(*chart);
    ASSERT_TRUE(waitForAnswer());
    app->harness.tapAlertAction(localizedMessage("COMMON_OK"));
    EXPECT_EQ(chart->currentGroupId, 20);
    EXPECT_EQ(chart->arrParentGroup->size(), 1U);
    // The next step starts from there.
    tapRow(*chart, "플랫폼팀");
    // After both failures, the next step down still builds the full path.
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(chart->breadcrumbText(), "개발본부 / 플랫폼팀");
}

TEST_F(OrgVCTest, KeywordsLoseTheirSpacesAndNeedTwoCharacters) {
    auto chart = openChart();
    // Each case is the typed text and the keyword the request should carry, or nullopt when no
    // request may be sent.
    struct Case {
        std::string typed;
        std::optional<std::string> sent;
    };
    // " a " and "김" each leave one character and are refused. Spaces are removed inside the text
    // too, so "a b" becomes "ab".
    for (const Case& c : {Case{" a ", std::nullopt}, Case{"김", std::nullopt}, Case{"a b", "ab"},
                          Case{"김 태호", "김태호"}}) {
        SCOPED_TRACE(c.typed);
        const auto before = channel->withKey("searchList").size();
        // The search is cleared before each case, so every case starts from the same state.
        chart->clearSearch();
        search(*chart, c.typed);
        if (!c.sent) {
            EXPECT_EQ(channel->withKey("searchList").size(), before);
            EXPECT_TRUE(toastShown("TOASTWARNINGREQUESTSEARCH"));
            // The 3 s wait lets the toast go, so the next case cannot pass on an old toast.
            app->harness.advance(3);
            continue;
        }
        ASSERT_EQ(channel->withKey("searchList").size(), before + 1);
        const auto body = channel->withKey("searchList").back().body();
        EXPECT_EQ(body["sch"], *c.sent);
        EXPECT_EQ(body["gTY"], 5);
        EXPECT_EQ(body["gID"], 0);
        EXPECT_EQ(body["schTY"], 15);
        ASSERT_TRUE(waitForAnswer());
        app->harness.advance(3);
    }
    // Two people of one name are both listed, in the order the server gave them.
    EXPECT_EQ(names(*chart), (std::vector<std::string>{"김태호", "김태호"}));
    EXPECT_EQ(chart->heightForHeaderInSection(*chart->orgTableView, 0), 0);
}

TEST_F(OrgVCTest, SearchBelowTheTopThenSwipeAndClear) {
    auto chart = openChart();
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    tapRow(*chart, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    // These are the rows the clear button must bring back at the end.
    const auto departmentRows = names(*chart);
    search(*chart, "박지호");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(names(*chart), (std::vector<std::string>{"박지호"}));
    // A swipe climbs and asks for the parent's rows into the search list: members only.
    swipeRight(*chart);
    ASSERT_TRUE(waitForAnswer());
    // The last request sent is a searchList for department 20.
    EXPECT_EQ(channel->sent.back().key, "searchList");
    EXPECT_EQ(channel->sent.back().body()["gID"], 20);
    EXPECT_EQ(names(*chart), (std::vector<std::string>{"임태양"}));
    ASSERT_TRUE(app->harness.tap(chart->searchTextField));
    app->harness.type("x");
    EXPECT_FALSE(chart->clearButton->isHidden());
    // Clearing hides the button and shows the department rows from before the search.
    ASSERT_TRUE(app->harness.tap(chart->clearButton));
    EXPECT_TRUE(chart->clearButton->isHidden());
    EXPECT_EQ(names(*chart), departmentRows);
}

TEST_F(OrgVCTest, TappingAMemberOpensTheProfileWithTheDepartment) {
    auto chart = openChart();
    tapRow(*chart, "박지호");
    app->harness.finishTransitions();
    auto profile = std::dynamic_pointer_cast<ProfileVC>(chart->presentedViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->uID, "jiho.park");
    EXPECT_EQ(profile->uTY, 1);
    EXPECT_EQ(profile->gID, 1);
    EXPECT_EQ(profile->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
}

// A change of presence made by the member in another session must update the row's model and its
// image.
TEST_F(OrgVCTest, SecondSessionPresenceChangeUpdatesTheFirstMatchingRow) {
    auto chart = openChart();
    tapRow(*chart, "개발본부");
    ASSERT_TRUE(waitForAnswer());
    tapRow(*chart, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    // The row's model is kept so the update can be watched on the same object.
    const long row = rowNamed(*chart, "오서준");
    ASSERT_GE(row, 0);
    auto seojun =
        std::dynamic_pointer_cast<RP_DptUser_R>((*chart->currentList())[static_cast<std::size_t>(row)]);
    ASSERT_NE(seojun->sta(), 4);

    // A second client signs in as the row's member and sets its own state to 4.
    TestClient other(static_cast<std::uint16_t>(port()), trustAnchor());
    other.login("seojun.oh", kPassword);
    other.call(0x01000003, entity::Json{{"sta", 4}});
    // Pumps until the kept model itself reads 4, which shows it is updated in place.
    ASSERT_TRUE(pumpUntil([&] { return seojun->sta() == 4; }));
    auto cell = std::dynamic_pointer_cast<OrgUserCell>(cellAt(*chart, row));
    ASSERT_TRUE(cell);
    // The images are compared by their PNG bytes.
    EXPECT_EQ(cell->state->image()->pngData(), _Utils::shared().presenceImage(4)->pngData());

    // A notice that names nobody changes nobody.
    auto nameless = std::make_shared<RP_NotifyStatusChanged_R>();
    // The notice sets only a state and names no member.
    nameless->setSta(9);
    ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged",
                                                 std::static_pointer_cast<Model>(nameless));
    for (const auto& item : *chart->currentList())
        if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item)) {
            EXPECT_NE(user->sta(), 9);
        }
}

}  // namespace orgtest
