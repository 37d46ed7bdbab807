/*
 * A control for secure keypad input: a SecureInputView shows the count, a SecureText made with the
 * secure key holds the characters, and a SecureKeypadView added to the host window types them.
 * Tapping the field opens the keypad; it closes on the delegate's return answer, on losing first
 * responder, or on leaving the window. A file-wide weak pointer lets only one field's keypad stay
 * open at a time. Delegate callbacks may reenter, so editing_ is checked again after each, and
 * sharedView keeps the field alive across them.
 */
#include "frameworks/securekeypad/SecureKeypadField.h"

#include <algorithm>

#include <openssl/crypto.h>

#include "frameworks/securekeypad/SecureCipher.h"
#include "platform/foundation/Text.h"

namespace {

constexpr double keypadAnimationDuration = 0.25;

// The field whose keypad is open: one at a time, as with the first responder.
std::weak_ptr<SecureKeypadField>& openField() {
    static std::weak_ptr<SecureKeypadField> field;
    return field;
}

}  // namespace

SecureKeypadField::SecureKeypadField() : SecureKeypadField(ui::Rect{0, 0, 200, 35}) {}

SecureKeypadField::SecureKeypadField(const ui::Rect& frame) : ui::Control(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    input_ = std::make_shared<SecureInputView>();
    addSubview(input_);
    // The keypad exists for the field's whole life but sits in a window only while editing.
    keypad_ = std::make_shared<SecureKeypadView>(SecureKeypadType::letters);
}

SecureKeypadField::~SecureKeypadField() {
    if (keypad_) {
        keypad_->removeFromSuperview();
    }
    OPENSSL_cleanse(secureKey_.data(), secureKey_.size());
}

void SecureKeypadField::setSecureKey(const std::vector<std::uint8_t>& key) {
    OPENSSL_cleanse(secureKey_.data(), secureKey_.size());
    secureKey_.assign(key.begin(), key.end());
    // A new key discards any text held under the old one.
    resetText();
}

void SecureKeypadField::setKeypadType(int type, int maxLength, int minLength) {
    keypad_->setType(type == digitKeypad ? SecureKeypadType::digits : SecureKeypadType::letters);
    // Negative lengths are clamped to zero; maxLength_ is passed to SecureText as its limit.
    maxLength_ = std::max(0, maxLength);
    minLength_ = std::max(0, minLength);
    resetText();
}

void SecureKeypadField::setHint(std::string hint, const ui::Font& font) {
    input_->setHint(std::move(hint), font);
}

void SecureKeypadField::setOptions(SecureKeypadOptions options) {
    options_ = std::move(options);
    input_->setShowsCursor(options_.showsCursor);
    input_->setCentered(options_.centersText);
    setBackgroundColor(options_.transparentInputBox ? ui::Color::clearColor() : ui::Color::whiteColor());
    keypad_->setShowsDeleteAllKey(options_.showsDeleteAllKey);
    keypad_->setCompletionTitle(options_.completionKeyLabel);
}

void SecureKeypadField::resetText() {
    text_.reset();
    // Without a secure key there is no text, so typed characters are dropped and inputLength stays
    // 0.
    if (!secureKey_.empty()) {
        text_ = std::make_unique<SecureText>(secureKey_, static_cast<std::size_t>(maxLength_));
    }
    textChanged();
}

void SecureKeypadField::textChanged() {
    input_->setCount(inputLength());
}

std::size_t SecureKeypadField::inputLength() const {
    return text_ ? text_->count() : 0;
}

std::string SecureKeypadField::cipherString() const {
    return text_ ? text_->cipherText() : std::string();
}

int SecureKeypadField::decrypt(const std::vector<std::uint8_t>& key, std::string_view cipher, char* out,
                               std::size_t outLength) {
    return SecureCipher::decrypt(key.data(), key.size(), cipher, out, outLength);
}

std::shared_ptr<ui::View> SecureKeypadField::hostWindow() const {
    // The field's own window, else the window of its parent controller's loaded view.
    if (auto own = window()) {
        return own;
    }
    if (auto parent = parent_.lock()) {
        if (auto view = parent->viewIfLoaded()) {
            return view->window();
        }
    }
    return nullptr;
}

bool SecureKeypadField::becomeKeypadFirstResponder() {
    if (editing_) {
        return true;
    }
    // Refuses to open without a shared pointer to itself or a window to hold the keypad.
    auto self = std::static_pointer_cast<SecureKeypadField>(sharedView());
    if (!self || !hostWindow()) {
        return false;
    }
    if (auto d = delegate()) {
        d->secureKeypadFieldWillBeginEditing(*this);
    }
    if (editing_) {
        return true;  // the delegate opened it again from its callback
    }
    // Another open field closes first, running its own end-editing callbacks.
    if (auto other = openField().lock(); other && other != self) {
        other->resignKeypadFirstResponder();
    }
    // The delegate may have moved the field; look again.
    auto host = hostWindow();
    if (!host) {
        return false;
    }
    keypad_->setDelegate(std::static_pointer_cast<SecureKeypadViewDelegate>(self));
    double height = SecureKeypadView::heightFor(keypad_->type());
    const ui::Rect& area = host->bounds();
    ui::Rect shown{0, area.height() - height, area.width(), height};
    host->addSubview(keypad_);
    // The keypad sits along the host's bottom edge at its type's height; when animated it starts
    // one height lower, below the bottom, and slides up.
    if (options_.animatesKeypad) {
        keypad_->setFrame(shown.offset(0, height));
        ui::View::animate(keypadAnimationDuration, [&] { keypad_->setFrame(shown); });
    } else {
        keypad_->setFrame(shown);
    }
    editing_ = true;
    // Recorded so the next field that opens can close this one.
    openField() = self;
    input_->setEditing(true);
    if (auto d = delegate()) {
        d->secureKeypadFieldDidBeginEditing(*this);
    }
    // After the delegate, which may end other editing in the screen first.
    if (editing_) {
        becomeFirstResponder();
    }
    return true;
}

void SecureKeypadField::resignKeypadFirstResponder() {
    if (!editing_) {
        return;
    }
    auto keep = sharedView();
    if (auto d = delegate()) {
        d->secureKeypadFieldWillEndEditing(*this);
    }
    if (!editing_) {
        return;  // closed from the callback
    }
    editing_ = false;
    // Cleared only if it still names this field, since another field may have become the open one.
    if (openField().lock().get() == this) {
        openField().reset();
    }
    resignFirstResponder();
    input_->setEditing(false);
    hideKeypad();
    if (auto d = delegate()) {
        d->secureKeypadFieldDidEndEditing(*this);
    }
}

void SecureKeypadField::hideKeypad() {
    if (!keypad_->superview()) {
        return;
    }
    if (!options_.animatesKeypad) {
        keypad_->removeFromSuperview();
        return;
    }
    // The completion runs after the slide; a weak pointer lets the field be destroyed in the
    // meantime.
    std::weak_ptr<ui::View> weakField = sharedView();
    ui::Rect shown = keypad_->frame();
    ui::View::animate(
        keypadAnimationDuration, [&] { keypad_->setFrame(shown.offset(0, shown.height())); },
        [weakField](bool) {
            auto field = std::static_pointer_cast<SecureKeypadField>(weakField.lock());
            // Opened again meanwhile: the keypad stays.
            if (field && !field->editing_) {
                field->keypad_->removeFromSuperview();
            }
        });
}

void SecureKeypadField::layoutSubviews() {
    input_->setFrame(bounds());
}

void SecureKeypadField::didMoveToWindow() {
    if (window()) {
        return;
    }
    // Leaving the window may already have ended editing (as the first responder); the keypad goes
    // at once either way.
    resignKeypadFirstResponder();
    // Removed directly as well, since resign returns early when editing already ended while the
    // keypad may still be attached.
    keypad_->removeFromSuperview();
}

void SecureKeypadField::sendActions(ui::ControlEvent events, const ui::Event* event) {
    ui::Control::sendActions(events, event);
    // A tap inside tells the delegate, then opens the keypad; keep holds the field alive across
    // the callback.
    if (ui::any(events & ui::ControlEvent::touchUpInside)) {
        auto keep = sharedView();
        if (auto d = delegate()) {
            d->secureKeypadFieldTouched(*this);
        }
        becomeKeypadFirstResponder();
    }
}

void SecureKeypadField::didResignFirstResponder() {
    // The keys went elsewhere: the keypad goes too.
    resignKeypadFirstResponder();
}

void SecureKeypadField::insertText(const std::string& text) {
    if (!editing_) {
        return;
    }
    auto keep = sharedView();
    // A Return from a hardware keyboard acts as the completion key.
    if (text == "\n") {
        keypad_->pressFunctionKey(SecureKeypadView::FunctionKey::complete);
        return;
    }
    // Each grapheme is typed through the keypad as if its key were pressed, then the copy is
    // wiped.
    for (auto& character : ui::Text::graphemes(text)) {
        keypad_->typeCharacter(character);
        OPENSSL_cleanse(character.data(), character.size());
    }
}

void SecureKeypadField::deleteBackward() {
    if (editing_) {
        auto keep = sharedView();
        keypad_->pressFunctionKey(SecureKeypadView::FunctionKey::deleteOne);
    }
}

void SecureKeypadField::keypadDidInput(SecureKeypadView& keypad, const std::string& character) {
    // Only a character the text accepted updates the dots and sends editingChanged.
    if (text_ && text_->insert(character)) {
        textChanged();
        sendActions(ui::ControlEvent::editingChanged);
    }
}

void SecureKeypadField::keypadDidDelete(SecureKeypadView& keypad) {
    if (text_ && text_->deleteBackward()) {
        textChanged();
        sendActions(ui::ControlEvent::editingChanged);
    }
}

void SecureKeypadField::keypadDidDeleteAll(SecureKeypadView& keypad) {
    if (text_) {
        // Announced even when the text was already empty.
        text_->clear();
        textChanged();
        sendActions(ui::ControlEvent::editingChanged);
    }
}

void SecureKeypadField::keypadDidComplete(SecureKeypadView& keypad) {
    // Completion is ignored below the minimum length: with minLength 4 and three characters typed,
    // the keypad stays open and the delegate is not asked.
    if (inputLength() < static_cast<std::size_t>(minLength_)) {
        return;
    }
    auto keep = sharedView();
    auto d = delegate();
    // Without a delegate the keypad closes; editing_ is checked again because shouldReturn may
    // already have closed it.
    bool closes = d ? d->secureKeypadFieldShouldReturn(*this) : true;
    if (closes && editing_) {
        resignKeypadFirstResponder();
    }
}
