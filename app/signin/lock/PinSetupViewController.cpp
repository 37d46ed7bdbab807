/*
 * Runs the lock settings screen: a title bar over a scroll area holding two 60-point rows. The
 * first row chooses and registers a lock kind; the second switches the registered lock on or off.
 * Tapping the first row opens an action sheet, whose choice comes back through onSelectAction to
 * presentSimpleLoginSetup. That method presents the older setup screen of the chosen kind, with
 * this controller as its delegate. The switch row calls togglePinActive, which flips the stored
 * flag, refreshes the switch and posts togglePinActiveNotification.
 */
#include "signin/lock/PinSetupViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinViewController.h"
#include "signin/lock/SimpleLogin.h"

PinSetupViewController::PinSetupTitleBar::PinSetupTitleBar() : LockTitleBar("TITLETEXTSIMPLEPASSWORD") {}

void PinSetupViewController::PinSetupTitleBar::onBackClick() {
    // Back only dismisses the screen; no report is made.
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

PinSetupViewController::PinSetupLayout::PinSetupLayout() {
    titleTextView->setText(localizedMessage("TEXTEDITSIMPLEPASSWORDTITLE"));
    helpTextView->setText(localizedMessage("TEXTEDITSIMPLEPASSWORDCONTENT"));
}

PinSetupViewController::PinToggleLayout::PinToggleLayout() {
    titleTextView->setText(localizedMessage("TEXTSIMPLEPASSWORDSTATUSTITLE"));
    helpTextView->setText(localizedMessage("TEXTSIMPLEPASSWORDSTATUSCONTENT"));
}

void PinSetupViewController::PinToggleLayout::onOffAction() {
    // The cast gives null, and nothing happens, if the screen is gone or is another type.
    if (auto screen = std::dynamic_pointer_cast<PinSetupViewController>(parentVC.lock()))
        screen->togglePinActive();
}

PinSetupViewController::PinSetupViewController() {
    auto barParams = screenLayout->addParamsWithHeight(LockTitleBar::height);
    titleBar = std::make_shared<PinSetupTitleBar>();
    barParams->baseView = titleBar;
    // The scroll area starts below the bar.
    for (const auto& params : screenLayout->params)
        if (params->baseView == scrollLayout)
            params->topMargin = LockTitleBar::height;
    scrollLayout->setBackgroundColor(ui::Color::whiteColor());

    auto setupParams = baseLayout->addParamsWithHeight(60);
    pinSetupLayout = std::make_shared<PinSetupLayout>();
    setupParams->baseView = pinSetupLayout;
    auto toggleParams = baseLayout->addParamsWithHeight(60);
    // Starts the switch row at 60, the setup row's height, so the two rows stack.
    toggleParams->topMargin = 60;
    pinToggleLayout = std::make_shared<PinToggleLayout>();
    toggleParams->baseView = pinToggleLayout;

    screenLayout->addSubview(titleBar);
    baseLayout->addSubview(pinSetupLayout);
    baseLayout->addSubview(pinToggleLayout);
    // Two rows of 60 points.
    scrollHeight = 120;
    // The switch shows the stored state from the start.
    refreshPinToggle();
}

void PinSetupViewController::viewDidLoad() {
    ScrollBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<PinSetupViewController>(sharedController());
    titleBar->parentVC = self;
    pinToggleLayout->parentVC = self;
    // The tap handler captures a weak pointer, so the recognizer does not keep the screen alive; a
    // tap after release does nothing.
    std::weak_ptr<PinSetupViewController> weak = self;
    pinSetupLayout->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->onSetupPinNumber();
        }));
}

void PinSetupViewController::onSetupPinNumber() {
    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->actionSheetDelegate = std::static_pointer_cast<CommonActionSheetViewControllerDelegate>(
        std::static_pointer_cast<PinSetupViewController>(sharedController()));
    sheet->titleStr = localizedMessage("DIALOGTITLESELECTINSTANCEPASSWORD");
    // Biometrics is offered without asking the device; its screen says when there is none.
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTPINPASSWORD"), 0);
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTPATTERNPASSWORD"), 1);
    sheet->addActionButton(nullptr, localizedMessage("DIALOGTEXTFINGERPRINTPASSWORD"), 2);
    present(sheet, false);
}

void PinSetupViewController::onSelectAction(int code) {
    presentSimpleLoginSetup(code);
}

namespace {

template <class Screen, class Delegate>
std::shared_ptr<Screen> setupScreen(const std::shared_ptr<PinSetupViewController>& owner) {
    // Setup screens show their back control, start at step 0 and report to this controller.
    auto screen = std::make_shared<Screen>();
    screen->delegate = std::static_pointer_cast<Delegate>(owner);
    screen->isBackButton = true;
    screen->step = 0;
    return screen;
}

}  // namespace

void PinSetupViewController::presentSimpleLoginSetup(int kind) {
    auto self = std::static_pointer_cast<PinSetupViewController>(sharedController());
    // When refuseLockChange returns true, nothing is presented.
    if (SimpleLogin::refuseLockChange(self))
        return;
    std::shared_ptr<ui::ViewController> screen;
    switch (kind) {
        case 0:
            screen = setupScreen<PinViewController, PinViewControllerDelegate>(self);
            break;
        case 1:
            screen = setupScreen<PatternViewController, PatternViewControllerDelegate>(self);
            break;
        case 2:
            screen = setupScreen<FingerPrintViewController, FingerPrintViewControllerDelegate>(self);
            break;
        default:
            // Any other code only logs.
            ui::log("default");
            return;
    }
    present(screen, true);
}

void PinSetupViewController::togglePinActive() {
    // Only a registered kind can be switched: turning it on again needs no new registration.
    if (AppFunc::lastPinType().empty()) {
        // No registered kind means there is nothing to switch; a toast warns and the stored flag
        // is left as it is.
        showToast(localizedMessage("TOASTWARNINGSIMPLEPASSWORD"), SimpleLogin::toastBackground(),
                  SimpleLogin::toastText(), static_cast<float>(SimpleLogin::toastSeconds));
        return;
    }
    // Stores the opposite of the current state, then redraws the switch from the stored value.
    AppFunc::setPinActive(!AppFunc::isLockOn());
    refreshPinToggle();
    // Posted after the switch is refreshed, so listeners see the new state.
    ui::NotificationCenter::defaultCenter().post(togglePinActiveNotification);
}

void PinSetupViewController::refreshPinToggle() {
    pinToggleLayout->onoffButton->setSelected(AppFunc::isLockOn());
}
