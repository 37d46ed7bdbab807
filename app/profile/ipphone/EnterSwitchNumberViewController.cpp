/*
 * Shows a modal box over a dimmed screen in which a call-forwarding number is typed. The field is
 * prefilled with the stored current number, and the two stored earlier numbers show below it. It
 * closes in one of two ways: hideKeyboard (a tap outside the box, or Escape through close) just
 * dismisses, while confirm (the check button or the return key) dismisses and then passes the text
 * to the delegate. Both share closing_, so whichever comes first wins and a second trigger does
 * nothing.
 */
#include "profile/ipphone/EnterSwitchNumberViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"
#include "ui/views/Palette.h"

namespace {

const ui::Color kGrey = ui::Color::fromRGB255(128, 128, 133);

// Returns the value stored under key, or the localized no-recent-number text when nothing, or an
// empty string, is stored.
std::string historyText(const char* key) {
    auto stored = CommonFunc::getData(key);
    return stored && !stored->empty() ? *stored : localizedMessage("TEXTNORECENTTRANSFERNUMBER");
}

}  // namespace

EnterSwitchNumberViewController::EnterSwitchNumberViewController() {
    // A half-transparent black backdrop; the box itself is opaque white, 240 high, centred
    // vertically with 30 points on each side.
    screenLayout->setBackgroundColor(ui::Color::fromWhite(0, 127.0 / 255));
    auto boxParams = screenLayout->addParamsWithHeight(boxHeight);
    boxParams->addRule(centerVertical);
    boxParams->leftMargin = 30;
    boxParams->rightMargin = 30;
    baseLayout = std::make_shared<UIRelativeLayout>();
    baseLayout->setBackgroundColor(ui::Color::whiteColor());
    boxParams->baseView = baseLayout;

    auto& box = *baseLayout;
    auto stripParams = box.addParamsWithHeight(50);
    titleBackView = std::make_shared<ui::View>();
    titleBackView->setBackgroundColor(palette::titleBlue);
    stripParams->baseView = titleBackView;
    titleTextView = ControlHelper::createLabel(box, false, false, false, false, true, ui::Color::whiteColor(),
                                               std::nullopt, matchParentSize, 50, 0, 10, 10, 0, 14);
    numEditText = ControlHelper::createTextField(box, false, false, false, false, false, kGrey, std::nullopt,
                                                 matchParentSize, 35, 62, 10, 60, 0, 13,
                                                 localizedMessage("PLACEHOLDERSWITCHPHONENUMBER"));
    // Because the return key is a done key, pressing it reaches textFieldShouldReturn, which
    // confirms.
    numEditText->traits().returnKeyType = ui::ReturnKeyType::done;
    numEditText->traits().keyboardType = ui::KeyboardType::phonePad;
    auto lineParams =
        ControlHelper::addParams(box, false, false, false, false, matchParentSize, 2, 97, 10, 60, 0);
    numBottomView = std::make_shared<ui::View>();
    numBottomView->setBackgroundColor(palette::titleBlue);
    lineParams->baseView = numBottomView;
    confirmButton =
        ControlHelper::createButton(box, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_icon_check.png"), nullptr, nullptr,
                                    nullptr, 40, 40, 60, 0, 10, 0, 14, std::nullopt);
    prevNumTextView = ControlHelper::createLabel(box, false, false, false, false, true, kGrey, std::nullopt,
                                                 matchParentSize, 30, 130, 10, 10, 0, 14);
    prevPrevNumTextView = ControlHelper::createLabel(box, false, false, false, false, true, kGrey,
                                                     std::nullopt, matchParentSize, 30, 180, 10, 10, 0, 14);

    screenLayout->addSubview(baseLayout);
    box.addSubview(titleBackView);
    box.addSubview(titleTextView);
    box.addSubview(numEditText);
    box.addSubview(numBottomView);
    box.addSubview(confirmButton);
    box.addSubview(prevNumTextView);
    box.addSubview(prevPrevNumTextView);

    titleTextView->setText(localizedMessage("DIALOGTITLESETSWITCHPHONENUMBER"));
    // Kept so that holdsTypedText can tell an edited field from the opening value; with no stored
    // number, both are empty.
    openedWith_ = CommonFunc::getData("IPPSwitchNumber").value_or("");
    numEditText->setText(openedWith_);
    prevNumTextView->setText(historyText("PrevIPPSwitchNumber"));
    // "No recent number" is said once: the second row says it only below a number.
    const bool nonePrevious = prevNumTextView->text() == localizedMessage("TEXTNORECENTTRANSFERNUMBER");
    // For example, with no previous number stored but one stored two back, the first row shows the
    // no-recent text and the second row stays blank, so the older number is not shown.
    prevPrevNumTextView->setText(nonePrevious ? "" : historyText("PrevPrevIPPSwitchNumber"));
}

void EnterSwitchNumberViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = std::dynamic_pointer_cast<EnterSwitchNumberViewController>(sharedController());
    // The tap and button handlers hold the popup weakly, so they do not keep it alive after it is
    // dismissed.
    std::weak_ptr<EnterSwitchNumberViewController> weak = me;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->hideKeyboard();
    });
    tap->setDelegate(asGestureDelegate());
    view()->addGestureRecognizer(tap);
    // The box and the field are registered as exceptions to the hide-keyboard tap, so a tap on
    // them does not close the popup.
    addExceptHideKeyboard(baseLayout);
    addExceptHideKeyboard(numEditText);
    numEditText->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    confirmButton->addTarget(
        weak,
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->confirmButtonClick();
        },
        ui::ControlEvent::touchUpInside);
}

void EnterSwitchNumberViewController::viewDidAppear(bool animated) {
    // The field takes focus at once only when a hardware keyboard is attached; otherwise the user
    // taps it first.
    BaseViewController::viewDidAppear(animated);
    if (ui::Keyboard::shared().isHardwareKeyboardAttached())
        numEditText->becomeFirstResponder();
}

bool EnterSwitchNumberViewController::holdsTypedText() const {
    return numEditText->text() != openedWith_;
}

void EnterSwitchNumberViewController::close() {
    hideKeyboard();
}

std::vector<ui::KeyCommand> EnterSwitchNumberViewController::keyCommands() {
    return {escapeCommand()};
}

void EnterSwitchNumberViewController::hideKeyboard() {
    // Does nothing once a close or a confirm is under way, or when the popup is not presented and
    // there is nothing to dismiss.
    if (closing_ || !presentingViewController())
        return;
    closing_ = true;
    numEditText->resignFirstResponder();
    dismiss(true);
}

bool EnterSwitchNumberViewController::textFieldShouldReturn(ui::TextField&) {
    confirm();
    return true;
}

void EnterSwitchNumberViewController::confirmButtonClick() {
    confirm();
}

void EnterSwitchNumberViewController::confirm() {
    // Uses the same flag as hideKeyboard: when a return key and a button tap arrive together, only
    // one request goes out.
    if (closing_)
        return;
    closing_ = true;
    numEditText->resignFirstResponder();
    // The number goes out once the popup has gone, as typed: the server judges it.
    auto target = delegate;
    // The delegate and the text are copied into the completion, so they are read now and not from
    // the controller after it is dismissed.
    const std::string number = numEditText->text();
    dismiss(true, [target, number] {
        if (target)
            target->requestSetCallForwarding(number);
    });
}
