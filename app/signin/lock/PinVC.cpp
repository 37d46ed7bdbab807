/*
 * Builds the newer PIN screen in code and turns its taps and hardware-key input into a digit
 * string that the shared SecretLockFlow judges. loadInterface creates the close button, the
 * prompt, one dot per PIN digit, ten digit keys and a delete key, and viewDidLayoutSubviews places
 * them on every layout pass. Each key press edits userInput and calls refreshPinView, which fills
 * the dots and hands the entry to handleCompleteEntry as soon as its length matches the dot count.
 * The remaining overrides are the screen-side hooks the flow calls for prompts, toasts, alerts,
 * loading, dismissal and delegate reports.
 */
#include "signin/lock/PinVC.h"

#include <cmath>

#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StackView.h"
#include "signin/lock/NewerLockLook.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/popup/LoadingView.h"

namespace {

// Diameter of each entry dot; half of it becomes the corner radius, so the square view draws as a
// circle.
constexpr double dotSize = 16;
constexpr double keySize = 72;
// Space between keys both across and down; with keySize it gives a grid 3*72 + 2*24 = 264 points
// wide.
constexpr double keyGap = 24;
// The lock's toasts (a wrong PIN) stand at the bottom; the keys stay above one of two lines.
constexpr double toastLines = 2;
// Space kept between the top of a toast and the bottom row of keys.
constexpr double toastGap = 12;

}  // namespace

// Fixes the flow's kind to PIN, so the shared flow reads and saves the PIN store and uses the
// number prompts.
PinVC::PinVC() : SecretLockFlow(LockKind::pin) {}

// Only creates and adds views; every frame except the dots' is set later in viewDidLayoutSubviews.
void PinVC::loadInterface() {
    auto page = view();
    page->setBackgroundColor(NewerLockLook::pageColor());
    close = NewerLockLook::makeCloseButton();
    close->addAction([this](ui::Control&, const ui::Event*) { onClickClose(); },
                     ui::ControlEvent::touchUpInside);
    page->addSubview(close);
    helpTextView = NewerLockLook::makePrompt();
    page->addSubview(helpTextView);

    pinView = std::make_shared<ui::StackView>();
    pinView->setAxis(ui::LayoutAxis::horizontal);
    pinView->setSpacing(18);
    // One dot per PIN digit; refreshPinView and onClickNumber treat the dot count as the PIN
    // length, so this loop fixes how many digits are accepted.
    for (int i = 0; i < SimpleLogin::pinLength; ++i) {
        auto dot = std::make_shared<ui::View>(ui::Rect{0, 0, dotSize, dotSize});
        dot->layer().cornerRadius = dotSize / 2;
        dot->layer().borderWidth = 1.5;
        dot->layer().borderColor = ui::Color::whiteColor();
        pinView->addArrangedSubview(dot);
    }
    page->addSubview(pinView);

    // Keys are pushed in digit order, so numbers[d] is the key for digit d; onClickNumber and
    // insertText both rely on that index.
    for (int digit = 0; digit <= 9; ++digit) {
        auto key = std::make_shared<ui::Button>();
        key->setTitle(std::to_string(digit), ui::ControlState::normal);
        key->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
        key->titleLabel()->setFont(ui::Font::systemFont(30));
        key->layer().cornerRadius = keySize / 2;
        key->setBackgroundColor(ui::Color(1, 1, 1, 0.12));
        key->addAction([this](ui::Control& sender,
                              const ui::Event*) { onClickNumber(static_cast<ui::Button&>(sender)); },
                       ui::ControlEvent::touchUpInside);
        page->addSubview(key);
        numbers.push_back(key);
    }
    // The delete key takes the bottom-right place of the grid; layout clears its background so it
    // reads as text rather than as a key.
    backButton = std::make_shared<ui::Button>();
    backButton->setTitle(localizedMessage("COMMON_DELETE"), ui::ControlState::normal);
    backButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    backButton->titleLabel()->setFont(ui::Font::systemFont(16));
    backButton->addAction([this](ui::Control&, const ui::Event*) { onClickBack(); },
                          ui::ControlEvent::touchUpInside);
    page->addSubview(backButton);
}

// The interface is built before the prompt is set, since helpTextView does not exist until
// loadInterface runs.
void PinVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    loadInterface();
    helpTextView->setText(localizedMessage("TEXTNUMBERLOCKCONTENT"));
    userInput.clear();
    refreshPinView();
}

// Lays the pad out from the bottom up: the grid is pushed as low as the toast area allows, then
// the prompt and dots are placed relative to it, each held below a floor under the top.
void PinVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = NewerLockLook::contentTop(*view());
    close->setFrame({8, top + 4, 80, 44});
    const double gridWidth = 3 * keySize + 2 * keyGap;
    const double gridHeight = 4 * keySize + 3 * keyGap;
    // Room for two toast lines at the toast font; the key grid must end toastGap above where such
    // a toast would start.
    const double toastHeight =
        toastLines * std::ceil(ui::Font::named("Helvetica", _Utils::toastFontSize).lineHeight());
    const double toastTop = _Utils::toastFrame(toastHeight, bounds.size, 0).origin.y;
    // The grid sits toastGap above the toast but never higher than top + 190. Example: toastTop
    // 700 and gridHeight 4*72 + 3*24 = 360 give max(top + 190, 700 - 12 - 360 = 328).
    const double gridTop = std::max(top + 190, toastTop - toastGap - gridHeight);
    // The prompt goes 190 above the grid, floored at top + 60; the dots are then placed 80 below
    // the prompt.
    const double promptTop = std::max(top + 60, gridTop - 190);
    helpTextView->setFrame({24, promptTop, bounds.size.width - 48, 50});
    // Width of the dot row: the dots plus the 18-point spacing set in loadInterface. The two
    // values must agree for the row to be centred.
    const double dotsWidth = SimpleLogin::pinLength * dotSize + (SimpleLogin::pinLength - 1) * 18;
    pinView->setFrame({(bounds.size.width - dotsWidth) / 2, promptTop + 80, dotsWidth, dotSize});
    const double left = (bounds.size.width - gridWidth) / 2;
    auto place = [&](const std::shared_ptr<ui::Button>& key, int column, int rowIndex) {
        key->setFrame(
            {left + column * (keySize + keyGap), gridTop + rowIndex * (keySize + keyGap), keySize, keySize});
    };
    // Digits 1 to 9 fill three rows left to right; digit 5 gives column (5-1)%3 = 1 and row
    // (5-1)/3 = 1. Zero and delete share the fourth row in columns 1 and 2, and column 0 of that
    // row stays empty.
    for (int digit = 1; digit <= 9; ++digit)
        place(numbers[static_cast<std::size_t>(digit)], (digit - 1) % 3, (digit - 1) / 3);
    place(numbers[0], 1, 3);
    place(backButton, 2, 3);
    backButton->setBackgroundColor(ui::Color::clearColor());
}

// Close is hidden unless in setup mode (isBackButton). checkStoredSecret runs on each appearance
// and does nothing in setup.
void PinVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    close->setHidden(!isBackButton);
    checkStoredSecret();
}

void PinVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // Taking first responder lets a hardware keyboard feed insertText and deleteBackward;
    // canBecomeFirstResponder holds only while the screen is visible.
    becomeFirstResponder();
}

void PinVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    resignFirstResponder();
}

// Each digit character is routed as a tap on its own key, so it follows the same length limit and
// completion path as the pad; other characters are dropped. keep holds the controller through the
// loop in case a completed entry leads to its dismissal.
void PinVC::insertText(const std::string& text) {
    auto keep = sharedController();
    for (char c : text)
        if (auto digit = SimpleLogin::digitValue(c);
            digit && static_cast<std::size_t>(*digit) < numbers.size())
            onClickNumber(*numbers[static_cast<std::size_t>(*digit)]);
}

void PinVC::deleteBackward() {
    auto keep = sharedController();
    onClickBack();
}

// Fills the first n dots and clears the rest; when the entry length equals the dot count, it calls
// handleCompleteEntry at once, with no delay.
void PinVC::refreshPinView() {
    const std::size_t n = userInput.size();
    const auto& dots = pinView->subviews();
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i]->setBackgroundColor(i < n ? ui::Color::whiteColor() : ui::Color::clearColor());
    if (dots.size() == n)
        handleCompleteEntry(userInput);
}

// Digits past the dot count are ignored. The digit is found from the button's index in numbers, so
// numbers[3] appends '3'.
void PinVC::onClickNumber(ui::Button& sender) {
    if (userInput.size() >= pinView->subviews().size())
        return;
    for (std::size_t digit = 0; digit < numbers.size(); ++digit) {
        if (numbers[digit].get() == &sender) {
            userInput += static_cast<char>('0' + digit);
            refreshPinView();
            return;
        }
    }
}

// Delete on an empty entry does nothing.
void PinVC::onClickBack() {
    if (userInput.empty())
        return;
    userInput.pop_back();
    refreshPinView();
}

// The completion holds the flow, so reportCancel still reaches the delegate after the dismissal
// lets the screen go.
void PinVC::onClickClose() {
    dismiss(true, [self = sharedFlow()] { self->reportCancel(); });
}

// Used by the flow to log in again without asking for the PIN; innerLogin chooses between the
// standing session and the server.
void PinVC::reLoginWithSavedSecret() {
    innerLogin(CommonFunc::sha256(CommonFunc::getPin().value_or("")));
}

void PinVC::clearEntry() {
    userInput.clear();
    refreshPinView();
}

void PinVC::showPrompt(const std::string& text) {
    helpTextView->setText(text);
}

void PinVC::showLockToast(const std::string& text) {
    _Utils::shared().showToast(text, SimpleLogin::toastBackground(), SimpleLogin::toastText(),
                               static_cast<float>(SimpleLogin::toastSeconds));
}

void PinVC::showLockMessage(const std::string& text) {
    _Utils::shared().showAlert(text, nullptr, 0);
}

// Status 999 is not shown while the application is in the background; every other status becomes
// an alert with its message key.
void PinVC::showSignInFailure(std::int32_t status) {
    if (status == 999 && _App::shared().isBackground)
        return;
    _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
}

// Registration failures use the same alert path as sign-in failures.
void PinVC::showRegistrationFailure(std::int32_t status) {
    showSignInFailure(status);
}

// The response code only adds a log line; the alert shows the message, or empty text when there is
// none.
void PinVC::showMaintenance(const std::optional<std::string>& message,
                            const std::optional<std::string>& responseCode) {
    if (responseCode == "sve0")
        ui::log("PinViewController ====> 점검 메세지");
    _Utils::shared().showAlert(message.value_or(""), nullptr, 0);
}

void PinVC::startLoading() {
    showLoading();
}
void PinVC::stopLoading() {
    hideLoading();
}

void PinVC::dismissScreen(bool animated, std::function<void()> completion) {
    dismiss(animated, std::move(completion));
}

// The delegate is weak; if it has gone, the report is dropped.
void PinVC::reportSuccess() {
    if (auto target = delegate.lock())
        target->onAuthSuccess();
}

void PinVC::reportCancel() {
    if (auto target = delegate.lock())
        target->onAuthCancel();
}

// The flow uses this pointer to hold the screen in queued work and completions.
std::shared_ptr<SecretLockFlow> PinVC::sharedFlow() {
    return std::dynamic_pointer_cast<SecretLockFlow>(sharedController());
}
