// The chart's selection against the development server: the long-press menu, checks and the bar,
// a chat from the checked rows, the note composer's sheet and adding a department to the favourites.

#include <gtest/gtest.h>

#include "OrgFixture.h"
#include "chatroom/ChatVC.h"
#include "core/LocalizedMessage.h"
#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "notes/SendNoteViewController.h"
#include "organisation/chart/OrgUserCell.h"
#include "organisation/chart/OrgVC.h"
#include "ui/popup/SelectPopup.h"
#include "ui/views/CustomSheetPanelLayout.h"
#include "ui/views/downSheetPanelLayout.h"

namespace orgtest {

// Helpers for the selection tests: they open the chart at a department path, find rows by name,
// long-press a row, pick a menu row and search. ScreenFactory::shared() is copied in SetUp and
// written back in TearDown, so a test that replaces one of its hooks does not leak into later
// tests.
class OrgSelectionTest : public OrgTest {
  protected:
    // The copy is taken after the base SetUp, so it holds the factory as the started app has it.
    void SetUp() override {
        OrgTest::SetUp();
        saved = ScreenFactory::shared();
    }
    void TearDown() override {
        // The factory is restored before the base TearDown runs.
        ScreenFactory::shared() = saved;
        OrgTest::TearDown();
    }
    // Signs in, shows a new chart and waits for its first list, then taps each name in order and
    // waits for each answer. An empty path leaves the chart at its first level. A failing ASSERT
    // inside tapRow only returns from tapRow, so the loop goes on.
    std::shared_ptr<OrgVC> openChartAt(std::vector<std::string> path) {
        signIn();
        auto chart = showInNavigation(std::make_shared<OrgVC>());
        EXPECT_TRUE(waitForAnswer());
        for (const auto& name : path) {
            tapRow(*chart, name);
            EXPECT_TRUE(waitForAnswer());
        }
        return chart;
    }
    // Scans currentList from the start and returns the first department (by gNM) or member (by
    // uNM) with that name. It returns -1 when the list is null or nothing matches.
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
    // Scrolls the row into place without animation and lays the table out before asking for the
    // cell, so there is a cell for the row. It returns null when the name is not in the list.
    std::shared_ptr<ui::TableViewCell> cellNamed(OrgVC& chart, const std::string& name) {
        const long row = rowNamed(chart, name);
        if (row < 0)
            return nullptr;
        chart.orgTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                   ui::TableViewScrollPosition::none, false);
        chart.orgTableView->layoutIfNeeded();
        return chart.orgTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    }
    // The ASSERTs here end only this helper; the calling test continues.
    void tapRow(OrgVC& chart, const std::string& name) {
        auto cell = cellNamed(chart, name);
        ASSERT_TRUE(cell) << name;
        ASSERT_TRUE(app->harness.tap(cell->contentView()));
    }
    // Holds the row and answers the menu; the menu's row texts.
    std::vector<std::string> longPressMenu(OrgVC& chart, const std::string& name) {
        auto cell = cellNamed(chart, name);
        EXPECT_TRUE(cell) << name;
        if (!cell)
            return {};
        // Holds for 0.6 s, then advances the clock 0.5 s so the popup can appear. With no popup
        // the result is empty, and the selecting-mode check below relies on that.
        app->harness.longPress(cell->contentView(), 0.6);
        app->harness.advance(0.5);
        auto popup = app->harness.findFirst<SelectPopup>();
        std::vector<std::string> texts;
        if (popup)
            for (const auto& d : popup->datas)
                texts.push_back(d->text);
        return texts;
    }
    // Keeps the last SelectItem whose label equals the text, taps its target, then advances 0.5 s.
    void chooseInMenu(const std::string& text) {
        std::shared_ptr<SelectItem> row;
        for (const auto& item : app->harness.findAll<SelectItem>())
            if (item->text->text() == text)
                row = item;
        ASSERT_TRUE(row) << text;
        ASSERT_TRUE(app->harness.tap(row->target));
        app->harness.advance(0.5);
    }
    // Unlike the chart test's search, this one waits for the answer.
    void search(OrgVC& chart, const std::string& keyword) {
        ASSERT_TRUE(app->harness.tap(chart.searchTextField));
        app->harness.type(keyword);
        ASSERT_TRUE(app->harness.tap(chart.searchButton));
        ASSERT_TRUE(waitForAnswer());
    }
    ScreenFactory saved;
};

// At the top level, a department's menu offers two rows and a member's offers one. Choosing "대상
// 선택" checks the member, sets the count to 1 and shows the action bar.
TEST_F(OrgSelectionTest, MenuRowsFollowTheKindOfRowAndSelectingShowsTheBar) {
    auto chart = openChartAt({});
    EXPECT_EQ(longPressMenu(*chart, "개발본부"), (std::vector<std::string>{"즐겨찾기 등록", "대상 선택"}));
    // The first popup is closed so that findFirst then finds the member's menu.
    app->harness.findFirst<SelectPopup>()->onClickClose();
    app->harness.advance(0.5);
    EXPECT_EQ(longPressMenu(*chart, "박지호"), (std::vector<std::string>{"대상 선택"}));
    chooseInMenu("대상 선택");
    EXPECT_TRUE(*chart->isSelected);
    EXPECT_EQ(*chart->selectCount, 1);
    EXPECT_FALSE(chart->selectActionView->isHidden());
    auto cell = std::dynamic_pointer_cast<OrgUserCell>(cellNamed(*chart, "박지호"));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->checkImageView->isHidden());
    EXPECT_TRUE(logged("selectCount : 1"));

    // No menu while selecting; a tap toggles instead of browsing.
    EXPECT_TRUE(longPressMenu(*chart, "개발본부").empty());
    // While selecting, the tap adds the department (the count becomes 2) and currentGroupId stays
    // 1, so the chart does not browse into it. The second tap removes it again.
    tapRow(*chart, "개발본부");
    EXPECT_EQ(*chart->selectCount, 2);
    EXPECT_EQ(chart->currentGroupId, 1);
    tapRow(*chart, "개발본부");
    // The check box of the member ends the selection.
    cell = std::dynamic_pointer_cast<OrgUserCell>(cellNamed(*chart, "박지호"));
    // Unchecking the last checked row drops the count to 0 and leaves selecting mode.
    ASSERT_TRUE(app->harness.tap(cell->checkBoxButton));
    EXPECT_FALSE(*chart->isSelected);
    EXPECT_EQ(*chart->selectCount, 0);
    EXPECT_TRUE(chart->selectActionView->isHidden());
    cell = std::dynamic_pointer_cast<OrgUserCell>(cellNamed(*chart, "박지호"));
    EXPECT_TRUE(cell->checkImageView->isHidden());
}

TEST_F(OrgSelectionTest, ChatFromTheSearchUsesOnlyItsChecksAndOpensInTheChatListAfterAMoment) {
    auto listNavigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ScreenFactory::shared().chatListNavigation = [listNavigation] { return listNavigation; };
    auto chart = openChartAt({"개발본부", "플랫폼팀"});
    // The menu texts are not needed here; the call only opens the menu.
    longPressMenu(*chart, "서버파트");
    chooseInMenu("대상 선택");
    ASSERT_EQ(*chart->selectCount, 1);
    search(*chart, "김태호");
    // The search answer ended the selection; only the result checked below counts.
    EXPECT_EQ(*chart->selectCount, 0);
    longPressMenu(*chart, "김태호");
    chooseInMenu("대상 선택");
    ASSERT_TRUE(app->harness.tap(chart->createChatButton));
    // Exactly one createRoom request is sent, with one chatter and no groups, so the department
    // checked before the search is left out.
    const auto sent = channel->withKey("createRoom");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].body()["chatterList"].size(), 1U);
    EXPECT_TRUE(sent[0].body()["groupIdList"].empty());
    // Waits until the loading view's count is back to zero.
    ASSERT_TRUE(waitStill([&] { return delegate->loadingView->refCnt == 0; }));
    // At 0.29 s after loading ends nothing has been pushed; after 0.02 s more (0.31 in all) the
    // room is pushed. The delay therefore lies between those two times.
    app->harness.advance(0.29);
    EXPECT_EQ(listNavigation->viewControllers().size(), 1U);
    app->harness.advance(0.02);
    app->harness.finishTransitions();
    ASSERT_EQ(listNavigation->viewControllers().size(), 2U);
    auto room = std::dynamic_pointer_cast<ChatVC>(listNavigation->topViewController());
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->roomId.empty());
    EXPECT_TRUE(room->hidesBottomBarWhenPushed());
    // Starting a chat keeps the checks.
    EXPECT_EQ(*chart->selectCount, 1);
}

// A concurrent post that names the person behind it (ruID) is invited as the post itself.
TEST_F(OrgSelectionTest, AChatInvitesTheCheckedPostNotThePersonBehindIt) {
    auto chart = openChartAt({"개발본부", "품질팀"});
    const long row = rowNamed(*chart, "김민수");
    ASSERT_GE(row, 0);
    auto post =
        std::dynamic_pointer_cast<RP_DptUser_R>((*chart->currentList())[static_cast<std::size_t>(row)]);
    ASSERT_EQ(post->uID(), "minsu.kim.qa");
    // Even with a ruID set, chatterList must hold the row's own uID.
    post->setRuID("minsu.kim");
    longPressMenu(*chart, "김민수");
    chooseInMenu("대상 선택");
    ASSERT_TRUE(app->harness.tap(chart->createChatButton));
    const auto sent = channel->withKey("createRoom");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].body()["chatterList"], nlohmann::json::array({"minsu.kim.qa"}));
    ASSERT_TRUE(waitStill([&] { return delegate->loadingView->refCnt == 0; }));
}

TEST_F(OrgSelectionTest, OnATabletTheChatGoesToTheRightSideFromItsRoot) {
    // The app is restarted as a tablet. saved is taken again afterwards, so this test's TearDown
    // restores the tablet's factory.
    TearDown();
    start(ui::UserInterfaceIdiom::pad);
    saved = ScreenFactory::shared();
    auto pad = std::make_shared<PadMainVC>();
    pad->loadViewIfNeeded();
    // A second screen is pushed first, so a count of 2 afterwards shows the right side went back
    // to its root before ChatVC was pushed.
    pad->rightNVC->pushViewController(std::make_shared<ui::ViewController>(), false);
    ASSERT_EQ(pad->rightNVC->viewControllers().size(), 2U);
    auto chart = openChartAt({"개발본부", "플랫폼팀"});
    longPressMenu(*chart, "오서준");
    chooseInMenu("대상 선택");
    ASSERT_TRUE(app->harness.tap(chart->createChatButton));
    ASSERT_TRUE(waitForAnswer());
    // 0.31 s past the answer covers the delay seen in the phone test.
    app->harness.advance(0.31);
    app->harness.finishTransitions();
    ASSERT_EQ(pad->rightNVC->viewControllers().size(), 2U);
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatVC>(pad->rightNVC->topViewController()));
}

TEST_F(OrgSelectionTest, NoteComposerOpensInTheSheetWithTheCheckedMembersOnly) {
    auto chart = openChartAt({"개발본부", "플랫폼팀"});
    longPressMenu(*chart, "오서준");
    chooseInMenu("대상 선택");
    // Already in selecting mode, so a plain tap checks the row.
    tapRow(*chart, "서하은");
    ASSERT_EQ(*chart->selectCount, 2);
    ASSERT_TRUE(app->harness.tap(chart->sendNoteButton));
    app->harness.finishTransitions();
    // The composer is not presented directly; it is the content of a SheetPanelController.
    auto panel = std::dynamic_pointer_cast<SheetPanelController>(chart->presentedViewController());
    ASSERT_TRUE(panel);
    auto composer = std::dynamic_pointer_cast<SendNoteViewController>(panel->contentViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toMemberList.size(), 2U);
    EXPECT_EQ(composer->content, "");
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(panel->layout()));
    EXPECT_EQ(panel->surfaceView()->appearance().cornerRadius, 15);
    // The selection ended as the composer opened.
    EXPECT_EQ(*chart->selectCount, 0);
    EXPECT_TRUE(chart->selectActionView->isHidden());

    // Each case is a drag-end vertical velocity and whether the panel should then use the low
    // layout.
    struct Case {
        double velocity;
        bool low;
    };
    // 49 keeps CustomSheetPanelLayout, 50 switches to downSheetPanelLayout, and -200 brings the
    // custom layout back. The cases run in order on one panel, so each case starts from the layout
    // the previous one left.
    for (const Case& c : {Case{49, false}, Case{50, true}, Case{-200, false}}) {
        SCOPED_TRACE(c.velocity);
        panel->delegate()->panelDidEndDragging(*panel, {0, c.velocity});
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<downSheetPanelLayout>(panel->layout())), c.low);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<CustomSheetPanelLayout>(panel->layout())),
                  !c.low);
    }
    chart->dismissSheetPanel();
    app->harness.finishTransitions();
    EXPECT_FALSE(chart->presentedViewController());
    EXPECT_TRUE(logged("dismissSheetPanel"));
}

TEST_F(OrgSelectionTest, NoteComposerTakesTheCheckedDepartmentsAndMembers) {
    auto chart = openChartAt({"개발본부"});
    longPressMenu(*chart, "플랫폼팀");
    chooseInMenu("대상 선택");
    tapRow(*chart, "모바일팀");
    tapRow(*chart, "임태양");
    ASSERT_EQ(*chart->selectCount, 3);
    ASSERT_TRUE(app->harness.tap(chart->sendNoteButton));
    app->harness.finishTransitions();
    auto panel = std::dynamic_pointer_cast<SheetPanelController>(chart->presentedViewController());
    ASSERT_TRUE(panel);
    auto composer = std::dynamic_pointer_cast<SendNoteViewController>(panel->contentViewController());
    ASSERT_TRUE(composer);
    std::vector<std::int64_t> groups;
    for (const auto& group : composer->toGrpList)
        groups.push_back(group->gID());
    // Departments keep the order in which they were checked: 플랫폼팀 (21) from the menu, then 모바일팀
    // (22) by tap.
    EXPECT_EQ(groups, (std::vector<std::int64_t>{21, 22}));
    ASSERT_EQ(composer->toMemberList.size(), 1U);
    EXPECT_EQ(composer->toMemberList[0]->uNM(), "임태양");
    // The ids are joined with commas and no spaces. The names label lists departments before
    // members, separated by ", ".
    EXPECT_EQ(composer->getToGroupIds(), "21,22");
    EXPECT_EQ(composer->toNamesL->text(), "플랫폼팀, 모바일팀, 임태양");
}

TEST_F(OrgSelectionTest, AddingADepartmentToTheFavouritesSendsItsIdAndToastsTwice) {
    auto chart = openChartAt({});
    EXPECT_EQ(longPressMenu(*chart, "개발본부").size(), 2U);
    chooseInMenu("즐겨찾기 등록");
    ASSERT_TRUE(waitForAnswer());
    auto sent = channel->withKey("groupJoin");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].code, 0x03000017U);
    // The body carries the department id 20 as the string in "groups".
    EXPECT_EQ(sent[0].body(), (entity::Json{{"gID", 3}, {"gTY", 2}, {"groups", "20"}}));
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTHOTLISTADD")));
    // The toast is gone 3 s later, so the second toast below is a new one.
    app->harness.advance(3);
    EXPECT_FALSE(app->harness.findByText(localizedMessage("TOASTHOTLISTADD")));
    // Already there: the server answers "sv01", which reads the same.
    longPressMenu(*chart, "개발본부");
    chooseInMenu("즐겨찾기 등록");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTHOTLISTADD")));
    // Adding a favourite does not start a selection.
    EXPECT_FALSE(*chart->isSelected);
}

}  // namespace orgtest
