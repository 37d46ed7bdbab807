/*
 * The newer biometric screen's views, together with its answers to the hooks of BiometricLockFlow.
 * The constructor fixes the flow's policy and the newer hash. viewDidLoad builds the close button,
 * the ring and the prompt. Each appearance shows the close button only in setup and runs
 * testAndRun, and leaving the screen drops the running context. Outcomes go to the weak delegate
 * and are skipped when it is gone.
 */
#include "signin/lock/BioVC.h"

#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "signin/lock/NewerLockLook.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/popup/LoadingView.h"

BioVC::BioVC()
    : BiometricLockFlow(ui::LAPolicy::deviceOwnerAuthentication, SimpleLogin::newerBiometricHash) {}

void BioVC::loadInterface() {
    auto page = view();
    page->setBackgroundColor(NewerLockLook::pageColor());
    close = NewerLockLook::makeCloseButton();
    close->addAction([this](ui::Control&, const ui::Event*) { onClickClose(); },
                     ui::ControlEvent::touchUpInside);
    page->addSubview(close);
    // A ring standing for the sensor.
    badge_ = std::make_shared<ui::View>(ui::Rect{0, 0, 96, 96});
    badge_->layer().cornerRadius = 48;
    badge_->layer().borderWidth = 3;
    badge_->layer().borderColor = ui::Color::fromRGB255(250, 193, 9);
    page->addSubview(badge_);
    helpTextView = NewerLockLook::makePrompt();
    page->addSubview(helpTextView);
}

void BioVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    loadInterface();
    helpTextView->setText(localizedMessage("TEXTFINGERPRINTLOCKCONTENT"));
}

void BioVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = NewerLockLook::contentTop(*view());
    close->setFrame({8, top + 4, 80, 44});
    const double middle = bounds.size.height * 0.38;
    // The ring is centred across, with its middle at 38 % of the height: an 800-point-high view
    // gives middle 304 and a ring top of 256. The prompt starts 22 points below the ring's bottom
    // edge (middle + 70 against middle + 48).
    badge_->setFrame({(bounds.size.width - 96) / 2, middle - 48, 96, 96});
    helpTextView->setFrame({24, middle + 70, bounds.size.width - 48, 60});
}

void BioVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // An unset isBackButton counts as false here, as in isSetupMode, so the close button shows
    // only in setup.
    close->setHidden(!isBackButton.value_or(false));
    // Runs on every appearance; runFingerAuth ignores the call while an evaluation or the day
    // sign-in is still running.
    testAndRun();
}

void BioVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    // Invalidated and dropped so that an evaluation in progress does not outlive the screen.
    if (__context) {
        __context->invalidate();
        __context.reset();
    }
}

void BioVC::reLoginWithSavedSecret() {
    // The old context is invalidated but kept, and the sign-in uses the newer hash rather than
    // anything saved in the flow.
    if (__context)
        __context->invalidate();
    loginWithBiometrics(SimpleLogin::newerBiometricHash);
}

void BioVC::onClickClose() {
    // Leaving the setup is a cancel the presenter must hear of.
    auto self = sharedFlow();
    auto done = [self] { self->reportCancel(); };
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
        done();
    } else {
        dismiss(false, done);
    }
}

void BioVC::showLockToast(const std::string& text) {
    _Utils::shared().showToast(text, SimpleLogin::toastBackground(), SimpleLogin::toastText(),
                               static_cast<float>(SimpleLogin::toastSeconds));
}

void BioVC::showLockMessage(const std::string& text) {
    _Utils::shared().showAlert(text, nullptr, 0);
}

void BioVC::startLoading() {
    showLoading();
}
void BioVC::stopLoading() {
    hideLoading();
}

void BioVC::dismissScreen(bool animated, std::function<void()> completion) {
    dismiss(animated, std::move(completion));
}

void BioVC::reportSuccess() {
    if (auto target = delegate.lock())
        target->onAuthSuccess();
}

void BioVC::reportCancel() {
    if (auto target = delegate.lock())
        target->onAuthCancel();
}

std::shared_ptr<BiometricLockFlow> BioVC::sharedFlow() {
    // Gives queue and the callbacks a shared owner of this screen; queue does nothing when this is
    // null.
    return std::dynamic_pointer_cast<BiometricLockFlow>(sharedController());
}
