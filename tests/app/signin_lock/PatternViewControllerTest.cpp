/*
 * Tests the older pattern screen while a development-server session runs. It covers the layout on
 * two window sizes and setup by two equal strokes, with the pattern stored only after the server
 * accepts its hash. It also covers counting wrong unlock strokes up to five, the server refusing
 * the hash or reporting maintenance, and back during setup. Unlock screens are shown directly with
 * the recording delegate, while setup screens are presented over a PatternPresenter so the
 * dismissal and the reports after it can be seen.
 */
#include "signin/lock/PatternViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using locktest::LockTest;

// Presents setup screens and records their success and cancel reports in order.
class PatternPresenter : public ui::ViewController, public PatternViewControllerDelegate {
  public:
    void onAuthSuccess() override { events.push_back("onAuthSuccess"); }
    void onAuthCancel() override { events.push_back("onAuthCancel"); }
    std::vector<std::string> events;
};

class PatternViewControllerTest : public LockTest {
  protected:
    std::shared_ptr<PatternViewController> showUnlock() {
        auto screen = std::make_shared<PatternViewController>();
        screen->delegate = std::static_pointer_cast<PatternViewControllerDelegate>(delegate);
        screen->isBackButton = false;
        screen->step = 0;
        app->harness.show(screen);
        app->harness.settle();
        return screen;
    }
    std::shared_ptr<PatternViewController> presentSetup() {
        presenter = std::make_shared<PatternPresenter>();
        app->harness.show(presenter);
        auto screen = std::make_shared<PatternViewController>();
        screen->delegate = presenter;
        screen->isBackButton = true;
        screen->step = 0;
        presenter->present(screen, true);
        // Presentation is animated, so it is finished before any touch lands on the screen.
        app->harness.finishTransitions();
        return screen;
    }
    // One stroke through the dots with the tags (the touch-down itself chooses nothing).
    void draw(PatternViewController& screen, std::initializer_list<int> tags) {
        auto& grid = *screen.drawPatternView;
        auto at = [&](int tag) {
            return grid.convertPointTo({(tag % 3) * 95 + 40.0, (tag / 3) * 95 + 40.0}, nullptr);
        };
        // Unlike the newer screen's helper, the first tag is both the touch-down and the first
        // move, so {4} selects dot 4 at (135, 135).
        auto touch = app->harness.touchDown(at(*tags.begin()));
        for (int tag : tags)
            app->harness.touchMove(touch, at(tag));
        app->harness.touchUp(touch);
    }

    std::shared_ptr<PatternPresenter> presenter;
};

TEST_F(PatternViewControllerTest, TheGridKeepsItsPlaceAndMovesUpOnASmallWindow) {
    struct Case {
        double width, height;
        double prompt, grid, logo;
    };
    // On the 320 by 480 window everything sits higher than on 390 by 844: prompt 150 against 180,
    // grid 180 against 220, logo 55 against 70. The grid keeps x 25 and size 270 on both widths,
    // and the logo is centred, for example (320 - 96) / 2 = 112.
    for (const Case c : {Case{320, 480, 150, 180, 55}, Case{390, 844, 180, 220, 70}}) {
        app->harness.appWindow()->setFrame({0, 0, c.width, c.height});
        auto screen = showUnlock();
        EXPECT_EQ(screen->helpTextView->frame().origin.y, c.prompt) << c.height;
        EXPECT_EQ(screen->drawPatternView->frame(), (ui::Rect{25, c.grid, 270, 270})) << c.height;
        EXPECT_EQ(screen->logoImageView->frame().origin.y, c.logo) << c.height;
        EXPECT_EQ(screen->logoImageView->frame().origin.x, (c.width - 96) / 2) << c.height;
        EXPECT_TRUE(screen->titleBar->backButton->isHidden());
    }
}

TEST_F(PatternViewControllerTest, SetupTwoDotsAtLeastTwoEqualDrawingsThenStoredOnAcceptance) {
    signIn();
    auto screen = presentSetup();
    EXPECT_FALSE(screen->titleBar->backButton->isHidden());
    draw(*screen, {4});
    EXPECT_EQ(screen->step, 0);
    EXPECT_EQ(screen->drawPatternView->getPatternString(), "04");  // one dot stays lit, nothing said
    draw(*screen, {0, 1, 2});
    EXPECT_EQ(screen->step, 1);
    EXPECT_EQ(screen->helpTextView->text(), localizedMessage("TEXTCONFIRMPATTERNLOCKCONTENT"));
    // A second stroke that differs from the first restarts at step 0 with a warning.
    draw(*screen, {0, 1, 4});
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGINVALIDSIMPLEPASSWORD")));
    EXPECT_EQ(screen->step, 0);
    EXPECT_EQ(screen->helpTextView->text(), localizedMessage("TEXTPATTERNLOCKCONTENT"));
    draw(*screen, {0, 1, 2});
    draw(*screen, {0, 1, 2});
    // Nothing is stored yet: only the hash of "000102" has gone to the login manager. The pattern
    // is saved once the session reports success.
    EXPECT_FALSE(CommonFunc::getPattern());
    EXPECT_EQ(delegate->loginManager->inputAuthHash(), CommonFunc::sha256("000102"));
    ASSERT_TRUE(pumpUntil([&] { return !presenter->events.empty(); }));
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(CommonFunc::getPattern(), "000102");
    EXPECT_EQ(AppFunc::lastPinType(), "1");
    EXPECT_TRUE(AppFunc::isPinActive());
    EXPECT_EQ(delegate->loginManager->inputAuthType(), "2");

    disconnect();
    waitForOverlayGone();
    auto lock = showUnlock();
    draw(*lock, {0, 1, 2});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

TEST_F(PatternViewControllerTest, WrongDrawingsCountTheFifthEndsTheSessionAndTransportFailuresDoNot) {
    // A saved pattern gives the unlock screen something to compare strokes against.
    CommonFunc::savePattern("00040805");
    auto screen = showUnlock();
    // Error 995 shows as a timeout toast and is not counted: four wrong strokes afterwards still
    // read 4/5.
    screen->onLoginFailedWithErrorCode(995);
    app->harness.settle();
    EXPECT_TRUE(toastShown(localizedMessage("ALERT_TIMEOUT_ERROR")));
    for (int i = 1; i <= 4; ++i)
        draw(*screen, {0, 1});
    EXPECT_TRUE(toastShown("Wrong pattern. (4/5)"));
    EXPECT_EQ(screen->drawPatternView->getPatternString(), "");  // cleared on the main queue
    EXPECT_TRUE(delegate->events.empty());
    // The fifth wrong stroke shows no count. The screen cancels instead and leaves the max-count
    // message on the login manager.
    draw(*screen, {0, 1});
    EXPECT_FALSE(toastShown("Wrong pattern. (5/5)"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_EQ(delegate->loginManager->lastErrorMessage(),
              localizedMessage("ALERT_SIMPLEAUTHENTICATION_MAXCOUNT_ERROR"));
}

TEST_F(PatternViewControllerTest, TheServerRefusingTheHashSignsOutAndMaintenanceKeepsTheDrawing) {
    CommonFunc::savePattern("00040805");
    auto screen = showUnlock();
    draw(*screen, {0, 4, 8, 5});
    // Not connected: signed in again with the pattern's hash, which this server does not know.
    EXPECT_EQ(delegate->loginManager->inputAuthType(), "2");
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_EQ(app->harness.alertTexts().at(1), "다른기기에 등록된 아이디 입니다. 초기 인증으로 돌아갑니다.");
    // A refused hash is not a wrong drawing, so the fail count stays at 0.
    EXPECT_EQ(screen->curFailCount, 0);
    // The logout is reported only once the alert's action is tapped.
    ASSERT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});

    screen->onLoginMaintenanceWithMsg(std::string("점검 중입니다"), std::string("sve0"));
    app->harness.settle();
    EXPECT_EQ(app->harness.alertTexts().at(0), "점검 중입니다");
    // A maintenance reply shows its message and leaves the drawn pattern in place.
    EXPECT_EQ(screen->drawPatternView->getPatternString(), "00040805");
}

TEST_F(PatternViewControllerTest, BackInSetupDismissesThenCancels) {
    auto screen = presentSetup();
    // Back during setup dismisses the presented screen, and cancel is reported once that finishes.
    ASSERT_TRUE(app->harness.tap(screen->titleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_FALSE(presenter->presentedViewController());
}

}  // namespace
