/*
 * Builds the older biometric screen in code and supplies the screen-side hooks that
 * BiometricLockFlow calls: toasts, dialogs, loading, dismissal and reports to the delegate. The
 * constructor stacks the title bar and a centred help label in screenLayout. viewWillAppear gives
 * the bar a weak link back to this controller, and viewDidAppear sets the back button and starts
 * the check with testAndRun. Success and cancel go to a delegate held weakly, so they do nothing
 * once it is gone.
 */
#include "signin/lock/FingerPrintViewController.h"

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/layout/ControlHelper.h"

FingerPrintViewController::FingerPrintTitleBar::FingerPrintTitleBar()
    : LockTitleBar("TEXTFINGERPRINTLOCKTITLE") {}

// The bar holds its screen weakly, so a tap after the screen is released does nothing.
void FingerPrintViewController::FingerPrintTitleBar::onBackClick() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // Cancel is reported only after the dismissal finishes; capturing parent by shared pointer
    // keeps the screen alive until the completion runs.
    parent->dismiss(true, [parent] { parent->reportCancel(); });
}

FingerPrintViewController::FingerPrintViewController()
    : BiometricLockFlow(ui::LAPolicy::deviceOwnerAuthenticationWithBiometrics,
                        SimpleLogin::olderBiometricHash) {
    screenLayout->setBackgroundColor(ui::Color::whiteColor());
    auto barParams = screenLayout->addParamsWithHeight(LockTitleBar::height);
    titleBar = std::make_shared<FingerPrintTitleBar>();
    barParams->baseView = titleBar;

    auto app = AppDelegate::shared();
    // Uses the application window's height when there is a window, otherwise the main screen's. A
    // height of 480 or less gives the label a top margin of 70 instead of 80.
    const double height =
        app && app->window ? app->window->bounds().size.height : ui::Window::mainScreenBounds().size.height;
    helpTextView =
        ControlHelper::createLabel(*screenLayout, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 50, height <= 480 ? 70 : 80, 20, 20, 0, 16);
    helpTextView->setTextAlignment(ui::TextAlignment::center);
    helpTextView->setText(localizedMessage("TEXTFINGERPRINTLOCKCONTENT"));
    helpTextView->setNumberOfLines(0);

    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(helpTextView);
}

void FingerPrintViewController::viewWillAppear(bool animated) {
    AuthBaseViewController::viewWillAppear(animated);
    // Set again on every appearance, from the shared pointer that sharedController() returns for
    // this controller.
    titleBar->parentVC = std::static_pointer_cast<FingerPrintViewController>(sharedController());
}

void FingerPrintViewController::viewDidAppear(bool animated) {
    AuthBaseViewController::viewDidAppear(animated);
    // The back button shows only in setup mode. After that, testAndRun starts the flow's biometric
    // check each time the screen appears.
    titleBar->backButton->setHidden(!isSetupMode());
    testAndRun();
}

void FingerPrintViewController::innerAppDidBecomeActive(const ui::Notification&) {
    // A prompt the background ended is asked again on return.
    if (canEvaluate()) {
        ui::log("runFingerAuth() at innerAppDidBecomeActive  ");
        runFingerAuth();
    } else {
        // When the device cannot evaluate, the unsupported message is queued on the flow instead
        // of being shown at once.
        queue([](BiometricLockFlow& self) { self.showBiometricsUnsupported(); });
    }
}

void FingerPrintViewController::showLockToast(const std::string& text) {
    showToast(text, SimpleLogin::toastBackground(), SimpleLogin::toastText(),
              static_cast<float>(SimpleLogin::toastSeconds));
}

void FingerPrintViewController::showLockMessage(const std::string& text) {
    showDialog(text, nullptr, 0);
}

void FingerPrintViewController::dismissScreen(bool animated, std::function<void()> completion) {
    dismiss(animated, std::move(completion));
}

void FingerPrintViewController::reportSuccess() {
    if (auto target = delegate.lock())
        target->onAuthSuccess();
}

void FingerPrintViewController::reportCancel() {
    if (auto target = delegate.lock())
        target->onAuthCancel();
}

std::shared_ptr<BiometricLockFlow> FingerPrintViewController::sharedFlow() {
    // The cast goes to the second base class; it gives null if sharedController() does not hold
    // one.
    return std::dynamic_pointer_cast<BiometricLockFlow>(sharedController());
}
