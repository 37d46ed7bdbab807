/*
 * Drives the settings (setup) screen through the test app harness: the four placed rows and their
 * texts, the lock-type sheet, the registration screen each lock code opens, logout, the chat-mode
 * row and the notifications switch. The recording channel from SettingsTest tells which request
 * keys and JSON bodies went out. answerNext makes the server give one chosen result code to the
 * next request of a command code, so refusals can be tested. Every helper works on `screen`, so
 * showSetup must run before placeRow, sheetTexts or any tap on a row.
 */
#include "profile/SetupViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/LockScreen.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PinViewController.h"
#include "tests/app/settings/SettingsTestSupport.h"

namespace {

using settingstest::SettingsTest;

// screen and home are set only by showSetup; the other helpers read them and assume it has run.
class SetupViewControllerTest : public SettingsTest {
  protected:
    // As the slide-out menu opens it: pushed on the start navigation, the window's root.
    void showSetup() {
        screen = std::make_shared<SetupViewController>();
        home = std::make_shared<ui::ViewController>();
        // Stored on the delegate, so code that reads delegate->rootVC sees this stack. The logout
        // test checks that the stack is popped back to home alone.
        delegate->rootVC = std::make_shared<StartViewController>();
        delegate->rootVC->setNavigationBarHidden(true);
        // home sits under screen, so screen is the top controller and home is the first screen of
        // the stack.
        delegate->rootVC->setViewControllers({home, screen}, false);
        app->harness.show(delegate->rootVC);
        app->harness.settle();
    }
    // One of the rows the screen declares but does not place, put under the four rows.
    template <class Row>
    std::shared_ptr<Row> placeRow() {
        auto row = std::make_shared<Row>();
        row->parentVC = screen;
        // The four placed rows are each 60 high and start at 0, 60, 120 and 180, so y 240 puts the
        // extra row just below the last one, at the full screen width.
        row->setFrame({0, 240, screen->screenLayout->bounds().width(), 60});
        screen->scrollLayout->addSubview(row);
        app->harness.settle();
        return row;
    }
    // True only on an exact match with the text of one of the alerts now shown.
    bool alertShows(const std::string& text) const {
        const auto texts = alertTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void closeAlert() {
        // Fails the test if no alert offers the localized OK action.
        ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
        app->harness.settle();
    }
    std::vector<std::string> sheetTexts() const {
        // Gives an empty list when nothing is presented, when the presented controller is not the
        // action sheet, or when the sheet has no action buttons. Otherwise it gives the button
        // titles in button order.
        std::vector<std::string> texts;
        if (auto sheet =
                std::dynamic_pointer_cast<CommonActionSheetViewController>(screen->presentedViewController()))
            for (const auto& button : sheet->actionButtons.value_or(
                     std::vector<std::shared_ptr<CommonActionSheetViewController::ActionButton>>{}))
                texts.push_back(button->titleTextView->text());
        return texts;
    }

    std::shared_ptr<SetupViewController> screen;
    std::shared_ptr<ui::ViewController> home;
};

// Signed in, so the account row shows the user. The title bar is 50 high, and the scroll area
// starts right under it.
TEST_F(SetupViewControllerTest, TitleBarAndFourRowsWithTheirTextsAndValues) {
    signIn();
    showSetup();
    EXPECT_EQ(screen->titleBar->titleTextView->text(), localizedMessage("MENU_SETTINGS"));
    EXPECT_EQ(screen->titleBar->frame().height(), 50);
    EXPECT_EQ(screen->scrollLayout->frame().minY(), 50);
    struct Row {
        std::shared_ptr<SetupCellBaseLayout> row;
        const char* title;
        const char* help;
        std::string value;
    };
    // Listed top to bottom. Only the version and account rows carry a value; the PIN and logout
    // rows show an empty info text.
    const std::vector<Row> rows = {
        {screen->versionLayout, "TEXTVERSIONTITLE", "TEXTVERSIONCONTENT", AppFunc::appVersion()},
        {screen->accountLayout, "TEXTUSERTITLE", "TEXTUSERCONTENT", locktest::kUser},
        {screen->pinSetupLayout, "TEXTEDITSIMPLEPASSWORDTITLE", "TEXTEDITSIMPLEPASSWORDCONTENT", ""},
        {screen->logoutLayout, "TEXTAPPLOGOUTTITLE", "TEXTAPPLOGOUTCONTENT", ""},
    };
    const double width = screen->screenLayout->bounds().width();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].title);
        // Row i lies at y = 60 × i; for example, the PIN row (i = 2) is at 0, 120, width, 60.
        EXPECT_EQ(rows[i].row->frame(), ui::Rect(0, 60.0 * static_cast<double>(i), width, 60));
        EXPECT_EQ(rows[i].row->titleTextView->text(), localizedMessage(rows[i].title));
        EXPECT_EQ(rows[i].row->helpTextView->text(), localizedMessage(rows[i].help));
        EXPECT_EQ(rows[i].row->infoTextView->text(), rows[i].value);
        EXPECT_TRUE(app->harness.findByText(localizedMessage(rows[i].title)));
    }
    EXPECT_EQ(screen->scrollLayout->contentSize(), (ui::Size{width, 360}));
    // The rows it declares but does not place.
    EXPECT_EQ(SetupViewController::PasswordSetupLayout().titleTextView->text(),
              localizedMessage("TEXTSETPASSWORDTITLE"));
    // The alarm and auto-accept titles must not be found anywhere on screen, since those rows are
    // not placed.
    EXPECT_FALSE(app->harness.findByText(localizedMessage("TEXTAPPALARMTITLE")));
    EXPECT_FALSE(app->harness.findByText(localizedMessage("TEXTAUTOACCEPTTITLE")));
}

TEST_F(SetupViewControllerTest, TheLockTypeSheetOffersBiometricsOnlyWhereTheDeviceCanEvaluateIt) {
    showSetup();
    const std::vector<std::string> two = {localizedMessage("DIALOGTEXTPINPASSWORD"),
                                          localizedMessage("DIALOGTEXTPATTERNPASSWORD")};
    auto three = two;
    three.push_back(localizedMessage("DIALOGTEXTFINGERPRINTPASSWORD"));
    // Both sensor states run on one screen. The sheet is cancelled between them so that the second
    // tap presents a fresh sheet.
    for (bool sensor : {false, true}) {
        SCOPED_TRACE(sensor);
        ui::BiometricSettings settings;
        // A fingerprint biometry type adds the fingerprint option as a third entry; none leaves
        // only PIN and pattern.
        settings.type = sensor ? ui::LABiometryType::fingerprint : ui::LABiometryType::none;
        ui::LAContext::setSettings(settings);
        ASSERT_TRUE(app->harness.tap(screen->pinSetupLayout));
        app->harness.finishTransitions();
        EXPECT_EQ(sheetTexts(), sensor ? three : two);
        auto sheet =
            std::dynamic_pointer_cast<CommonActionSheetViewController>(screen->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->titleStr, localizedMessage("DIALOGTITLESELECTINSTANCEPASSWORD"));
        ASSERT_TRUE(app->harness.tap(sheet->cancelButton));
        // One second of harness time lets the cancelled sheet finish leaving before the check that
        // nothing is presented.
        app->harness.advance(1);
        app->harness.finishTransitions();
        EXPECT_FALSE(screen->presentedViewController());
    }
}

TEST_F(SetupViewControllerTest, EachLockTypeOpensItsRegistrationAndAnyOtherCodeNothing) {
    showSetup();
    // Chosen on the sheet, as a person does.
    ASSERT_TRUE(app->harness.tap(screen->pinSetupLayout));
    app->harness.finishTransitions();
    app->harness.advance(1);
    auto sheet =
        std::dynamic_pointer_cast<CommonActionSheetViewController>(screen->presentedViewController());
    // The second button is the pattern entry, following the order sheetTexts reports: PIN,
    // pattern, then fingerprint.
    ASSERT_TRUE(sheet && sheet->actionButtons && sheet->actionButtons->size() >= 2);
    ASSERT_TRUE(app->harness.tap(sheet->actionButtons->at(1)->backButton));
    app->harness.advance(1);
    app->harness.finishTransitions();
    // The pattern screen is presented full screen, with a back button, at its first step.
    auto pattern = std::dynamic_pointer_cast<PatternVC>(screen->presentedViewController());
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_TRUE(pattern->isBackButton);
    EXPECT_EQ(pattern->step, 0);
    // Dismissed before the direct calls below, so each of them presents onto an empty slot.
    screen->dismiss(false);
    app->harness.finishTransitions();

    // Codes are passed to onSelectAction directly: 0 opens PIN registration, 2 opens fingerprint
    // registration, and 5 presents nothing.
    for (int code : {0, 2, 5}) {
        SCOPED_TRACE(code);
        screen->onSelectAction(code);
        app->harness.finishTransitions();
        auto presented = screen->presentedViewController();
        if (code == 0) {
            auto pin = std::dynamic_pointer_cast<PinViewController>(presented);
            ASSERT_TRUE(pin);
            EXPECT_EQ(pin->isBackButton, true);
            EXPECT_EQ(pin->step, 0);
        } else if (code == 2) {
            auto bio = std::dynamic_pointer_cast<FingerPrintViewController>(presented);
            ASSERT_TRUE(bio);
            EXPECT_EQ(bio->isBackButton, true);
            EXPECT_EQ(bio->step, 0);
        } else {
            EXPECT_FALSE(presented);
        }
        // Only a presented screen is dismissed, which leaves the next code a clean start.
        if (presented)
            screen->dismiss(false);
        app->harness.finishTransitions();
    }
}

// Going back from PIN registration closes it with no toast. A PIN entered twice is saved and shows
// the changed-PIN toast, which is gone 3.5 seconds later.
TEST_F(SetupViewControllerTest, ARegisteredPinShowsTheToastAndTheBackButtonShowsNone) {
    signIn();
    showSetup();
    screen->onSelectAction(0);
    app->harness.finishTransitions();
    auto pin = std::dynamic_pointer_cast<PinViewController>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    ASSERT_TRUE(app->harness.tap(pin->titleBar->backButton));
    app->harness.finishTransitions();
    app->harness.advance(0.5);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")));

    screen->onSelectAction(0);
    app->harness.finishTransitions();
    pin = std::dynamic_pointer_cast<PinViewController>(screen->presentedViewController());
    ASSERT_TRUE(pin);
    // The PIN is typed twice, entry then repeat, with 0.2 seconds of harness time after each.
    for (int i = 0; i < 2; ++i) {
        for (char c : std::string("975310"))
            ASSERT_TRUE(app->harness.tap(pin->numbers[static_cast<std::size_t>(c - '0')]));
        app->harness.advance(0.2);
    }
    ASSERT_TRUE(pumpUntil([&] { return toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")); }));
    EXPECT_EQ(CommonFunc::getPin(), "975310");
    app->harness.advance(3.5);
    EXPECT_FALSE(toastShown(localizedMessage("TOASTSIMPLEPASSWORDCHANGED")));
}

// With a PIN lock due, logout sends only "logout". It closes every presented screen, pops the
// stack to home, puts a LockScreen at the window root, hides the loading view, sends the app to
// the background and drops the connection. After that the session cannot be resumed.
TEST_F(SetupViewControllerTest, LogoutClosesThreePresentedScreensPutsUpTheDueLockAndSuspends) {
    signIn();
    showSetup();
    // A PIN lock is due once the user leaves.
    CommonFunc::savePin("112233");
    // Last PIN type "0" together with the PIN active flag and a saved PIN makes a PIN lock due
    // when the user leaves.
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    AppFunc::setPinActive(true);
    // Three screens presented, each over the one before, from the first screen of the stack.
    std::vector<std::shared_ptr<ui::ViewController>> chain;
    std::shared_ptr<ui::ViewController> presenter = home;
    // Each new controller is presented from the previous one, giving home → chain[0] → chain[1] →
    // chain[2].
    for (int i = 0; i < 3; ++i) {
        auto next = std::make_shared<ui::ViewController>();
        presenter->present(next, false);
        app->harness.finishTransitions();
        chain.push_back(next);
        presenter = next;
    }
    ASSERT_EQ(home->presentedViewController(), chain[0]);
    // Started twice, so refCnt is 2. Logout must bring it all the way to 0, not merely down by
    // one.
    delegate->loadingView->startLoading();
    delegate->loadingView->startLoading();

    // Cleared so that only requests made by the logout are compared.
    channel->sent.clear();
    screen->onLogOut();  // the row lies under the presented screens
    app->harness.advance(0.5);
    EXPECT_EQ(channel->keys(), std::vector<std::string>{"logout"});
    EXPECT_FALSE(home->presentedViewController());
    for (const auto& screenInChain : chain)
        EXPECT_FALSE(screenInChain->presentingViewController());
    EXPECT_EQ(delegate->rootVC->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{home});
    EXPECT_TRUE(std::dynamic_pointer_cast<LockScreen>(delegate->window->rootViewController()));
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
    EXPECT_TRUE(!delegate->loadingView->superview() || delegate->loadingView->isHidden());
    EXPECT_EQ(app->harness.application()->applicationState(), ui::ApplicationState::background);
    // Waits up to 5 seconds for the connection to drop before checking that the server refuses to
    // resume the session.
    ASSERT_TRUE(pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5));
    EXPECT_NE(resumeSession(), "svok");
}

// Because a push token is stored, logout first sends setUserMobileInfo with an empty device token.
// A refusal shows the failure alert, sends no logout and leaves the screen in place. A normal
// answer is followed by "logout" and the background state.
TEST_F(SetupViewControllerTest, WithATokenLogoutClearsItFirstAndARefusalShowsTheFailure) {
    signIn();
    CommonFunc::setData("00ff00ff", AppFunc::apnsPushKey);
    showSetup();
    // answerNext covers only the next answer to this code, so the second attempt below gets the
    // server's normal answer.
    answerNext(setUserMobileInfoCode, "sve1");
    channel->sent.clear();
    ASSERT_TRUE(app->harness.tap(screen->logoutLayout));
    ASSERT_TRUE(pumpUntil([&] { return !alertTexts().empty(); }));
    EXPECT_TRUE(alertShows(localizedMessage("DIALOGTEXTLOGOUTFAILED")));
    EXPECT_EQ(channel->keys(), std::vector<std::string>{"setUserMobileInfo"});
    EXPECT_EQ(nlohmann::json::parse(channel->sent[0].body.value_or("null")),
              nlohmann::json({{"deviceType", "2"}, {"deviceToken", ""}}));
    closeAlert();
    settleRequests();
    EXPECT_EQ(delegate->rootVC->viewControllers().back(), screen);
    EXPECT_NE(app->harness.application()->applicationState(), ui::ApplicationState::background);

    channel->sent.clear();
    ASSERT_TRUE(app->harness.tap(screen->logoutLayout));
    // Waits for both requests: the token clearing, then the logout it leads to.
    ASSERT_TRUE(pumpUntil([&] { return channel->sent.size() == 2; }));
    app->harness.advance(0.5);
    EXPECT_EQ(channel->keys(), (std::vector<std::string>{"setUserMobileInfo", "logout"}));
    EXPECT_EQ(app->harness.application()->applicationState(), ui::ApplicationState::background);
}

// The stored mode decides what is sent. Only "1" sends "0"; a missing key, an empty string or any
// other value such as "on" sends "1". Afterwards the store holds the server's answer, and the
// switch is left unselected with no alert.
TEST_F(SetupViewControllerTest, ChatModeSendsTheOppositeOfOneAndStoresWhatTheServerAnswered) {
    signIn();
    showSetup();
    auto row = placeRow<SetupViewController::AutoAcceptLayout>();
    EXPECT_EQ(row->titleTextView->text(), localizedMessage("TEXTAUTOACCEPTTITLE"));
    struct Case {
        std::optional<std::string> stored;
        std::string sent;
    };
    // Missing (the fresh store) first.
    for (const Case& c : std::vector<Case>{{std::nullopt, "1"}, {"", "1"}, {"1", "0"}, {"on", "1"}}) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // The missing case writes nothing, so it relies on the store still being fresh, which is
        // why it has to run before any case that sets the key.
        if (c.stored)
            CommonFunc::setData(*c.stored, AppFunc::chatModeKey);
        channel->sent.clear();
        ASSERT_TRUE(app->harness.tap(row->onoffButton));
        // The overlay may not be up yet when the tap returns: wait for the answer itself.
        ASSERT_TRUE(pumpUntil([&] { return CommonFunc::getData(AppFunc::chatModeKey) == c.sent; }, 10));
        settleRequests();
        // Exactly one request per tap, carrying the set-chat-mode code and a body holding only
        // chatMode.
        ASSERT_EQ(channel->keys(), std::vector<std::string>{"setChatMode"});
        EXPECT_EQ(channel->sent[0].code, setChatModeCode);
        EXPECT_EQ(nlohmann::json::parse(channel->sent[0].body.value_or("null")),
                  nlohmann::json({{"chatMode", c.sent}}));
        // The server answers the mode it now holds; that is what is stored.
        EXPECT_EQ(CommonFunc::getData(AppFunc::chatModeKey), c.sent);
        EXPECT_TRUE(alertTexts().empty());
        EXPECT_FALSE(row->onoffButton->isSelected());
    }
}

// Both an "svok" answer that lacks a mode and an "sve0" refusal show the generic error alert. The
// stored "1" stays, and the loading overlay's count returns to 0.
TEST_F(SetupViewControllerTest, AChatModeAnswerWithoutModeOrARefusalKeepsTheStoredValue) {
    signIn();
    showSetup();
    CommonFunc::setData("1", AppFunc::chatModeKey);
    for (const char* result : {"svok", "sve0"}) {
        SCOPED_TRACE(result);
        // Called on every pass, because a forced answer applies to one request only.
        answerNext(setChatModeCode, result);
        // Called on the screen directly; no row has to be placed for this request.
        screen->requestSetChatMode();
        ASSERT_TRUE(pumpUntil([&] { return !alertTexts().empty(); }));
        EXPECT_TRUE(alertShows(BaseViewController::errorMessageKey(0)));
        EXPECT_EQ(CommonFunc::getData(AppFunc::chatModeKey), "1");
        closeAlert();
        settleRequests();
        EXPECT_EQ(delegate->loadingView->refCnt, 0);
    }
}

// Switching on needs a stored push token: without one only an alert appears and nothing is sent.
// Each successful toggle sends toggleNotiUserMobileInfo, then notiChattingMessage. On sends the
// token and pushOff 0; off sends an empty token and pushOff 1. The active flag follows, except
// when the token change is refused.
TEST_F(SetupViewControllerTest, TheNotificationsSwitchClearsOrSendsTheTokenWithBothPushKinds) {
    signIn();
    showSetup();
    auto row = placeRow<SetupViewController::NotiSetupLayout>();
    EXPECT_EQ(row->titleTextView->text(), localizedMessage("TEXTAPPALARMTITLE"));
    // Lets the row's first requests finish, then clears the log, so only requests caused by the
    // switch are counted.
    settleRequests();
    channel->sent.clear();

    // Off and no token: nothing can be switched on.
    ASSERT_FALSE(AppFunc::isNotiActive());
    ASSERT_TRUE(app->harness.tap(row->onoffButton));
    ASSERT_TRUE(pumpUntil([&] { return !alertTexts().empty(); }));
    EXPECT_TRUE(alertShows(localizedMessage("ALERT_APNSKEY_ERROR")));
    EXPECT_TRUE(channel->sent.empty());
    closeAlert();
    EXPECT_FALSE(AppFunc::isNotiActive());

    // Push types "1" and "2" always carry the same pushOff value: 0 switches them on, 1 switches
    // them off.
    const auto pushBody = [](int pushOff) {
        return nlohmann::json(
            {{"pushNotiConfigs",
              {{{"type", "1"}, {"pushOff", pushOff}}, {{"type", "2"}, {"pushOff", pushOff}}}}});
    };
    // Off with a token: the token goes to the server, both kinds on.
    CommonFunc::setData("a1b2c3", AppFunc::apnsPushKey);
    ASSERT_TRUE(app->harness.tap(row->onoffButton));
    settleRequests();
    ASSERT_EQ(channel->keys(), (std::vector<std::string>{"toggleNotiUserMobileInfo", "notiChattingMessage"}));
    EXPECT_EQ(nlohmann::json::parse(channel->sent[0].body.value_or("null")),
              nlohmann::json({{"deviceType", "2"}, {"deviceToken", "a1b2c3"}}));
    EXPECT_EQ(nlohmann::json::parse(channel->sent[1].body.value_or("null")), pushBody(0));
    EXPECT_TRUE(AppFunc::isNotiActive());

    // On: the token is cleared, both kinds off.
    channel->sent.clear();
    ASSERT_TRUE(app->harness.tap(row->onoffButton));
    settleRequests();
    ASSERT_EQ(channel->keys(), (std::vector<std::string>{"toggleNotiUserMobileInfo", "notiChattingMessage"}));
    EXPECT_EQ(nlohmann::json::parse(channel->sent[0].body.value_or("null")),
              nlohmann::json({{"deviceType", "2"}, {"deviceToken", ""}}));
    EXPECT_EQ(nlohmann::json::parse(channel->sent[1].body.value_or("null")), pushBody(1));
    EXPECT_FALSE(AppFunc::isNotiActive());
    EXPECT_TRUE(alertTexts().empty());

    // A refused token change leaves the flag as it was.
    answerNext(setUserMobileInfoCode, "sve0");
    ASSERT_TRUE(app->harness.tap(row->onoffButton));
    ASSERT_TRUE(pumpUntil([&] { return !alertTexts().empty(); }));
    EXPECT_TRUE(alertShows(BaseViewController::errorMessageKey(0)));
    EXPECT_FALSE(AppFunc::isNotiActive());
}

// Starting on, with a token stored, both taps read the on state and so both ask for off. That
// gives four requests, two per tap, and the switch ends off.
TEST_F(SetupViewControllerTest, TwoQuickTapsOnTheNotificationsSwitchEndInTheStateTheyAskedFor) {
    signIn();
    showSetup();
    auto row = placeRow<SetupViewController::NotiSetupLayout>();
    CommonFunc::setData("a1b2c3", AppFunc::apnsPushKey);
    AppFunc::setNotiActive(true);
    channel->sent.clear();
    // Both taps come before any answer is taken (the second's touch-up before the overlay is up):
    // both ask for off. Answers are taken only when the main queue runs, which it does not between
    // the two.
    const auto centre =
        row->onoffButton->convertPointTo(row->onoffButton->bounds().center(), app->harness.window().get());
    // Checks that a touch at the button's centre reaches the button, before its actions are fired
    // directly.
    ASSERT_TRUE(app->harness.viewAt(centre)->isDescendantOf(row->onoffButton.get()));
    row->onoffButton->sendActions(ui::ControlEvent::touchUpInside);
    row->onoffButton->sendActions(ui::ControlEvent::touchUpInside);
    // Every answer lands (a flip per answer would end back on).
    settleRequests();
    ASSERT_EQ(channel->keys().size(), 4u);
    EXPECT_FALSE(AppFunc::isNotiActive());
    EXPECT_TRUE(alertTexts().empty());
}

}  // namespace
