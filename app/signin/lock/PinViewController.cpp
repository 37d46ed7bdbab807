/*
 * Builds the older PIN screen in code on a relative layout and feeds its keypad into
 * SecretLockFlow. The constructor places a title bar, a prompt and a fixed-width pad holding six
 * dot images and eleven image keys, with row heights chosen by window size. Every key, tapped or
 * typed, goes through onClick, which edits userInput and redraws the dots; the sixth digit starts
 * a short timer whose handler passes the entry to handleCompleteEntry. The other overrides give
 * the flow its prompts, toasts, dialogs, loading view, dismissal and delegate reports.
 */
#include "signin/lock/PinViewController.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Side of every key and of each dot's frame.
constexpr double keySide = 50;
// Width of a 320-point phone; the key columns and dot offsets are fixed within it.
constexpr double padWidth = 320;

}  // namespace

PinViewController::PinTitleBar::PinTitleBar() : LockTitleBar("TEXTNUMBERLOCKTITLE") {}

// The bar holds the screen weakly, so back does nothing once it has gone. The completion keeps
// parent alive until the cancel report is sent.
void PinViewController::PinTitleBar::onBackClick() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    parent->dismiss(true, [parent] { parent->reportCancel(); });
}

PinViewController::PinViewController() : SecretLockFlow(LockKind::pin) {
    // Compact windows move everything up: rows start at 180 instead of 210 and step 70 instead of
    // 80.
    const bool compact = isCompactWindow();
    screenLayout->setBackgroundColor(ui::Color::whiteColor());

    auto barParams = screenLayout->addParamsWithHeight(LockTitleBar::height);
    titleBar = std::make_shared<PinTitleBar>();
    barParams->baseView = titleBar;

    helpTextView =
        ControlHelper::createLabel(*screenLayout, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 30, compact ? 70 : 80, 0, 0, 0, 16);
    helpTextView->setTextAlignment(ui::TextAlignment::center);
    helpTextView->setText(localizedMessage("TEXTNUMBERLOCKCONTENT"));

    // The dots and keys keep their places on a phone 320 points wide, centred in wider windows.
    const double dotTop = compact ? 110 : 130;
    const double rowTops[4] = {compact ? 180.0 : 210.0, compact ? 250.0 : 290.0, compact ? 320.0 : 370.0,
                               compact ? 390.0 : 450.0};
    // The pad's height reaches the bottom of the last row, rowTops[3] + 50, which is 440 or 500
    // points.
    auto padParams = ControlHelper::addParams(*screenLayout, false, true, false, false, padWidth,
                                              rowTops[3] + keySide, 0, 0, 0, 0);
    padLayout = std::make_shared<UIRelativeLayout>();
    padParams->baseView = padLayout;

    // Dots sit 45 apart starting at 22.5, so dot 0 spans 22.5 to 72.5 and dot 5 ends at 247.5 + 50
    // = 297.5, leaving 22.5 on each side of 320.
    for (int i = 0; i < PASSCODE_LENGTH; ++i) {
        auto params = ControlHelper::addParams(*padLayout, false, false, false, false, keySide, keySide,
                                               dotTop, 22.5 + 45 * i, 0, 0);
        auto dot = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("lock_icon_none.png"));
        // The picture at its own size: stretched to the 50-point frame the circles would overlap.
        dot->setContentMode(ui::ContentMode::center);
        params->baseView = dot;
        digits[static_cast<std::size_t>(i)] = dot;
    }

    // Left edges of the three key columns; with 50-point keys the middle column spans 135 to 185,
    // centred on 160.
    const double columns[3] = {45, 135, 225};
    auto white = ui::Image::filled(ui::Color::whiteColor());
    auto key = [&](const std::string& image, double top, double left) {
        auto button =
            ControlHelper::createButton(*padLayout, false, false, false, false, false, std::nullopt,
                                        std::nullopt, AppFunc::loadBundleImage(image), nullptr, white,
                                        nullptr, keySide, keySide, top, left, 0, 0, 0, std::nullopt);
        button->addAction([this](ui::Control& sender,
                                 const ui::Event*) { onClick(static_cast<const ui::Button&>(sender)); },
                          ui::ControlEvent::touchUpInside);
        return button;
    };
    // Digit d goes to row (d-1)/3 and column (d-1)%3, so 7 lands in row 2 at left 45. Zero and
    // backspace share the last row in the middle and right columns.
    for (int digit = 1; digit <= 9; ++digit)
        numbers[static_cast<std::size_t>(digit)] = key("lock_no" + std::to_string(digit) + ".png",
                                                       rowTops[(digit - 1) / 3], columns[(digit - 1) % 3]);
    numbers[0] = key("lock_no0.png", rowTops[3], columns[1]);
    number_b = key("lock_icon_backspace.png", rowTops[3], columns[2]);

    // Below the bar and the label, so that the pad's empty parts do not take their touches.
    screenLayout->addSubview(padLayout);
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(helpTextView);
    for (const auto& dot : digits)
        padLayout->addSubview(dot);
    for (int digit = 1; digit <= 9; ++digit)
        padLayout->addSubview(numbers[static_cast<std::size_t>(digit)]);
    padLayout->addSubview(numbers[0]);
    padLayout->addSubview(number_b);
}

// Links the bar back to this screen on every appearance, since the bar holds it only weakly. The
// back button shows only in setup mode.
void PinViewController::viewWillAppear(bool animated) {
    AuthBaseViewController::viewWillAppear(animated);
    titleBar->parentVC = std::static_pointer_cast<PinViewController>(sharedController());
    checkStoredSecret();
    titleBar->backButton->setHidden(!isSetupMode());
}

void PinViewController::viewDidAppear(bool animated) {
    AuthBaseViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void PinViewController::viewWillDisappear(bool animated) {
    AuthBaseViewController::viewWillDisappear(animated);
    resignFirstResponder();
}

// Each typed digit acts as a tap on its key; other characters are ignored. keep holds the screen
// through the loop.
void PinViewController::insertText(const std::string& text) {
    auto keep = sharedController();
    for (char c : text)
        if (auto digit = SimpleLogin::digitValue(c))
            onClick(*numbers[static_cast<std::size_t>(*digit)]);
}

// Backspace from the keyboard is handled as a tap on number_b.
void PinViewController::deleteBackward() {
    auto keep = sharedController();
    onClick(*number_b);
}

// A button not found among numbers is treated as backspace; besides the digits, only number_b is
// routed here.
void PinViewController::onClick(const ui::Button& sender) {
    std::optional<char> digit;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i].get() == &sender)
            digit = static_cast<char>('0' + i);
    if (digit) {
        // Digits past the sixth are dropped: the entry never grows beyond a PIN.
        if (userInput.size() >= static_cast<std::size_t>(PASSCODE_LENGTH))
            return;
        userInput += *digit;
    } else if (!userInput.empty()) {
        userInput.pop_back();
    }
    redrawDigits();
    // Only reaching exactly six digits schedules the check. The timer holds the screen weakly, so
    // a screen already released is not checked, and checkTimer_ keeps the latest timer.
    if (userInput.size() == static_cast<std::size_t>(PASSCODE_LENGTH)) {
        std::weak_ptr<PinViewController> weak =
            std::static_pointer_cast<PinViewController>(sharedController());
        checkTimer_ = ui::Timer::scheduledTimer(checkDelay, false, [weak](ui::Timer&) {
            if (auto self = weak.lock())
                self->handleCompleteUserInput();
        });
    }
}

void PinViewController::handleCompleteUserInput() {
    // A backspace after the sixth digit leaves nothing to check.
    if (userInput.size() != static_cast<std::size_t>(PASSCODE_LENGTH))
        return;
    handleCompleteEntry(userInput);
}

// Indexes outside the six places are ignored; the check image marks a filled place.
void PinViewController::setDigitImage(int index, bool filled) {
    if (index < 0 || index >= PASSCODE_LENGTH)
        return;
    digits[static_cast<std::size_t>(index)]->setImage(
        AppFunc::loadBundleImage(filled ? "lock_icon_check.png" : "lock_icon_none.png"));
}

// Place i is filled when more than i digits are entered: with 4 digits, places 0 to 3 are filled
// and 4 and 5 are empty.
void PinViewController::redrawDigits() {
    for (int i = 0; i < PASSCODE_LENGTH; ++i)
        setDigitImage(i, userInput.size() > static_cast<std::size_t>(i));
}

void PinViewController::clearEntry() {
    userInput.clear();
    redrawDigits();
}

void PinViewController::showPrompt(const std::string& text) {
    helpTextView->setText(text);
}

void PinViewController::showLockToast(const std::string& text) {
    showToast(text, SimpleLogin::toastBackground(), SimpleLogin::toastText(),
              static_cast<float>(SimpleLogin::toastSeconds));
}

void PinViewController::showLockMessage(const std::string& text) {
    showDialog(text, nullptr, 0);
}

void PinViewController::showSignInFailure(std::int32_t status) {
    // The older screens tell a failed transport also while in the background.
    showLockToast(errorMessageKey(status));
}

// Registration failures go to a dialog, while sign-in failures go to a toast.
void PinViewController::showRegistrationFailure(std::int32_t status) {
    showDialog(errorMessageKey(status), nullptr, 0);
}

// The response code only adds a log line; the dialog shows the message, or empty text when there
// is none.
void PinViewController::showMaintenance(const std::optional<std::string>& message,
                                        const std::optional<std::string>& responseCode) {
    if (responseCode == "sve0")
        ui::log("PinViewController ====> 점검 메세지");
    showDialog(message.value_or(""), nullptr, 0);
}

void PinViewController::dismissScreen(bool animated, std::function<void()> completion) {
    dismiss(animated, std::move(completion));
}

// The delegate is weak; if it has gone, the report is dropped.
void PinViewController::reportSuccess() {
    if (auto target = delegate.lock())
        target->onAuthSuccess();
}

void PinViewController::reportCancel() {
    if (auto target = delegate.lock())
        target->onAuthCancel();
}

// The flow uses this pointer to hold the screen in queued work and completions.
std::shared_ptr<SecretLockFlow> PinViewController::sharedFlow() {
    return std::dynamic_pointer_cast<SecretLockFlow>(sharedController());
}
