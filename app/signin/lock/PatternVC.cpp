/*
 * Runs the newer pattern screen. viewDidLoad builds the page from NewerLockLook pieces and puts a
 * DrawPatternLockView inside patternView, with this controller as the grid's owner.
 * viewDidLayoutSubviews places everything on each layout pass. When the finger lifts, the grid
 * calls handleCompletePattern, which passes long enough patterns to
 * SecretLockFlow::handleCompleteEntry. The flow then calls back through the overrides here;
 * messages go through the shared _Utils instead of the controller.
 */
#include "signin/lock/PatternVC.h"

#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "signin/lock/NewerLockLook.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/popup/LoadingView.h"

namespace {

constexpr double gridSide = 270;

}  // namespace

PatternVC::PatternVC() : SecretLockFlow(LockKind::pattern) {}

void PatternVC::loadInterface() {
    auto page = view();
    page->setBackgroundColor(NewerLockLook::pageColor());
    topView = std::make_shared<ui::View>();
    page->addSubview(topView);
    close = NewerLockLook::makeCloseButton();
    close->addAction([this](ui::Control&, const ui::Event*) { onClickClose(); },
                     ui::ControlEvent::touchUpInside);
    page->addSubview(close);
    helpTextView = NewerLockLook::makePrompt();
    page->addSubview(helpTextView);
    // Created at 270 by 270, so its bounds already match the grid's size when viewDidLoad builds
    // the grid from them.
    patternView = std::make_shared<ui::View>(ui::Rect{0, 0, gridSide, gridSide});
    page->addSubview(patternView);
}

void PatternVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    loadInterface();
    drawPatternView = std::make_shared<DrawPatternLockView>(PatternPaintStyle::newer, patternView->bounds());
    // The grid keeps a weak link to this controller as its owner; if the cast fails, the link
    // stays empty.
    drawPatternView->parentVC = std::dynamic_pointer_cast<PatternLockOwner>(sharedController());
    patternView->addSubview(drawPatternView);
    helpTextView->setText(localizedMessage("TEXTPATTERNLOCKCONTENT"));
}

void PatternVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    // The interface's own placement; the grid keeps the size it was made with.
    const auto bounds = view()->bounds();
    const double top = NewerLockLook::contentTop(*view());
    close->setFrame({8, top + 4, 80, 44});
    // Example with a content top of 20 and a page height of 667: max(210, 198.5 + 40) = 238.5. The
    // prompt then sits at 128.5 and the grid runs from 238.5 to 508.5. On short pages the first
    // term keeps the grid at least 190 points below the content top.
    const double gridTop = std::max(top + 190, (bounds.size.height - gridSide) / 2 + 40);
    topView->setFrame({0, 0, bounds.size.width, gridTop});
    helpTextView->setFrame({24, gridTop - 110, bounds.size.width - 48, 50});
    patternView->setFrame({(bounds.size.width - gridSide) / 2, gridTop, gridSide, gridSide});
}

void PatternVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Close is visible only in setup mode. checkStoredSecret then runs the flow's first check on
    // every appearance.
    close->setHidden(!isBackButton);
    checkStoredSecret();
}

void PatternVC::onClickClose() {
    // The completion holds the flow's shared pointer, so the cancel is reported after the
    // dismissal even if nothing else holds the screen.
    dismiss(true, [self = sharedFlow()] { self->reportCancel(); });
}

void PatternVC::reLoginWithSavedSecret() {
    // Hashes the stored pattern, or an empty one when none is stored, with SHA-256 before signing
    // in again.
    innerLogin(CommonFunc::sha256(CommonFunc::getPattern().value_or("")));
}

void PatternVC::handleCompletePattern() {
    const std::string pattern = drawPatternView->getPatternString();
    // Text no longer than patternMinimumText is ignored: nothing is counted or cleared, and the
    // drawn line stays.
    if (pattern.size() <= SimpleLogin::patternMinimumText)
        return;
    handleCompleteEntry(pattern);
}

void PatternVC::clearEntry() {
    drawPatternView->clearPattern();
}

void PatternVC::clearAfterFailure() {
    // The clearing is queued on the flow instead of done at once.
    queue([](SecretLockFlow& self) { static_cast<PatternVC&>(self).clearEntry(); });
}

void PatternVC::showPrompt(const std::string& text) {
    helpTextView->setText(text);
}

void PatternVC::showLockToast(const std::string& text) {
    _Utils::shared().showToast(text, SimpleLogin::toastBackground(), SimpleLogin::toastText(),
                               static_cast<float>(SimpleLogin::toastSeconds));
}

void PatternVC::showLockMessage(const std::string& text) {
    _Utils::shared().showAlert(text, nullptr, 0);
}

void PatternVC::showSignInFailure(std::int32_t status) {
    // Status 999 while the application is in the background shows nothing. Any other status shows
    // an alert with that status's error message.
    if (status == 999 && _App::shared().isBackground)
        return;
    _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
}

void PatternVC::showRegistrationFailure(std::int32_t status) {
    // Registration failures are handled exactly like sign-in failures.
    showSignInFailure(status);
}

void PatternVC::startLoading() {
    showLoading();
}
void PatternVC::stopLoading() {
    hideLoading();
}

void PatternVC::dismissScreen(bool animated, std::function<void()> completion) {
    dismiss(animated, std::move(completion));
}

void PatternVC::reportSuccess() {
    if (auto target = delegate.lock())
        target->onAuthSuccess();
}

void PatternVC::reportCancel() {
    if (auto target = delegate.lock())
        target->onAuthCancel();
}

std::shared_ptr<SecretLockFlow> PatternVC::sharedFlow() {
    return std::dynamic_pointer_cast<SecretLockFlow>(sharedController());
}
