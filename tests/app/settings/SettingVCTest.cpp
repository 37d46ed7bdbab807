/*
 * Checks the settings tab: its nine-row table, the sort-order row's check boxes, the rows that
 * present other screens, the simple-password registration paths and both logout flows.
 * showSettings builds a fresh StartViewController, with the navigation bar hidden and the settings
 * screen second on its stack, and makes it the window's root, so each call replaces what the last
 * one showed. Rows are reached by index path in section 0. rowOf maps a cell kind to its index
 * through the screen's cellList, and tapRowOf scrolls the row into view before tapping. Requests
 * go through the shared test channel, and settleRequests lets answers be taken before keys are
 * checked.
 */
#include "profile/SettingVC.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/NavigationController.h"
#include "profile/bookmark/BookMarkViewController.h"
#include "profile/callhistory/CallHistoryViewController.h"
#include "profile/ipphone/IPPhoneViewController.h"
#include "profile/settings/NotiSetupTitleBar.h"
#include "profile/settings/NotiSetupViewController.h"
#include "profile/settings/SettingAlignmetlCell.h"
#include "profile/settings/SettingNormalCell.h"
#include "signin/lock/BioVC.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PinVC.h"
#include "tests/app/settings/SettingsTestSupport.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using settingstest::SettingsTest;

class SettingVCTest : public SettingsTest {
  protected:
    // The tab as the main screen holds it: the start navigation's second screen, the window's root.
    void showSettings() {
        screen = std::make_shared<SettingVC>();
        home = std::make_shared<ui::ViewController>();
        // A new start controller on each call lets a test show the tab several times, as the
        // sort-order loop does.
        delegate->rootVC = std::make_shared<StartViewController>();
        delegate->rootVC->setNavigationBarHidden(true);
        delegate->rootVC->setViewControllers({home, screen}, false);
        app->harness.show(delegate->rootVC);
        app->harness.settle();
    }
    std::shared_ptr<SettingNormalCell> normalRow(long row) const {
        // Null when the row is not a SettingNormalCell or its cell is not loaded, so callers
        // assert on the result.
        return std::dynamic_pointer_cast<SettingNormalCell>(
            screen->settingTableView->cellForRowAtIndexPath({0, row}));
    }
    std::shared_ptr<SettingAlignmetlCell> sortRow() const {
        return std::dynamic_pointer_cast<SettingAlignmetlCell>(
            screen->settingTableView->cellForRowAtIndexPath({0, 2}));
    }
    bool tapRow(long row) {
        auto cell = screen->settingTableView->cellForRowAtIndexPath({0, row});
        // No tap is attempted on a null cell; settle still runs either way.
        const bool tapped = cell && app->harness.tap(cell);
        app->harness.settle();
        return tapped;
    }
    static bool ticked(const ui::ImageView& box) {
        static const auto selected = AppFunc::loadBundleImage("checkbox_selected.png");
        // Compared by PNG bytes rather than by pointer, so any image with the selected picture's
        // pixels counts as ticked; a box with no image counts as unticked.
        return box.image() && box.image()->pngData() == selected->pngData();
    }
    // The row of a cell kind in the table.
    long rowOf(SettingVC::Cells cell) const {
        for (std::size_t i = 0; i < screen->cellList.size(); ++i)
            if (screen->cellList[i].first == cell)
                return static_cast<long>(i);
        // -1 when the kind is not in cellList.
        return -1;
    }
    // Taps a row, scrolled into view first.
    bool tapRowOf(SettingVC::Cells cell) {
        const long row = rowOf(cell);
        screen->settingTableView->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::middle,
                                                         false);
        app->harness.settle();
        return tapRow(row);
    }
    // Logout from the row; the application signs out after.
    void tapLogout() { ASSERT_TRUE(tapRowOf(SettingVC::Cells::logout)); }

    std::shared_ptr<SettingVC> screen;
    std::shared_ptr<ui::ViewController> home;
};

TEST_F(SettingVCTest, NineRowsWithTheirTextsAndOnlyVersionAndLoginIdShowAValue) {
    signIn();
    showSettings();
    EXPECT_EQ(screen->lblTitle->text(), localizedMessage("MENU_SETTINGS"));
    // Each of the nine rows is 88 high.
    ASSERT_EQ(screen->settingTableView->numberOfRowsInSection(0), 9);
    for (long row = 0; row < 9; ++row)
        EXPECT_EQ(screen->settingTableView->rectForRowAtIndexPath({0, row}).height(), 88) << row;
    struct Row {
        long row;
        const char* name;
        const char* title;
        const char* info;
        std::optional<std::string> value;
    };
    // Row 2 is left out here: it is the sort-order cell, a different class, checked after the
    // loop.
    const std::vector<Row> rows = {
        {0, "SettingVersion", "TEXTVERSIONTITLE", "TEXTVERSIONCONTENT", AppFunc::appVersion()},
        {1, "SettingLoginId", "TEXTUSERTITLE", "TEXTUSERCONTENT", std::string(locktest::kUser)},
        {3, "SettingEditSimpleLogin", "TEXTEDITSIMPLEPASSWORDTITLE", "TEXTEDITSIMPLEPASSWORDCONTENT",
         std::nullopt},
        {4, "SettingNotification", "TEXTAPPALARMTITLE", "TEXTAPPALARMCONTENT", std::nullopt},
        {5, "SettingIPPhone", "MENU_IPPHONE", "TEXTIPPHONESETTINGCONTENT", std::nullopt},
        {6, "SettingCallHistory", "TITLETEXTCALLHISTORY", "TEXTCALLHISTORYCONTENT", std::nullopt},
        {7, "SettingBookmark", "TITLETEXTBOOKMARK", "TEXTBOOKMARKCONTENT", std::nullopt},
        {8, "SettingLogout", "TEXTAPPLOGOUTTITLE", "TEXTAPPLOGOUTCONTENT", std::nullopt},
    };
    for (const auto& expected : rows) {
        screen->settingTableView->scrollToRowAtIndexPath({0, expected.row},
                                                         ui::TableViewScrollPosition::middle, false);
        app->harness.settle();
        auto cell = normalRow(expected.row);
        ASSERT_TRUE(cell) << expected.row;
        EXPECT_EQ(cell->cellName, expected.name);
        EXPECT_EQ(cell->lblCellTitle->text(), localizedMessage(expected.title));
        EXPECT_EQ(cell->lblInfo->text(), localizedMessage(expected.info));
        // lblContent shows only for the version and login id rows; every other row hides it.
        EXPECT_EQ(!cell->lblContent->isHidden(), expected.value.has_value()) << expected.name;
        if (expected.value) {
            EXPECT_EQ(cell->lblContent->text(), *expected.value);
        }
        EXPECT_TRUE(app->harness.findByText(localizedMessage(expected.title))) << expected.name;
    }
    // Back to the top, so row 2's cell is loaded again for sortRow.
    screen->settingTableView->setContentOffset({0, 0});
    app->harness.settle();
    ASSERT_TRUE(sortRow());
    EXPECT_EQ(sortRow()->lblCellTitle->text(), localizedMessage("TEXTUSERALIGNMENTTITLE"));
    EXPECT_EQ(sortRow()->lblName->text(), localizedMessage("TEXTPRIVATENAME"));
    EXPECT_EQ(sortRow()->lblPosition->text(), localizedMessage("TEXTPRIVATEPOSITION"));
}

TEST_F(SettingVCTest, AfterAResumedSessionTheLoginIdRowShowsTheIdSavedAtSignIn) {
    signIn();
    CommonFunc::saveUserId(locktest::kUser);
    // A restart resumes the session without the sign-in screen: nothing was typed.
    delegate->loginManager->setInputUserId(std::nullopt);
    showSettings();
    auto cell = normalRow(1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblContent->text(), locktest::kUser);
}

TEST_F(SettingVCTest, RawValuesOutsideTheCasesGiveNoCase) {
    // Raw values are not row positions: logout is raw 4 but sits at row 8, bookmark raw 8 at row
    // 7.
    EXPECT_EQ(SettingVC::cellsOf(4), SettingVC::Cells::logout);
    EXPECT_EQ(SettingVC::cellsOf(8), SettingVC::Cells::bookmark);
    // 9 and -1 both give an empty optional rather than a case.
    EXPECT_FALSE(SettingVC::cellsOf(9));
    EXPECT_FALSE(SettingVC::cellsOf(-1));
    EXPECT_EQ(SettingVC::cellTypeOf(1), SettingVC::CellType::alignment);
    EXPECT_FALSE(SettingVC::cellTypeOf(2));
}

TEST_F(SettingVCTest, EachWayInRowOpensItsScreenWhoseBackButtonReturns) {
    signIn();
    showSettings();
    struct Case {
        SettingVC::Cells cell;
        // Each case has a check for the presented screen's type and a getter for the button that
        // closes it; the IP phone screen closes through its title bar's menu button.
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> isScreen;
        std::function<std::shared_ptr<ui::Button>(const std::shared_ptr<ui::ViewController>&)> back;
        const char* picture;
    };
    const std::vector<Case> cases = {
        {SettingVC::Cells::notification,
         [](const auto& s) {
             return static_cast<bool>(std::dynamic_pointer_cast<NotiSetupViewController>(s));
         },
         [](const auto& s) {
             return std::dynamic_pointer_cast<NotiSetupViewController>(s)->titleBar->backButton;
         },
         "settings_way_notifications"},
        {SettingVC::Cells::ipPhone,
         [](const auto& s) { return static_cast<bool>(std::dynamic_pointer_cast<IPPhoneViewController>(s)); },
         [](const auto& s) {
             return std::dynamic_pointer_cast<IPPhoneViewController>(s)->titleBar->menuButton;
         },
         "settings_way_ipphone"},
        {SettingVC::Cells::callHistory,
         [](const auto& s) {
             return static_cast<bool>(std::dynamic_pointer_cast<CallHistoryViewController>(s));
         },
         [](const auto& s) { return std::dynamic_pointer_cast<CallHistoryViewController>(s)->backButton; },
         "settings_way_callhistory"},
        {SettingVC::Cells::bookmark,
         [](const auto& s) {
             return static_cast<bool>(std::dynamic_pointer_cast<BookMarkViewController>(s));
         },
         [](const auto& s) {
             return std::dynamic_pointer_cast<BookMarkViewController>(s)->titleBar->backButton;
         },
         "settings_way_bookmarks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_TRUE(tapRowOf(c.cell));
        app->harness.finishTransitions();
        auto shown = screen->presentedViewController();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(c.isScreen(shown));
        EXPECT_EQ(shown->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
        // Lets each screen's requests be answered, so the snapshot shows loaded content and the
        // keys are recorded for the check after the loop.
        settleRequests();
        ASSERT_TRUE(
            app->harness.snapshot()->writePng(uitest::screensFolder() / (std::string(c.picture) + ".png")));
        ASSERT_TRUE(app->harness.tap(c.back(shown)));
        app->harness.finishTransitions();
        // After the close button, the settings screen presents nothing, ready for the next case.
        EXPECT_FALSE(screen->presentedViewController());
    }
    // Each screen asked the server for what it shows.
    const auto keys = channel->keys();
    // Searched in the whole key list, so order and extra keys do not matter.
    for (const char* key : {"getCallForwarding", "callHistoryList", "MyBookmarkList"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

TEST_F(SettingVCTest, TheSortOrderRowShowsAndStoresTheOrder) {
    struct Case {
        // stored is written before the show, the ticks are what the row shows, and storedAfterShow
        // is what the store holds afterwards.
        std::optional<std::string> stored;
        bool nameTicked;
        bool positionTicked;
        std::optional<std::string> storedAfterShow;
    };
    const std::vector<Case> cases = {
        {std::nullopt, true, false, "NAME"},  // first show: "NAME" is stored
        {"", true, false, "NAME"},
        {"NAME", true, false, "NAME"},
        {"POSITION", false, true, "POSITION"},
        {"RANK", false, false, "RANK"},  // unknown: neither box, kept until a tap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // The first case runs on the test's fresh store, where nothing is stored.
        if (c.stored)
            CommonFunc::setData(*c.stored, "UserAlignment");
        showSettings();
        auto row = sortRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(ticked(*row->imgCheckBox1), c.nameTicked);
        EXPECT_EQ(ticked(*row->imgCheckBox2), c.positionTicked);
        EXPECT_EQ(CommonFunc::getData("UserAlignment"), c.storedAfterShow);
    }
    // A tap on the other box stores it and moves the tick; a tap on the ticked one changes nothing.
    auto row = sortRow();
    // "RANK" becomes "NAME" and the tick moves to the name box.
    ASSERT_TRUE(app->harness.tap(row->nameButton));
    EXPECT_EQ(CommonFunc::getData("UserAlignment"), "NAME");
    EXPECT_TRUE(ticked(*row->imgCheckBox1));
    EXPECT_FALSE(ticked(*row->imgCheckBox2));
    ASSERT_TRUE(app->harness.tap(row->positionButton));
    EXPECT_EQ(CommonFunc::getData("UserAlignment"), "POSITION");
    EXPECT_FALSE(ticked(*row->imgCheckBox1));
    EXPECT_TRUE(ticked(*row->imgCheckBox2));
    // Already ticked: the (deliberately different) images stay as they are.
    row->imgCheckBox2->setImage(nullptr);
    ASSERT_TRUE(app->harness.tap(row->positionButton));
    EXPECT_EQ(CommonFunc::getData("UserAlignment"), "POSITION");
    EXPECT_EQ(row->imgCheckBox2->image(), nullptr);
}

TEST_F(SettingVCTest, TheSimplePasswordRowOpensTheChooserAndEachMethodItsRegistration) {
    // Runs without signIn: opening the chooser and the registration screens needs no session.
    showSettings();
    ASSERT_TRUE(tapRow(3));
    app->harness.finishTransitions();
    auto select = std::dynamic_pointer_cast<LoginSelectVC>(screen->presentedViewController());
    ASSERT_TRUE(select);
    EXPECT_EQ(select->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    // Picking pattern leaves the settings screen itself presenting PatternVC, not the chooser.
    ASSERT_TRUE(app->harness.tap(select->patternChoice));
    app->harness.finishTransitions();
    auto pattern = std::dynamic_pointer_cast<PatternVC>(screen->presentedViewController());
    ASSERT_TRUE(pattern);
    // Opened from settings: with a back button, at step 0.
    EXPECT_TRUE(pattern->isBackButton);
    EXPECT_EQ(pattern->step, 0);
    screen->dismiss(false);
    app->harness.finishTransitions();

    // 0 opens PinVC and 2 opens BioVC; 3 and -1 present nothing.
    for (int method : {0, 2, 3, -1}) {
        SCOPED_TRACE(method);
        screen->openSimpleLoginRegistration(method);
        app->harness.finishTransitions();
        auto presented = screen->presentedViewController();
        if (method == 0) {
            auto pin = std::dynamic_pointer_cast<PinVC>(presented);
            ASSERT_TRUE(pin);
            EXPECT_TRUE(pin->isBackButton);
            EXPECT_EQ(pin->step, 0);
            EXPECT_EQ(pin->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
        } else if (method == 2) {
            auto bio = std::dynamic_pointer_cast<BioVC>(presented);
            ASSERT_TRUE(bio);
            EXPECT_EQ(bio->isBackButton, true);
            EXPECT_EQ(bio->step, 0);
        } else {
            EXPECT_FALSE(presented);
        }
        // Dismissed only when something was presented, so a method that opens nothing leaves no
        // dismissal behind.
        if (presented)
            screen->dismiss(false);
        app->harness.finishTransitions();
    }
}

TEST_F(SettingVCTest, ARegisteredPinShowsTheToastAndTheBackButtonShowsNone) {
    signIn();
    showSettings();
    screen->openSimpleLoginRegistration(0);
    app->harness.finishTransitions();
    auto pin = std::dynamic_pointer_cast<PinVC>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    // Closing before any digit returns to settings, and no toast shows.
    ASSERT_TRUE(app->harness.tap(pin->close));
    app->harness.finishTransitions();
    app->harness.advance(0.5);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")));

    screen->openSimpleLoginRegistration(0);
    app->harness.finishTransitions();
    pin = std::dynamic_pointer_cast<PinVC>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    // The same six digits twice; after the second, the PIN is stored and the toast shows.
    for (int i = 0; i < 2; ++i)
        for (char c : std::string("246802"))
            ASSERT_TRUE(app->harness.tap(pin->numbers[static_cast<std::size_t>(c - '0')]));
    ASSERT_TRUE(pumpUntil([&] { return toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")); }));
    EXPECT_EQ(CommonFunc::getPin(), "246802");
    // 2.5 seconds, then it fades.
    app->harness.advance(2.0);
    EXPECT_TRUE(toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")));
    app->harness.advance(1.5);
    EXPECT_FALSE(toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")));
}

TEST_F(SettingVCTest, LogoutWithoutATokenSendsOnlyLogoutAndTheServerEndsTheSession) {
    // Missing (the test's fresh store), then empty.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty token" : "no token");
        if (empty) {
            // An empty token is stored, then the app is made active before signing in, so the
            // logout below reads the empty value.
            CommonFunc::setData("", AppFunc::apnsPushKey);
            app->harness.application()->simulateBecomeActive();
            app->harness.settle();
        }
        signIn();
        channel->sent.clear();
        showSettings();
        tapLogout();
        // Gives the logout step time to run before the requests and events are read.
        app->harness.advance(0.3);
        // With no token or an empty one, only logout is sent, and its body is present but empty.
        EXPECT_EQ(channel->keys(), std::vector<std::string>{"logout"});
        ASSERT_TRUE(channel->sent.front().body);
        EXPECT_EQ(*channel->sent.front().body, "");
        // At once, without waiting for the answer, the application signs out (the sign-in screen
        // follows); nothing goes to the background.
        EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
        EXPECT_NE(app->harness.application()->applicationState(), ui::ApplicationState::background);
        EXPECT_FALSE(_App::shared().isBackground);
        // The server ended the session.
        settleRequests();
        // Resuming now gives something other than "svok": the logout ended the session at the
        // server.
        EXPECT_NE(resumeSession(), "svok");
        // Cleared so the second pass starts with no events.
        delegate->events.clear();
    }
}

TEST_F(SettingVCTest, WithoutLogoutTheServerStillResumesTheSession) {
    signIn();
    disconnect();
    // Without logout, a dropped connection resumes with "svok", so the refusal in the test above
    // comes from the logout itself.
    EXPECT_EQ(resumeSession(), "svok");
}

TEST_F(SettingVCTest, LogoutWithATokenClearsItFirstAndARefusalKeepsTheUserSignedIn) {
    signIn();
    CommonFunc::setData("0a1b2c3d", AppFunc::apnsPushKey);
    showSettings();

    // The next setUserMobileInfo request is answered with "sve0", which the screen treats as a
    // refusal.
    answerNext(setUserMobileInfoCode, "sve0");
    channel->sent.clear();
    tapLogout();
    ASSERT_TRUE(pumpUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(channel->keys(), std::vector<std::string>{"setUserMobileInfo"});
    auto body = nlohmann::json::parse(channel->sent.front().body.value_or("null"));
    // The token is cleared by sending deviceType "2" with an empty deviceToken.
    EXPECT_EQ(body, nlohmann::json({{"deviceType", "2"}, {"deviceToken", ""}}));
    EXPECT_NE(std::find(alertTexts().begin(), alertTexts().end(), localizedMessage("DIALOGTEXTLOGOUTFAILED")),
              alertTexts().end());
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    settleRequests();
    // After OK there is still only that one request: logout is never sent, settings stays on top
    // and the connection stays up.
    EXPECT_EQ(channel->keys(), std::vector<std::string>{"setUserMobileInfo"});
    EXPECT_EQ(delegate->rootVC->viewControllers().back(), screen);
    EXPECT_NE(app->harness.application()->applicationState(), ui::ApplicationState::background);
    EXPECT_TRUE(CommHandler::isTcpConnected());

    // Accepted: the token is cleared at the server, then the sign-out goes.
    channel->sent.clear();
    tapLogout();
    // Waits for two requests, because logout is sent only after the token clear is accepted.
    ASSERT_TRUE(pumpUntil([&] { return channel->sent.size() == 2; }));
    app->harness.advance(0.3);
    EXPECT_EQ(channel->keys(), (std::vector<std::string>{"setUserMobileInfo", "logout"}));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
}

}  // namespace
