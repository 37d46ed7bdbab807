/*
 * Tests the lock settings screen. Its on/off switch flips the stored "PinActiveYN" flag and posts
 * the toggle notification, but only when a lock kind is registered. Its setup row offers PIN,
 * pattern and biometrics in an action sheet and presents the matching setup screen. An observer
 * added in SetUp and removed in TearDown counts each post and notes whether any post carried an
 * object.
 */
#include "signin/lock/PinSetupViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LAContext.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinViewController.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using locktest::LockTest;

class PinSetupViewControllerTest : public LockTest {
  protected:
    void SetUp() override {
        LockTest::SetUp();
        // The fixture itself is the observer key, so TearDown can remove exactly this observer
        // before the session is torn down.
        ui::NotificationCenter::defaultCenter().addObserver(
            this, PinSetupViewController::togglePinActiveNotification,
            [this](const ui::Notification& notification) {
                ++posted;
                postedWithObject = postedWithObject || notification.object != nullptr;
            });
    }
    void TearDown() override {
        ui::NotificationCenter::defaultCenter().removeObserver(this);
        LockTest::TearDown();
    }
    // Shown as the root screen and settled, so its layout and the switch's stored state can be
    // read.
    std::shared_ptr<PinSetupViewController> showScreen() {
        auto screen = std::make_shared<PinSetupViewController>();
        app->harness.show(screen);
        app->harness.settle();
        return screen;
    }
    int posted = 0;
    bool postedWithObject = false;
};

TEST_F(PinSetupViewControllerTest, TheSwitchFlipsTheStoredValueAndTellsTheApplication) {
    // Stores "1" as the last registered kind. Without a stored kind, the switch only warns.
    CommonFunc::setData("1", AppFunc::lastPinTypeKey);
    AppFunc::setPinActive(true);
    auto screen = showScreen();
    auto& button = *screen->pinToggleLayout->onoffButton;
    EXPECT_TRUE(button.isSelected());
    ASSERT_TRUE(app->harness.tap(screen->pinToggleLayout->onoffButton));
    EXPECT_EQ(CommonFunc::getData("PinActiveYN"), "N");
    EXPECT_FALSE(button.isSelected());
    // One post for each flip.
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(postedWithObject);
    ASSERT_TRUE(app->harness.tap(screen->pinToggleLayout->onoffButton));
    EXPECT_EQ(CommonFunc::getData("PinActiveYN"), "Y");
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(posted, 2);
    // Switching is local: the kind stays for the next unlock.
    EXPECT_EQ(AppFunc::lastPinType(), "1");
}

TEST_F(PinSetupViewControllerTest, WithoutARegisteredKindTheSwitchOnlyWarns) {
    AppFunc::setPinActive(true);
    auto screen = showScreen();
    EXPECT_TRUE(screen->pinToggleLayout->onoffButton->isSelected());
    ASSERT_TRUE(app->harness.tap(screen->pinToggleLayout->onoffButton));
    // With no last kind stored, the tap shows a warning toast instead of switching.
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGSIMPLEPASSWORD")));
    EXPECT_EQ(CommonFunc::getData("PinActiveYN"), "Y");
    EXPECT_TRUE(screen->pinToggleLayout->onoffButton->isSelected());
    EXPECT_EQ(posted, 0);
}

TEST_F(PinSetupViewControllerTest, TheFirstRowOffersTheThreeKindsAndOpensTheChosenSetupScreen) {
    // Biometrics is offered even on a device without them; its own screen says so.
    ui::LAContext::setSettings({.type = ui::LABiometryType::none, .enrolled = false, .passcodeSet = false});
    const struct {
        const char* entry;
        int kind;
    } cases[] = {
        {"DIALOGTEXTPINPASSWORD", 0}, {"DIALOGTEXTPATTERNPASSWORD", 1}, {"DIALOGTEXTFINGERPRINTPASSWORD", 2}};
    for (const auto& c : cases) {
        auto screen = showScreen();
        ASSERT_TRUE(app->harness.tap(screen->pinSetupLayout));
        app->harness.finishTransitions();
        for (const auto& other : cases)
            EXPECT_TRUE(app->harness.findByText(localizedMessage(other.entry))) << other.entry;
        auto sheet =
            std::dynamic_pointer_cast<CommonActionSheetViewController>(screen->presentedViewController());
        // Rows come in kind order, so the kind doubles as the row index: 0 PIN, 1 pattern, 2
        // biometrics.
        ASSERT_TRUE(sheet && sheet->actionButtons && sheet->actionButtons->size() == 3u);
        EXPECT_EQ(sheet->titleStr, localizedMessage("DIALOGTITLESELECTINSTANCEPASSWORD"));
        const auto& row = (*sheet->actionButtons)[static_cast<std::size_t>(c.kind)];
        EXPECT_EQ(row->titleTextView->text(), localizedMessage(c.entry));
        ASSERT_TRUE(app->harness.tap(row->backButton)) << c.entry;
        // Finished twice so that neither the sheet's dismissal nor the chosen screen's
        // presentation is left midway.
        app->harness.finishTransitions();
        app->harness.finishTransitions();
        auto shown = screen->presentedViewController();
        ASSERT_TRUE(shown) << c.entry;
        // The PIN screen's delegate must be this settings screen, seen through its PIN delegate
        // interface.
        auto owner = std::static_pointer_cast<PinViewControllerDelegate>(screen);
        if (c.kind == 0) {
            auto pin = std::dynamic_pointer_cast<PinViewController>(shown);
            ASSERT_TRUE(pin);
            EXPECT_EQ(pin->isBackButton, true);
            EXPECT_EQ(pin->step, 0);
            EXPECT_EQ(pin->delegate.lock(), owner);
        } else if (c.kind == 1) {
            auto pattern = std::dynamic_pointer_cast<PatternViewController>(shown);
            ASSERT_TRUE(pattern);
            EXPECT_EQ(pattern->isBackButton, true);
            EXPECT_EQ(pattern->step, 0);
        } else {
            auto bio = std::dynamic_pointer_cast<FingerPrintViewController>(shown);
            ASSERT_TRUE(bio);
            EXPECT_EQ(bio->isBackButton, true);
            // With no biometrics on the device, the screen raises the unsupported alert. Tapping
            // OK dismisses the biometric screen, leaving nothing presented.
            ASSERT_TRUE(app->harness.topAlert());
            EXPECT_EQ(app->harness.alertTexts().at(0), localizedMessage("ALERT_FINGERPRINT_SUPPORT_ERROR"));
            ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
            app->harness.finishTransitions();
            EXPECT_FALSE(screen->presentedViewController());
        }
    }
}

TEST_F(PinSetupViewControllerTest, AnUnknownKindOpensNothingAndBackDismisses) {
    auto host = std::make_shared<ui::ViewController>();
    app->harness.show(host);
    auto screen = std::make_shared<PinSetupViewController>();
    host->present(screen, false);
    app->harness.settle();
    // -1 matches no kind, so nothing is presented.
    screen->presentSimpleLoginSetup(-1);
    EXPECT_FALSE(screen->presentedViewController());
    // Back on the settings screen dismisses it from the host.
    ASSERT_TRUE(app->harness.tap(screen->titleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
