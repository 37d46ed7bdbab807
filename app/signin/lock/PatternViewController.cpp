/*
 * Runs the older pattern screen, laid out in code within screenLayout. The constructor stacks the
 * title bar, logo, help label and 270-point grid through ControlHelper params, with smaller top
 * margins on a compact window. viewWillAppear links the bar and the grid back to this controller
 * and starts the flow with checkStoredSecret. Finished drawings go to
 * SecretLockFlow::handleCompleteEntry, which drives the screen through the overrides here. Sign-in
 * failures show as toasts, while registration failures and maintenance notices show as dialogs.
 */
#include "signin/lock/PatternViewController.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/layout/ControlHelper.h"

PatternViewController::PatternTitleBar::PatternTitleBar() : LockTitleBar("TEXTPATTERNLOCKTITLE") {}

void PatternViewController::PatternTitleBar::onBackClick() {
    // A tap after the screen is released does nothing.
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // Cancel is reported only once the dismissal completes; the capture keeps the screen alive
    // until then.
    parent->dismiss(true, [parent] { parent->reportCancel(); });
}

PatternViewController::PatternViewController() : SecretLockFlow(LockKind::pattern) {
    // A compact window moves every block up. The logo's top margin is 55 instead of 70, the
    // label's 150 instead of 180 and the grid's 180 instead of 220.
    const bool compact = isCompactWindow();
    screenLayout->setBackgroundColor(ui::Color::whiteColor());

    auto barParams = screenLayout->addParamsWithHeight(LockTitleBar::height);
    titleBar = std::make_shared<PatternTitleBar>();
    barParams->baseView = titleBar;

    auto logoParams = ControlHelper::addParams(*screenLayout, false, true, false, false, 96, 96,
                                               compact ? 55 : 70, 0, 0, 0);
    logoImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("logo_brown.png"));
    logoParams->baseView = logoImageView;

    helpTextView =
        ControlHelper::createLabel(*screenLayout, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 30, compact ? 150 : 180, 0, 0, 0, 14);
    helpTextView->setTextAlignment(ui::TextAlignment::center);
    helpTextView->setText(localizedMessage("TEXTPATTERNLOCKCONTENT"));

    // The grid keeps its place 25 points from the left whatever the width.
    auto gridParams = ControlHelper::addParams(*screenLayout, false, false, false, false, gridSide, gridSide,
                                               compact ? 180 : 220, 25, 0, 0);
    // Made with the same 270-point square that its layout params give it.
    drawPatternView =
        std::make_shared<DrawPatternLockView>(PatternPaintStyle::older, ui::Rect{0, 0, gridSide, gridSide});
    gridParams->baseView = drawPatternView;

    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(logoImageView);
    screenLayout->addSubview(helpTextView);
    screenLayout->addSubview(drawPatternView);
}

void PatternViewController::viewWillAppear(bool animated) {
    AuthBaseViewController::viewWillAppear(animated);
    // Weak links for the bar and the grid are set on every appearance, from the shared pointer for
    // this controller.
    auto self = std::static_pointer_cast<PatternViewController>(sharedController());
    titleBar->parentVC = self;
    drawPatternView->parentVC = std::static_pointer_cast<PatternLockOwner>(self);
    // The back button shows only in setup mode, when isBackButton is true.
    titleBar->backButton->setHidden(!isSetupMode());
    checkStoredSecret();
}

void PatternViewController::handleCompletePattern() {
    const std::string pattern = drawPatternView->getPatternString();
    // One dot is no drawing: nothing counted, said or cleared.
    if (pattern.size() <= SimpleLogin::patternMinimumText)
        return;
    handleCompleteEntry(pattern);
}

void PatternViewController::clearEntry() {
    drawPatternView->clearPattern();
}

void PatternViewController::clearAfterFailure() {
    // The clearing is queued on the flow instead of done at once.
    queue([](SecretLockFlow& self) { static_cast<PatternViewController&>(self).clearEntry(); });
}

void PatternViewController::showPrompt(const std::string& text) {
    helpTextView->setText(text);
}

void PatternViewController::showLockToast(const std::string& text) {
    showToast(text, SimpleLogin::toastBackground(), SimpleLogin::toastText(),
              static_cast<float>(SimpleLogin::toastSeconds));
}

void PatternViewController::showLockMessage(const std::string& text) {
    showDialog(text, nullptr, 0);
}

void PatternViewController::showSignInFailure(std::int32_t status) {
    // A sign-in failure shows only as a brief toast of the status's error message.
    showLockToast(errorMessageKey(status));
}

void PatternViewController::showRegistrationFailure(std::int32_t status) {
    showDialog(errorMessageKey(status), nullptr, 0);
}

void PatternViewController::showMaintenance(const std::optional<std::string>& message,
                                            const std::optional<std::string>& responseCode) {
    // The response code only adds a log line. The dialog shows for any code, with empty text when
    // there is no message.
    if (responseCode == "sve0")
        ui::log("PatternViewController ====> 점검 메세지");
    showDialog(message.value_or(""), nullptr, 0);
}

void PatternViewController::dismissScreen(bool animated, std::function<void()> completion) {
    dismiss(animated, std::move(completion));
}

void PatternViewController::reportSuccess() {
    if (auto target = delegate.lock())
        target->onAuthSuccess();
}

void PatternViewController::reportCancel() {
    if (auto target = delegate.lock())
        target->onAuthCancel();
}

std::shared_ptr<SecretLockFlow> PatternViewController::sharedFlow() {
    return std::dynamic_pointer_cast<SecretLockFlow>(sharedController());
}
