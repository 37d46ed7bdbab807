/*
 * Drives the profile screen against the server: which rows offer which buttons, the own profile's
 * limits, round trips of the personal notice and the memo, dialling, and opening a chat or a note
 * sheet. It also covers the failure cases. open presents a ProfileVC over a plain screen in a
 * fresh navigation controller and waits for its detail or an alert. row and head scroll the table
 * so that the wanted cell exists before it is read. Tests that change how chat screens are made
 * set ScreenFactory entries, which the base fixture restores in TearDown.
 */
#include "ProfileTestSupport.h"

#include "entity/models/MemberDetailModels.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/SendNoteViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/uikit/Application.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/platform/services/DesktopStandIn.h"
#include "ui/views/CustomSheetPanelLayout.h"
#include "ui/views/downSheetPanelLayout.h"

namespace profiletest {
namespace {

class ProfileVCTest : public ProfileScreenTest {
  protected:
    // The profile presented over a plain screen, as the lists open it, with its detail loaded.
    std::shared_ptr<ProfileVC> open(const std::string& id, std::int32_t type = 1, bool own = false) {
        // A fresh host and navigation controller on each call, replacing the fixture's nav, which
        // later checks read.
        auto host = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(host);
        app->harness.show(nav);
        auto profile = std::make_shared<ProfileVC>();
        profile->uID = id;
        profile->uTY = type;
        profile->isMyProfile = own;
        profile->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(profile, true);
        settleRequests();
        // Waiting for an alert as well lets an id the server does not know return without running
        // out the ten seconds.
        pumpUntil([&] { return profile->userDetail || !app->harness.alertTexts().empty(); }, 10);
        settleRequests();
        return profile;
    }
    std::shared_ptr<ProfileSubCell> row(const ProfileVC& profile, long index) {
        // Scrolled to the middle first so the row is in view and its cell can be fetched; the cast
        // gives null for any other cell type.
        profile.profileTableView->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::middle,
                                                         false);
        app->harness.settle();
        return std::dynamic_pointer_cast<ProfileSubCell>(
            profile.profileTableView->cellForRowAtIndexPath({0, index}));
    }
    std::shared_ptr<ProfileMainCell> head(const ProfileVC& profile) {
        // The top offset brings row 0, the header cell, back into view.
        profile.profileTableView->setContentOffset({0, 0});
        app->harness.settle();
        return std::dynamic_pointer_cast<ProfileMainCell>(
            profile.profileTableView->cellForRowAtIndexPath({0, 0}));
    }
    // Types the text into the open edit popup and confirms it.
    void confirmPopup(const std::string& text) {
        // Half a second lets the popup appear before it is looked for.
        app->harness.advance(0.5);
        auto popup = app->harness.findFirst<EditPopupView>();
        ASSERT_TRUE(popup);
        popup->editTextField->setText(text);
        ASSERT_TRUE(app->harness.tap(popup->confirmButton));
        settleRequests();
    }
};

TEST_F(ProfileVCTest, MemberRowsOfferTheirActions) {
    auto profile = open("minsu.kim");
    // A member's profile has ten rows: the header, then the nine detail rows checked below.
    ASSERT_EQ(profile->profileTableView->numberOfRowsInSection(0), 10);
    EXPECT_EQ(head(*profile)->lblName->text(), "김민수");
    EXPECT_TRUE(head(*profile)->loginPlatformView->isHidden());
    struct Case {
        long row;
        bool first;
        bool second;
    };
    // Each case states whether the first and second buttons are enabled; row 5 is the only checked
    // row with both. The first button's image must show exactly when that button is enabled.
    for (const Case& c :
         {Case{1, false, false}, Case{3, false, false}, Case{4, false, true}, Case{5, true, true},
          Case{6, false, true}, Case{7, false, true}, Case{8, false, true}, Case{9, false, true}}) {
        auto cell = row(*profile, c.row);
        ASSERT_TRUE(cell) << c.row;
        EXPECT_EQ(cell->btn1->isEnabled(), c.first) << c.row;
        EXPECT_EQ(cell->btn1_Image->isHidden(), !c.first) << c.row;
        EXPECT_EQ(cell->btn2->isEnabled(), c.second) << c.row;
    }
    EXPECT_EQ(row(*profile, 5)->lblContent->text(), "010-2009-1010");
    EXPECT_EQ(row(*profile, 3)->lblContent->text(), "1010");  // the extension
    EXPECT_EQ(row(*profile, 4)->lblContent->text(), "02-555-1010");
    // No memo yet: an empty value and the memo button.
    EXPECT_EQ(row(*profile, 7)->lblContent->text(), "");
}

TEST_F(ProfileVCTest, AReusedRowKeepsNoActionOfTheRowBefore) {
    auto profile = open("minsu.kim");
    // A fresh cell is given row 5 and then row 9, as a table reuses a cell. The second setCellData
    // must clear row 5's first action and image and leave only row 9's chat action.
    auto cell = std::make_shared<ProfileSubCell>();
    cell->userInfo = profile->userDetail;
    cell->indexPath = ui::IndexPath{0, 5};
    cell->setCellData();
    EXPECT_TRUE(cell->btn1->isEnabled());
    cell->indexPath = ui::IndexPath{0, 9};
    cell->setCellData();
    EXPECT_FALSE(cell->btn1->isEnabled());
    EXPECT_TRUE(cell->btn1_Image->isHidden());
    EXPECT_TRUE(cell->btn2->isEnabled());
    EXPECT_EQ(cell->action1, nullptr);
    EXPECT_EQ(cell->action2, &ProfileSubCellDelegate::createChat);
}

TEST_F(ProfileVCTest, TheOwnProfileIsReadOnlyButForTheNotice) {
    // Opened as anyone's profile, the signed-in user's id is the own profile.
    auto profile = open("jiwoo.han", 1, false);
    EXPECT_TRUE(profile->isMyProfile);
    EXPECT_EQ(profile->mainTitle->text(), "프로필 편집");
    // Seven rows, three fewer than a member's, and rows 1 to 6 have neither button enabled.
    ASSERT_EQ(profile->profileTableView->numberOfRowsInSection(0), 7);
    for (long r = 1; r <= 6; ++r) {
        auto cell = row(*profile, r);
        EXPECT_FALSE(cell->btn1->isEnabled()) << r;
        EXPECT_FALSE(cell->btn2->isEnabled()) << r;
    }
    auto top = head(*profile);
    EXPECT_FALSE(top->loginPlatformView->isHidden());
    // With no notice set, the header shows the placeholder text.
    EXPECT_EQ(top->lblNotice->text(), "개인공지를 입력하세요.");
}

TEST_F(ProfileVCTest, NoticeRoundTripKeepsPercentAndPlus) {
    auto profile = open("jiwoo.han", 1, true);
    ASSERT_TRUE(app->harness.tap(head(*profile)->editNoticeButton));
    // '%' and '+' are characters that URL and form encoding treat specially. The text must come
    // back unchanged on screen, in the login manager and in the detail.
    confirmPopup("회의 100% + 외근");
    app->harness.settle();
    // The save must raise no alert.
    EXPECT_TRUE(app->harness.alertTexts().empty());
    EXPECT_EQ(head(*profile)->lblNotice->text(), "회의 100% + 외근");
    EXPECT_EQ(delegate->loginManager->getPersonalNotice(), "회의 100% + 외근");
    // Seen by a colleague the same way.
    EXPECT_EQ(profile->userDetail->personalNotiInfo(), "회의 100% + 외근");
}

// The notice set on the own profile stays under the name in the favourites after signing out and
// in again, as on the own profile.
TEST_F(ProfileVCTest, TheOwnNoticeStaysInTheFavouritesAfterSigningOutAndIn) {
    auto profile = open("jiwoo.han", 1, true);
    ASSERT_TRUE(app->harness.tap(head(*profile)->editNoticeButton));
    confirmPopup("notice one");
    app->harness.settle();
    ASSERT_EQ(head(*profile)->lblNotice->text(), "notice one");

    // Disconnected before logout and signIn, so the favourites list below is loaded by a new
    // session.
    disconnect();
    delegate->loginManager->logout();
    signIn();
    showHotlist();
    ASSERT_TRUE(myCell());
    EXPECT_EQ(myCell()->lblNotice->text(), "notice one");
}

TEST_F(ProfileVCTest, MemoRoundTripIsKeptPerViewer) {
    auto profile = open("minsu.kim");
    // Row 7 is the memo row, and its second button opens the memo editor.
    ASSERT_TRUE(app->harness.tap(row(*profile, 7)->btn2));
    confirmPopup("50% + 할인");
    app->harness.settle();
    EXPECT_EQ(row(*profile, 7)->lblContent->text(), "50% + 할인");
    // Opened again, the server's memo comes back and fills the editor.
    profile->onClickBack();
    app->harness.advance(1);
    profile = open("minsu.kim");
    // The memo shown after reopening must match the saved text.
    EXPECT_EQ(row(*profile, 7)->lblContent->text(), "50% + 할인");
    ASSERT_TRUE(app->harness.tap(row(*profile, 7)->btn2));
    app->harness.advance(0.5);
    auto popup = app->harness.findFirst<EditPopupView>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->editTextField->text(), "50% + 할인");
    // An empty memo is sent as well.
    confirmPopup("");
    EXPECT_EQ(row(*profile, 7)->lblContent->text(), "");
}

TEST_F(ProfileVCTest, OnlyPhoneNumbersAreDialled) {
    // Missing or blank values, and texts with letters, '@', '/' or '%', are not diallable. Digits
    // with spaces, '+', '-', parentheses, '#' and '*' are.
    for (const auto& [number, dials] :
         std::vector<std::pair<std::optional<std::string>, bool>>{{std::nullopt, false},
                                                                  {"   ", false},
                                                                  {"010-2009-1010", true},
                                                                  {"+82 (2) 555-1010 #12*", true},
                                                                  {"1010@example.com", false},
                                                                  {"010/1234", false},
                                                                  {"12345%0A", false}})
        EXPECT_EQ(ProfileVC::isDiallable(number), dials) << number.value_or("none");

    std::vector<std::string> dialled;
    // The tel handler records each URL instead of dialling, so the test sees exactly what would be
    // called.
    app->harness.application()->registerURLHandler("tel", [&dialled](const std::string& url) {
        dialled.push_back(url);
        return true;
    });
    auto profile = open("minsu.kim");
    ASSERT_TRUE(app->harness.tap(row(*profile, 5)->btn1));
    app->harness.settle();
    EXPECT_EQ(dialled, (std::vector<std::string>{"tel://010-2009-1010"}));
    // The loaded detail now has a blank mobile number. The same tap must dial nothing, so the
    // recorded count stays at one.
    profile->userDetail->setMob1(std::string("   "));
    ASSERT_TRUE(app->harness.tap(row(*profile, 5)->btn1));
    app->harness.settle();
    EXPECT_EQ(dialled.size(), 1u);
}

TEST_F(ProfileVCTest, ACallNoApplicationOnTheComputerTakesIsToldInThePersonsLanguage) {
    ui::test::DesktopStandIn desktop;  // a desktop without a dialler
    // The Reset guard below puts the locale back when the test ends, even after a failed ASSERT
    // returns early.
    ui::Locale::setCurrent("ko_KR");
    struct Reset {
        ~Reset() { ui::Locale::setCurrent(std::nullopt); }
    } reset;
    auto profile = open("minsu.kim");
    struct Case {
        long row;  // 회사 전화 calls with its second button, 휴대폰 with its first
        bool first;
        std::string number;
    };
    for (const Case& c : {Case{4, false, "02-555-1010"}, Case{5, true, "010-2009-1010"}}) {
        SCOPED_TRACE(c.number);
        auto cell = row(*profile, c.row);
        ASSERT_TRUE(app->harness.tap(c.first ? cell->btn1 : cell->btn2));
        app->harness.finishTransitions();
        EXPECT_EQ(app->harness.alertTexts(),
                  (std::vector<std::string>{
                      "이 컴퓨터에는 " + c.number + " 번호로 전화를 걸 수 있는 응용 프로그램이 없습니다.",
                      "확인"}));
        if (c.first) {
            // Only the mobile case is saved as a screenshot.
            ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                          "profile_call_no_application.png"));
        }
        // The alert must be closed before the next case taps.
        ASSERT_TRUE(app->harness.tapAlertAction("확인"));
        EXPECT_FALSE(app->harness.topAlert());
    }
    EXPECT_EQ(desktop.handed, (std::vector<std::string>{"tel://02-555-1010", "tel://010-2009-1010"}));
}

TEST_F(ProfileVCTest, AFailedDetailLeavesTheTableEmptyWithAnAlert) {
    auto profile = open("nobody.here");
    // An unknown id brings no detail: the table has no rows and an alert is shown.
    EXPECT_EQ(profile->profileTableView->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(app->harness.alertTexts().empty());
}

TEST_F(ProfileVCTest, AChatFromTheProfileOpensTheRoomAndClosesTheProfile) {
    auto chatNav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // The room factory returns a plain screen, and the chat list navigation is the test's own, so
    // the pushed room can be counted.
    ScreenFactory::shared().chatRoom = [](const std::string&) {
        return std::make_shared<ui::ViewController>();
    };
    ScreenFactory::shared().chatListNavigation = [chatNav] { return chatNav; };
    auto profile = open("minsu.kim");
    ASSERT_TRUE(app->harness.tap(row(*profile, 9)->btn2));
    settleRequests();
    app->harness.advance(0.5);
    // The list's root plus the pushed room.
    EXPECT_EQ(chatNav->viewControllers().size(), 2u);
    EXPECT_FALSE(nav->presentedViewController());
    // Zero means each show of the loading view during the chat request was matched by a hide.
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

TEST_F(ProfileVCTest, OnTheOlderScreensAChatOpensTheOlderRoomWhereTheProfileWas) {
    // The older screens have no chat list to push on.
    ScreenFactory::shared().chatListNavigation = [] { return std::shared_ptr<ui::NavigationController>(); };
    std::optional<std::string> opened;
    auto room = std::make_shared<ui::ViewController>();
    // Records the created room's id and returns the test's room, which must then be presented
    // where the profile was.
    ScreenFactory::shared().olderChatRoom = [&opened, room](const RP_CreateChatRoom_R& created) {
        opened = created.roomId();
        return room;
    };
    auto profile = open("minsu.kim");
    ASSERT_TRUE(app->harness.tap(row(*profile, 9)->btn2));
    settleRequests();
    app->harness.advance(0.5);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->empty());
    // The profile has left nav, and the older room stands in its place.
    EXPECT_EQ(nav->presentedViewController(), room);
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

TEST_F(ProfileVCTest, NewMessageOpensTheNoteSheetForTheMemberAndADragMovesIt) {
    auto host = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(host);
    app->harness.show(nav);
    // Built by hand rather than through open, so that userData carries this member object, which
    // the composer must receive.
    auto profile = std::make_shared<ProfileVC>();
    auto member = std::make_shared<RP_DptUser_R>();
    member->setUID(std::string("minsu.kim"));
    member->setUNM(std::string("김민수"));
    member->setUTY(1);
    profile->userData = member;
    profile->uID = "minsu.kim";
    profile->uTY = 1;
    profile->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    host->present(profile, true);
    pumpUntil([&] { return profile->userDetail != nullptr; }, 10);
    settleRequests();
    ASSERT_TRUE(profile->userDetail);

    // Row 8's second button opens the note composer in a sheet.
    ASSERT_TRUE(app->harness.tap(row(*profile, 8)->btn2));
    app->harness.finishTransitions();
    auto panel = std::dynamic_pointer_cast<SheetPanelController>(profile->presentedViewController());
    ASSERT_TRUE(panel);
    auto composer = std::dynamic_pointer_cast<SendNoteViewController>(panel->contentViewController());
    ASSERT_TRUE(composer);
    ASSERT_EQ(composer->toMemberList.size(), 1u);
    // The same pointer that was set as userData.
    EXPECT_EQ(composer->toMemberList[0], member);
    EXPECT_TRUE(composer->isReply);
    EXPECT_EQ(composer->toNamesL->text(), "김민수");
    // Recipient ids are written as the id and the type joined by '|'.
    EXPECT_EQ(composer->getToMemberIds(), "minsu.kim|1");
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSheetPanelLayout>(panel->layout()));
    EXPECT_EQ(panel->surfaceView()->appearance().cornerRadius, 15);
    EXPECT_EQ(panel->contentMode(), SheetPanelController::ContentMode::fitToBounds);
    app->harness.settle();
    ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / "profile_note_sheet.png"));

    // A fast downward fling lowers the sheet; a slower drag brings it back up.
    struct Case {
        double velocity;
        bool low;
    };
    // Velocity 50 lowers the sheet and 49.9 does not, so the limit is 50 inclusive. Velocity 300
    // lowers it, and -300, an upward drag, raises it.
    for (const Case& c : {Case{50, true}, Case{49.9, false}, Case{300, true}, Case{-300, false}}) {
        SCOPED_TRACE(c.velocity);
        panel->delegate()->panelDidEndDragging(*panel, {0, c.velocity});
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<downSheetPanelLayout>(panel->layout())), c.low);
    }
    // A tap on the backdrop closes the sheet and leaves the profile.
    panel->delegate()->panelDidEndDragging(*panel, {0, 0});
    // A drag at rest brings the sheet up again before the backdrop is tapped.
    app->harness.finishTransitions();
    ASSERT_TRUE(app->harness.tap(ui::Point{20, 40}));
    app->harness.finishTransitions();
    EXPECT_FALSE(profile->presentedViewController());
    // Only the sheet closed; the profile is still presented from nav.
    EXPECT_EQ(nav->presentedViewController(), profile);
}

}  // namespace
}  // namespace profiletest
