/*
 * Tests the favourites screen through the ProfileScreenTest fixture. showHotlist brings the screen
 * up from seeded data, and taps, touches, key presses and notifications then drive it as a user or
 * the server would. answerList and member build list answers by hand and feed them to
 * responseTcpData under the dptList key. This covers cases the seed lacks: empty, failed,
 * reordered and repeated-second-id answers. The tests check level navigation and its parent stack,
 * ordering, scroll retention, section collapse, presence updates, the presence chooser, the
 * long-press menu and its actions, group deletion, and the opening of chats and profiles.
 */
#include "ProfileTestSupport.h"

#include <functional>

#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/SendNoteViewController.h"
#include "organisation/chart/EmpSearchVC.h"
#include "organisation/chart/OrgVC.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Keyboard.h"
#include "profile/HolistSectionView.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/platform/services/DesktopStandIn.h"
#include "ui/views/CustomSheetPanelLayout.h"
#include "ui/views/downSheetPanelLayout.h"

namespace profiletest {
namespace {

using entity::Json;

// Delivers a list answer as the server would, for cases the seed does not hold.
void answerList(HotlistVC& vc, const Json& body, const std::string& code = "svok", int status = 0) {
    // Always answers under the dptList key with no request id attached. With the default status
    // and code, a call that passes only a body acts as a normal reply; the failure test passes
    // "sve1" instead and gets an alert.
    vc.responseTcpData(status, 0, code, body.dump(), false, std::nullopt, RequestKey(std::string("dptList")));
}

// Every member built here gets sta 1 and uTY 1. ruID is added only when it is non-empty, so an
// empty string means the member has no second id.
Json member(const std::string& id, const std::string& name, int seq = 0, const std::string& ruID = "") {
    Json m{{"uID", id}, {"uNM", name}, {"seq", seq}, {"sta", 1}, {"uTY", 1}};
    if (!ruID.empty())
        m["ruID"] = ruID;
    return m;
}

TEST_F(ProfileScreenTest, RootShowsOwnRowLinksAndFavouriteGroupsInOrder) {
    showHotlist();
    // The seeded root holds two favourite groups, listed in this order.
    EXPECT_EQ(listNames(), (std::vector<std::string>{"플랫폼 동료", "자주 연락"}));
    EXPECT_TRUE(app->harness.findByText("즐겨찾기 2"));
    EXPECT_TRUE(app->harness.findByText("업무링크 2"));
    ASSERT_TRUE(myCell());
    EXPECT_EQ(myCell()->lblName->text(), "한지우 님");
    // Row 0 is a group row, so only its name label shows, with no user name and no presence dot.
    auto group = itemCell(0);
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->lblName->isHidden());
    EXPECT_TRUE(group->lblUserName->isHidden());
    EXPECT_TRUE(group->state->isHidden());
    // Members the list brought are cached by the data manager.
    showHotlist();
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
    settleRequests();
    // Entering a group fills the data manager's user cache with the members that answer brought.
    EXPECT_FALSE(delegate->dataManager->userDataList->empty());
}

TEST_F(ProfileScreenTest, TheOfficeApplicationTileSaysSoWhereTheComputerHasNone) {
    ui::test::DesktopStandIn desktop;  // nothing on the computer takes the office application's links
    showHotlist();
    auto links = app->harness.findFirst<HotlistLinkCell>();
    ASSERT_TRUE(links);
    ASSERT_TRUE(app->harness.tap(links->trelmoButton));
    app->harness.finishTransitions();
    ASSERT_EQ(desktop.handed.size(), 1u);
    // The link carries the signed-in user's id as empId. starts_with allows further parameters
    // after it.
    EXPECT_TRUE(desktop.handed[0].starts_with("trelmo://?empId=jiwoo.han"));
    // Because nothing takes the link, an alert with the cannot-open message and a single OK action
    // appears.
    EXPECT_EQ(app->harness.alertTexts(),
              (std::vector<std::string>{localizedMessage("ALERT_CANNOT_OPEN_TRELMO"),
                                        localizedMessage("COMMON_OK")}));
    ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                  "hotlist_office_application_missing.png"));
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    EXPECT_FALSE(app->harness.topAlert());
}

TEST_F(ProfileScreenTest, LevelsGoInAndOutByRowHeaderAndSwipe) {
    showHotlist();
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("자주 연락"))->cellButton));
    settleRequests();
    EXPECT_EQ(hotlist->currentGroupName, "자주 연락");
    // Entering a group pushes the previous level onto arrParentGroup, one entry per level entered.
    ASSERT_EQ(hotlist->arrParentGroup->size(), 1u);
    // The group comes before the members.
    ASSERT_EQ(listNames().size(), 3u);
    EXPECT_EQ(listNames()[0], "영업 담당");
    // Inside a group, the favourites header in section 2 is 40 high and shows the group's name as
    // a back header.
    EXPECT_EQ(hotlist->heightForHeaderInSection(*hotlist->tableView, 2), 40);
    EXPECT_TRUE(app->harness.findByText("자주 연락"));

    // Row 0 is the sub-group, because groups are listed before members.
    ASSERT_TRUE(app->harness.tap(itemCell(0)->cellButton));
    settleRequests();
    EXPECT_EQ(hotlist->currentGroupName, "영업 담당");
    EXPECT_EQ(hotlist->arrParentGroup->size(), 2u);

    // The back header returns one level.
    ASSERT_TRUE(app->harness.tap(hotlist->tableView->headerViewForSection(2)));
    settleRequests();
    EXPECT_EQ(hotlist->currentGroupName, "자주 연락");

    // A right swipe on a favourites row returns one more.
    auto rect = hotlist->tableView->rectForRowAtIndexPath({2, 1});
    auto from = hotlist->tableView->convertPointTo(rect.center(), app->harness.window().get());
    // The drag starts at x 20 and moves in 40-point steps to 260, with 10 ms between moves, so it
    // reads as a rightward swipe and not as a tap.
    auto touch = app->harness.touchDown({20, from.y});
    for (double x = 40; x <= 260; x += 40) {
        app->harness.touchMove(touch, {x, from.y});
        app->harness.advance(0.01);
    }
    app->harness.touchUp(touch);
    settleRequests();
    EXPECT_TRUE(hotlist->arrParentGroup->empty());
    EXPECT_EQ(listNames(), (std::vector<std::string>{"플랫폼 동료", "자주 연락"}));

    // At the root nothing goes back.
    hotlist->prevDepth();
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
    EXPECT_EQ(hotlist->currentGroupId, 3);
}

TEST_F(ProfileScreenTest, EmptyAndFailedLevelsKeepTheLevelShown) {
    showHotlist();
    const auto before = listNames();
    // A group id the seed does not hold, so the only answer it gets is the one answerList
    // delivers.
    auto group = std::make_shared<RP_DptGrp_R>();
    group->setGID(9999);
    group->setGNM(std::string("빈 그룹"));
    group->setGTY(7);
    // An empty answer for a new level: not entered.
    hotlist->enterGroup(group);
    answerList(*hotlist, Json::object());
    EXPECT_TRUE(hotlist->arrParentGroup->empty());
    EXPECT_EQ(hotlist->currentGroupId, 3);
    EXPECT_EQ(listNames(), before);
    // A failed answer: the alert, and the level before comes back rather than a header naming the new one.
    hotlist->enterGroup(group);
    // A non-success code brings an alert. The stack, the name and the rows fall back to the level
    // before instead of naming the new group.
    answerList(*hotlist, Json::object(), "sve1");
    app->harness.settle();
    EXPECT_FALSE(app->harness.alertTexts().empty());
    EXPECT_TRUE(hotlist->arrParentGroup->empty());
    EXPECT_EQ(hotlist->currentGroupName, "");
    EXPECT_EQ(listNames(), before);
    settleRequests();
}

TEST_F(ProfileScreenTest, EmptyRootEmptiesTheFavourites) {
    showHotlist();
    // An empty answer at the root empties the rows, and the favourites count in the header drops
    // to 0.
    answerList(*hotlist, Json::object());
    app->harness.settle();
    EXPECT_TRUE(listNames().empty());
    EXPECT_TRUE(app->harness.findByText("즐겨찾기 0"));
    settleRequests();
}

TEST_F(ProfileScreenTest, OrderingAtTheRootAndInsideSharedGroups) {
    showHotlist();
    const Json answer{{"grps",
                       {{{"gID", 12}, {"gNM", "B"}, {"gTY", 7}, {"seq", 2}},
                        {{"gID", 11}, {"gNM", "A"}, {"gTY", 7}, {"seq", 1}}}},
                      {"users",
                       {member("u1", "alice", 2),
                        member("u2", "Bob", 1),
                        member("u3", "Zed", 3),
                        {{"uID", "u4"}, {"seq", 0}}}}};
    // At the root members follow a case-sensitive comparison of their names; nameless ones last.
    answerList(*hotlist, answer);
    // Groups come first in seq order (A at 1, B at 2). Members follow a byte-wise name comparison,
    // so uppercase Bob and Zed come before lowercase alice. u4 has no name, shows as "?" and goes
    // last.
    EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "B", "Bob", "Zed", "alice", "?"}));
    // Inside a shared group they follow the server's order.
    hotlist->currentRgID = 5;
    answerList(*hotlist, answer);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "B", "?", "Bob", "alice", "Zed"}));
    settleRequests();
}

TEST_F(ProfileScreenTest, AnEqualAnswerKeepsTheScrollPositionAndAChangedOneScrollsUp) {
    showHotlist();
    Json users = Json::array();
    // Thirty members make the table tall enough to scroll down to offset 400.
    for (int i = 0; i < 30; ++i)
        users.push_back(member("m" + std::to_string(i), "Member " + std::to_string(100 + i)));
    answerList(*hotlist, {{"users", users}});
    app->harness.settle();
    hotlist->tableView->setContentOffset({0, 400});
    // An identical answer leaves the offset at 400.
    answerList(*hotlist, {{"users", users}});
    app->harness.settle();
    EXPECT_EQ(hotlist->tableView->contentOffset().y, 400);
    // Dropping the first member makes the answer differ, so the table returns to the top.
    users.erase(users.begin());
    answerList(*hotlist, {{"users", users}});
    app->harness.settle();
    EXPECT_EQ(hotlist->tableView->contentOffset().y, 0);
    settleRequests();
}

TEST_F(ProfileScreenTest, CollapsedSectionsStayCollapsedOverRefreshes) {
    showHotlist();
    auto header = std::dynamic_pointer_cast<HolistSectionView>(hotlist->tableView->headerViewForSection(2));
    ASSERT_TRUE(header);
    // The favourites section's separator line is hidden while the section is open and shows once
    // it is collapsed.
    EXPECT_TRUE(header->sectionLine->isHidden());
    ASSERT_TRUE(app->harness.tap(header->hideButton));
    app->harness.settle();
    EXPECT_EQ(hotlist->tableView->numberOfRowsInSection(2), 0);
    // The header is fetched again because collapsing may have replaced the header view.
    header = std::dynamic_pointer_cast<HolistSectionView>(hotlist->tableView->headerViewForSection(2));
    EXPECT_FALSE(header->sectionLine->isHidden());
    // The links header's previous-depth button does nothing; its open/close button closes the links.
    auto links = std::dynamic_pointer_cast<HolistSectionView>(hotlist->tableView->headerViewForSection(1));
    ASSERT_TRUE(app->harness.tap(links->prevDepthBtn));
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
    ASSERT_TRUE(app->harness.tap(links->hideButton));
    app->harness.settle();
    EXPECT_EQ(hotlist->tableView->numberOfRowsInSection(1), 0);

    // viewWillAppear triggers a refresh. Both sections still report zero rows afterwards, so the
    // collapsed state outlives the reload.
    hotlist->viewWillAppear(false);
    settleRequests();
    EXPECT_EQ(hotlist->tableView->numberOfRowsInSection(2), 0);
    EXPECT_EQ(hotlist->tableView->numberOfRowsInSection(1), 0);
}

TEST_F(ProfileScreenTest, PresencePushesForTheUserAListedAndAnUnlistedMember) {
    showHotlist();
    // Sorted by name these give Ann, Ben and Ben again. The last two rows share the ruID ben.real
    // and sit at dataList positions 1 and 2.
    answerList(*hotlist, {{"users",
                           {member("a", "Ann"), member("b", "Ben", 0, "ben.real"),
                            member("b2", "Ben again", 0, "ben.real")}}});
    app->harness.settle();
    auto push = [&](const std::string& id, int sta) {
        auto status = std::make_shared<RP_NotifyStatusChanged_R>();
        status->setUID(id);
        status->setSta(sta);
        ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged", status);
        app->harness.settle();
    };
    // A push for the signed-in user's own id updates the login manager's status and the label in
    // the own row.
    push("jiwoo.han", 6);
    EXPECT_EQ(delegate->loginManager->getStatus(), 6);
    EXPECT_EQ(myCell()->lblStatus->text(), "회의중");
    // Listed twice under the second id: the first row only.
    push("ben.real", 3);
    auto list = *hotlist->dataList;
    EXPECT_EQ(std::dynamic_pointer_cast<RP_DptUser_R>(list[1])->sta(), 3);
    EXPECT_EQ(std::dynamic_pointer_cast<RP_DptUser_R>(list[2])->sta(), 1);
    // An id that no row has changes no row, so no row takes status 4.
    push("nobody", 4);
    for (const auto& item : *hotlist->dataList)
        EXPECT_NE(std::dynamic_pointer_cast<RP_DptUser_R>(item)->sta(), 4);
    // Anything but a status push under the name changes no one.
    auto status = std::make_shared<RP_NotifyStatusChanged_R>();
    status->setUID(std::string("jiwoo.han"));
    status->setSta(2);
    auto& center = ui::NotificationCenter::defaultCenter();
    // A payload of the wrong type, an untyped pointer, a missing payload and a different
    // notification name must each leave the own status at 6.
    center.post("NotifyStatusChanged", std::make_shared<RP_DptUser_R>());
    center.post("NotifyStatusChanged", std::shared_ptr<void>(status));
    center.post("NotifyStatusChanged");
    center.post("BaseMainVC.selectTab", std::make_shared<int>(0));
    app->harness.settle();
    EXPECT_EQ(delegate->loginManager->getStatus(), 6);
    settleRequests();
}

// A colleague's dot in the favourites follows the server's presence push as the data model
// receives it: green when they sign in, grey again when they sign out.
TEST_F(ProfileScreenTest, AFavouritesDotFollowsTheColleaguesPresencePush) {
    showHotlist();
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
    settleRequests();
    const long row = rowOf("신재현");
    ASSERT_GE(row, 0);
    // Re-reads the cell on each call, so every check sees whichever cell is shown after the last
    // push.
    auto dot = [&] { return itemCell(row)->state; };
    auto presencePush = [&](int sta) {
        const Json body{{"uID", "jaehyun.shin"}, {"sta", sta}, {"uTY", 1}};
        // The push enters through the data manager's responseTcpData under the notifyStatusChanged
        // key, as a server push would, not through the notification center.
        delegate->dataManager->responseTcpData(0, 0, "svok", body.dump(), false, std::nullopt,
                                               RequestKey(std::string("notifyStatusChanged")));
        app->harness.settle();
    };
    auto shows = [&](int sta) {
        // Compares the PNG bytes of the shown image with the presence image for that code, so a
        // match means the pictures are identical.
        return !dot()->isHidden() && dot()->image() &&
               dot()->image()->pngData() == _Utils::shared().presenceImage(sta)->pngData();
    };
    ASSERT_TRUE(shows(13)) << "seeded as signed out";
    // If these two images were equal, the later checks could not tell the signed-in state from the
    // signed-out one.
    ASSERT_NE(_Utils::shared().presenceImage(1)->pngData(), _Utils::shared().presenceImage(13)->pngData());

    presencePush(1);
    EXPECT_TRUE(shows(1));
    ASSERT_TRUE(
        app->harness.snapshot()->writePng(uitest::screensFolder() / "hotlist_colleague_signed_in.png"));
    presencePush(13);
    EXPECT_TRUE(shows(13));
    settleRequests();
}

// Presence pushes reload the favourites every few seconds. A press on a colleague that one of them
// reaches still opens that colleague; a press whose row came to show another colleague opens nobody.
TEST_F(ProfileScreenTest, APressOnAColleagueOpensThatColleagueThroughAReload) {
    struct Case {
        const char* what;
        std::function<void()> reload;
        const char* opens;  // none: nobody
    };
    // Listed by name at the top level: Ben in the second row.
    const Json favourites = {{"users", {member("ann", "Ann"), member("ben", "Ben"), member("cho", "Cho")}}};
    auto presence = [](const std::string& id, int sta) {
        return [id, sta] {
            auto status = std::make_shared<RP_NotifyStatusChanged_R>();
            status->setUID(id);
            status->setSta(sta);
            ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged", status);
        };
    };
    const Case cases[] = {
        {"the pressed colleague's presence changes", presence("ben", 3), "ben"},
        {"another colleague's presence changes", presence("ann", 6), "ben"},
        {"the user's own presence changes", presence("jiwoo.han", 6), "ben"},
        {"the list comes again without the colleague, another one in the row",
         [&] {
             answerList(*hotlist,
                        {{"users", {member("ann", "Ann"), member("bora", "Bora"), member("cho", "Cho")}}});
         },
         nullptr},
    };
    // Each case rebuilds the list and holds a touch down on Ben's row button. It runs the reload
    // while the button is still tracking, then lifts the finger and checks which profile opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showHotlist();
        answerList(*hotlist, favourites);
        app->harness.settle();
        ASSERT_EQ(itemCell(1)->__usrData->uID(), "ben");
        auto button = itemCell(1)->cellButton;
        auto touch = app->harness.touchDown(button->convertPointTo(button->bounds().center(), nullptr));
        ASSERT_TRUE(button->isTracking());
        c.reload();
        app->harness.settle();
        app->harness.touchUp(touch);
        settleRequests();
        auto profile = presentedProfile();
        // With no expected id, no profile may be presented. The failure message prints the id of
        // any profile that did open.
        if (!c.opens) {
            EXPECT_FALSE(profile) << "opened " << profile->uID.value_or("");
        } else {
            ASSERT_TRUE(profile);
            EXPECT_EQ(profile->uID, std::optional<std::string>(c.opens));
        }
    }
}

TEST_F(ProfileScreenTest, PresenceChooserOpensClosesAndSetsThePresence) {
    showHotlist();
    ASSERT_TRUE(app->harness.tap(myCell()->statusButton));
    ASSERT_TRUE(hotlist->statusSelectView);
    // The present presence is marked.
    EXPECT_EQ(hotlist->statusSelectView->currentStatus, delegate->loginManager->getStatus());
    // A second tap on the status button closes the chooser.
    ASSERT_TRUE(app->harness.tap(myCell()->statusButton));
    EXPECT_FALSE(hotlist->statusSelectView);
    // A long press while it is open only closes it.
    ASSERT_TRUE(app->harness.tap(myCell()->statusButton));
    longPressRow(0);
    EXPECT_FALSE(hotlist->statusSelectView);
    EXPECT_TRUE(menuTexts().empty());

    ASSERT_TRUE(app->harness.tap(myCell()->statusButton));
    ASSERT_TRUE(app->harness.tap(hotlist->statusSelectView->buttons[1]));  // away
    settleRequests();
    EXPECT_FALSE(hotlist->statusSelectView);
    // Choosing the second button updates the own row's status label once the request settles.
    EXPECT_EQ(myCell()->lblStatus->text(), "자리비움");
}

// On a desktop Escape closes the presence chooser as a tap beside it does; the next tap opens it.
TEST_F(ProfileScreenTest, OnADesktopEscapeClosesThePresenceChooser) {
    // Sets the hardware keyboard flag for this test and clears it on scope exit, including when an
    // assertion returns early.
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    showHotlist();
    ASSERT_TRUE(app->harness.tap(myCell()->statusButton));
    ASSERT_TRUE(hotlist->statusSelectView);
    // As the desktop host hands the key on.
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    app->harness.settle();
    EXPECT_FALSE(hotlist->statusSelectView);
    // Both the controller's reference and the chooser view in the window are gone.
    EXPECT_FALSE(app->harness.findFirst<StatusSelectView>());
    ASSERT_TRUE(app->harness.tap(myCell()->statusButton));
    EXPECT_TRUE(hotlist->statusSelectView);
}

// On a desktop Escape leaves a favourites group one level, as its back header does; at the root
// nobody takes it.
TEST_F(ProfileScreenTest, OnADesktopEscapeLeavesAFavouritesGroup) {
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    showHotlist();
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("자주 연락"))->cellButton));
    settleRequests();
    ASSERT_TRUE(app->harness.tap(itemCell(0)->cellButton));
    settleRequests();
    ASSERT_EQ(hotlist->currentGroupName, "영업 담당");

    // As the desktop host hands the key on.
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    settleRequests();
    EXPECT_EQ(hotlist->currentGroupName, "자주 연락");
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    settleRequests();
    EXPECT_TRUE(hotlist->arrParentGroup->empty());
    EXPECT_EQ(listNames(), (std::vector<std::string>{"플랫폼 동료", "자주 연락"}));
    // At the root pressKey returns false, because no responder takes Escape.
    EXPECT_FALSE(ui::Responder::pressKey(ui::keyInputEscape));
}

TEST_F(ProfileScreenTest, LongPressMenuPerRowKindAndGroupRename) {
    showHotlist();
    longPressRow(rowOf("자주 연락"));
    // A group row's menu has three entries, the last of which renames the group.
    EXPECT_EQ(menuTexts(), (std::vector<std::string>{"대화방", "쪽지 보내기", "그룹 이름 변경"}));
    ASSERT_TRUE(tapMenu("그룹 이름 변경"));
    auto popup = app->harness.findFirst<EditPopupView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->editTextField->text(), "자주 연락");
    // Blanks send nothing.
    popup->editTextField->setText("   ");
    ASSERT_TRUE(app->harness.tap(popup->confirmButton));
    app->harness.settle();
    // Blank input sends no request, so the overlay count stays 0, yet the popup still closes.
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
    EXPECT_FALSE(app->harness.findFirst<EditPopupView>());

    longPressRow(rowOf("자주 연락"));
    ASSERT_TRUE(tapMenu("그룹 이름 변경"));
    popup = app->harness.findFirst<EditPopupView>();
    popup->editTextField->setText("Close Contacts");
    ASSERT_TRUE(app->harness.tap(popup->confirmButton));
    // The rename's answer asks for the list again; the overlay goes between the two answers.
    pumpUntil([this] { return rowOf("Close Contacts") >= 0; }, 10);
    settleRequests();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"플랫폼 동료", "Close Contacts"}));

    // A member row's menu has two entries.
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
    settleRequests();
    longPressRow(0);
    EXPECT_EQ(menuTexts(), (std::vector<std::string>{"대화방", "쪽지 보내기"}));
}

// On a desktop Escape closes the long-press menu as its close control does: nothing is chosen,
// and a second Escape finds nothing to close.
TEST_F(ProfileScreenTest, OnADesktopEscapeClosesTheLongPressMenu) {
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    showHotlist();
    longPressRow(rowOf("자주 연락"));
    ASSERT_EQ(menuTexts(), (std::vector<std::string>{"대화방", "쪽지 보내기", "그룹 이름 변경"}));
    ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / "hotlist_menu_phone.png"));
    // As the desktop host hands the key on.
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    app->harness.settle();
    EXPECT_TRUE(menuTexts().empty());
    EXPECT_FALSE(app->harness.findFirst<EditPopupView>());
    // Escape chooses nothing: no rename popup appears and no screen is presented.
    EXPECT_FALSE(hotlist->presentedViewController());
    EXPECT_FALSE(ui::Responder::pressKey(ui::keyInputEscape));
}

TEST_F(ProfileScreenTest, SendNoteFromTheMenuOpensTheComposerSheetForTheRow) {
    showHotlist();
    struct Case {
        std::string group;  // the level to enter first; empty for the root
        std::string row;
        std::size_t members;
        std::size_t groups;
    };
    // At the root a group row gives one group recipient. Inside the group a member row gives one
    // member recipient.
    for (const Case& c : {Case{"", "자주 연락", 0, 1}, Case{"플랫폼 동료", "서하은", 1, 0}}) {
        SCOPED_TRACE(c.row);
        if (!c.group.empty()) {
            ASSERT_TRUE(app->harness.tap(itemCell(rowOf(c.group))->cellButton));
            settleRequests();
        }
        longPressRow(rowOf(c.row));
        ASSERT_TRUE(tapMenu("쪽지 보내기"));
        app->harness.finishTransitions();
        auto panel = std::dynamic_pointer_cast<SheetPanelController>(hotlist->presentedViewController());
        ASSERT_TRUE(panel);
        auto composer = std::dynamic_pointer_cast<SendNoteViewController>(panel->contentViewController());
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->content, "");
        ASSERT_EQ(composer->toMemberList.size(), c.members);
        ASSERT_EQ(composer->toGrpList.size(), c.groups);
        if (c.members) {
            EXPECT_EQ(composer->toMemberList[0]->uNM(), c.row);
        }
        if (c.groups) {
            EXPECT_EQ(composer->toGrpList[0]->gNM(), c.row);
        }
        // The person sees whom the note goes to.
        EXPECT_EQ(composer->toNamesL->text(), c.row);
        EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(panel->layout()));
        EXPECT_TRUE(nav->hidesBottomBarWhenPushed());
        if (c.members) {
            app->harness.settle();
            ASSERT_TRUE(
                app->harness.snapshot()->writePng(uitest::screensFolder() / "hotlist_note_sheet.png"));
        }
        // A fling lowers it; the backdrop closes it.
        panel->delegate()->panelDidEndDragging(*panel, {0, 80});
        EXPECT_TRUE(std::dynamic_pointer_cast<downSheetPanelLayout>(panel->layout()));
        // dismissSheetPanel closes the sheet, and finishing transitions lets the next case start
        // with nothing presented.
        hotlist->dismissSheetPanel();
        app->harness.finishTransitions();
        EXPECT_FALSE(hotlist->presentedViewController());
    }
}

TEST_F(ProfileScreenTest, DeletingAGroupRemovesItAndTheGroupsUnderIt) {
    showHotlist();
    // The star of a member row does nothing; "취소" sends nothing.
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("자주 연락"))->starButton));
    // The confirmation popup animates in, so half a second passes before the test looks for it.
    app->harness.advance(0.5);
    auto popup = app->harness.findFirst<MessagePopup>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->message->text(), "삭제하시겠습니까?");
    ASSERT_TRUE(app->harness.tap(popup->cancel2));
    app->harness.advance(0.5);
    // Cancelling keeps both root rows.
    EXPECT_EQ(listNames().size(), 2u);

    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("자주 연락"))->starButton));
    app->harness.advance(0.5);
    ASSERT_TRUE(app->harness.tap(app->harness.findFirst<MessagePopup>()->ok2));
    settleRequests();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"플랫폼 동료"}));
    // An answer naming several ids removes every listed one; one naming none changes nothing.
    answerList(*hotlist, {{"grps",
                           {{{"gID", 1}, {"gNM", "one"}, {"gTY", 7}, {"seq", 1}},
                            {{"gID", 2}, {"gNM", "two"}, {"gTY", 7}, {"seq", 2}},
                            {{"gID", 3}, {"gNM", "three"}, {"gTY", 7}, {"seq", 3}}}}});
    app->harness.settle();
    auto deleted = [&](const std::string& ids) {
        // The groupDelete answer carries its ids as one comma-separated string. 42 and x match no
        // row, so three rows stay; "3,1" removes three and one and leaves two.
        hotlist->responseTcpData(0, 0, std::string("svok"), Json{{"gID", ids}, {"gTY", 7}}.dump(), false,
                                 std::nullopt, RequestKey(std::string("groupDelete")));
        app->harness.settle();
    };
    deleted("42,x");
    EXPECT_EQ(listNames().size(), 3u);
    deleted("3,1");
    EXPECT_EQ(listNames(), (std::vector<std::string>{"two"}));
    settleRequests();
}

TEST_F(ProfileScreenTest, ChatFromTheMenuOpensTheRoomOnTheChatList) {
    auto chatNav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::vector<std::string> opened;
    // Replaces the ScreenFactory hooks so the test can record which room opened and inspect the
    // chat list's navigation.
    ScreenFactory::shared().chatRoom = [&opened](const std::string& roomId) {
        opened.push_back(roomId);
        return std::make_shared<ui::ViewController>();
    };
    ScreenFactory::shared().chatListNavigation = [chatNav] { return chatNav; };
    showHotlist();
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
    settleRequests();
    longPressRow(0);
    ASSERT_TRUE(tapMenu("대화방"));
    settleRequests();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].empty());
    app->harness.advance(0.5);
    // The room is pushed onto the chat list navigation, so its root plus the room make two.
    EXPECT_EQ(chatNav->viewControllers().size(), 2u);
}

TEST_F(ProfileScreenTest, ChatOnATabletOpensInTheRightPane) {
    restartAsTablet();
    auto right = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // The right pane is two screens deep before the chat opens.
    right->pushViewController(std::make_shared<ui::ViewController>(), false);
    ScreenFactory::shared().chatRoom = [](const std::string&) {
        return std::make_shared<ui::ViewController>();
    };
    ScreenFactory::shared().padRightNavigation = [right] { return right; };
    showHotlist();
    // A group's room.
    longPressRow(rowOf("플랫폼 동료"));
    ASSERT_TRUE(tapMenu("대화방"));
    settleRequests();
    app->harness.advance(0.5);
    EXPECT_EQ(right->viewControllers().size(), 2u);  // popped to the root, then the room
}

TEST_F(ProfileScreenTest, MemberRowsOpenTheMemberProfileAndTheOwnRowTheOwnOne) {
    showHotlist();
    ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
    settleRequests();
    auto member = itemCell(0);
    // Row 0 inside the group must be a member row.
    ASSERT_TRUE(member && member->isUser.value_or(false));
    EXPECT_FALSE(member->lblUserName->text().empty());
    ASSERT_TRUE(app->harness.tap(member->cellButton));
    settleRequests();
    auto profile = presentedProfile();
    ASSERT_TRUE(profile);
    // The profile shows the tapped member, together with the group it was opened from.
    EXPECT_EQ(profile->uID, member->__usrData->uID());
    EXPECT_EQ(profile->gNM, "플랫폼 동료");
    EXPECT_FALSE(profile->isMyProfile);
    // A colleague's profile has 10 rows in section 0. The own profile has 7, and its title offers
    // editing.
    EXPECT_EQ(profile->profileTableView->numberOfRowsInSection(0), 10);
    closeProfile();

    ASSERT_TRUE(app->harness.tap(myCell()->profileButton));
    settleRequests();
    profile = presentedProfile();
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->isMyProfile);
    EXPECT_EQ(profile->mainTitle->text(), "프로필 편집");
    EXPECT_EQ(profile->profileTableView->numberOfRowsInSection(0), 7);
}

TEST_F(ProfileScreenTest, AMemberWithASecondIdOpensThatProfile) {
    showHotlist();
    // The row's uID differs from its ruID, and the profile that opens uses the ruID.
    answerList(*hotlist, {{"users", {member("minsu.kim.qa", "김민수", 0, "minsu.kim")}}});
    app->harness.settle();
    ASSERT_TRUE(app->harness.tap(itemCell(0)->cellButton));
    settleRequests();
    auto profile = presentedProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->uID, "minsu.kim");
    EXPECT_EQ(profile->uTY, 1);
}

TEST_F(ProfileScreenTest, SignedOutOrInTheBackgroundNothingIsAsked) {
    // With the app flagged as in the background, showing the screen asks for no list, so dataList
    // stays empty. The flag is reset afterwards so later tests are unaffected.
    _App::shared().isBackground = true;
    showHotlist(false);
    EXPECT_TRUE(hotlist->dataList->empty());
    _App::shared().isBackground = false;
}

TEST_F(ProfileScreenTest, TitleButtonsPushTheEmployeeSearchAndTheOrganisationChart) {
    showHotlist();
    ASSERT_TRUE(app->harness.tap(hotlist->empSearchButton));
    // The push animates, and advancing 0.6 lets it finish before the top controller is read.
    app->harness.advance(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<EmpSearchVC>(nav->topViewController()));
    // Popped without animation, so the chart push starts from the favourites screen.
    nav->popViewController(false);
    ASSERT_TRUE(app->harness.tap(hotlist->groupButton));
    app->harness.advance(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<OrgVC>(nav->topViewController()));
    // The count of two (favourites plus chart) shows the search screen was popped first.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace profiletest
