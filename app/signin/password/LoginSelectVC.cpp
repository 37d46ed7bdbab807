/*
 * Builds the newer lock-type choice screen as three rounded, translucent buttons in a centred
 * column. The biometric button is hidden each time the screen appears. It is shown again only when
 * the device can evaluate the biometric policy. Each button dismisses the screen and reports 0, 1
 * or 2 to the delegate.
 */
#include "signin/password/LoginSelectVC.h"

#include "core/LocalizedMessage.h"
#include "platform/services/LAContext.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "signin/lock/NewerLockLook.h"

namespace {

std::shared_ptr<ui::Button> choice(const std::string& key) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(localizedMessage(key), ui::ControlState::normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::systemFont(18));
    button->setBackgroundColor(ui::Color(1, 1, 1, 0.12));
    button->layer().cornerRadius = 8;
    return button;
}

}  // namespace

void LoginSelectVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // The screen's interface: the three choices in a column.
    view()->setBackgroundColor(NewerLockLook::pageColor());
    frame = std::make_shared<ui::View>();
    view()->addSubview(frame);
    pinChoice = choice("DIALOGTEXTPINPASSWORD");
    pinChoice->addAction([this](ui::Control&, const ui::Event*) { selectPin(); },
                         ui::ControlEvent::touchUpInside);
    patternChoice = choice("DIALOGTEXTPATTERNPASSWORD");
    patternChoice->addAction([this](ui::Control&, const ui::Event*) { selectPattern(); },
                             ui::ControlEvent::touchUpInside);
    bioChoice = choice("DIALOGTEXTFINGERPRINTPASSWORD");
    bioChoice->addAction([this](ui::Control&, const ui::Event*) { selectBio(); },
                         ui::ControlEvent::touchUpInside);
    // `bio` is the same button as `bioChoice`, so hiding `bio` hides the biometric choice.
    bio = bioChoice;
    frame->addSubview(pinChoice);
    frame->addSubview(patternChoice);
    frame->addSubview(bioChoice);
}

void LoginSelectVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    // The column is at most 320 wide, or else the view width minus 48. It is centred and 200 high,
    // with 56-high buttons spaced 72 apart. A 375-wide view gives width 320 and x 27.5.
    const double width = std::min(320.0, bounds.size.width - 48);
    frame->setFrame({(bounds.size.width - width) / 2, bounds.size.height / 2 - 100, width, 200});
    pinChoice->setFrame({0, 0, width, 56});
    patternChoice->setFrame({0, 72, width, 56});
    bioChoice->setFrame({0, 144, width, 56});
}

void LoginSelectVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Hidden first and shown only when biometrics can be evaluated, checked again on every
    // appearance, since the user may enrol or remove biometrics in between.
    bio->setHidden(true);
    auto context = std::make_shared<ui::LAContext>();
    if (context->canEvaluatePolicy(ui::LAPolicy::deviceOwnerAuthenticationWithBiometrics))
        bio->setHidden(false);
}

void LoginSelectVC::selectPin() {
    selectLoginType(0);
}
void LoginSelectVC::selectPattern() {
    selectLoginType(1);
}
void LoginSelectVC::selectBio() {
    selectLoginType(2);
}

// Dismisses before reporting; with no delegate the choice is dropped without notice.
void LoginSelectVC::selectLoginType(int type) {
    // Kept for the call: the dismissal may let go of the screen.
    auto target = delegate;
    dismiss(false);
    if (target)
        target->onSelectLoginType(type);
}
