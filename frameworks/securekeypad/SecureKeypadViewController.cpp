/*
 * Runs a full-screen secure entry screen made of a title, a dot box and a keypad with a cancel
 * key. It keeps two SecureText values. editing_ is made fresh on each viewWillAppear and filled
 * through the keypad delegate calls; finished_ holds the last completed text and backs inputLength
 * and cipherString. Completion at the minimum length moves editing_ into finished_, while cancel
 * discards editing_; both then call finish, which reports the finished length. Hardware keys go
 * through the keypad's typeCharacter and pressFunctionKey, so they follow the same path as taps. A
 * key must be set before the screen appears, or nothing can be typed.
 */
#include "frameworks/securekeypad/SecureKeypadViewController.h"

#include <algorithm>

#include <openssl/crypto.h>

#include "frameworks/securekeypad/SecureCipher.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Window.h"

namespace {

constexpr double sideMargin = 20;
constexpr double titleHeight = 30;
constexpr double inputHeight = 44;

// Copies the key bytes into a string for SecureText; each caller wipes the copy after use.
std::string keyText(const std::vector<std::uint8_t>& key) {
    return std::string(key.begin(), key.end());
}

}  // namespace

SecureKeypadViewController::SecureKeypadViewController(std::weak_ptr<ui::ViewController> parent)
    : parent_(std::move(parent)) {}

SecureKeypadViewController::~SecureKeypadViewController() {
    OPENSSL_cleanse(secureKey_.data(), secureKey_.size());
}

// The old key is wiped before it is replaced, and both texts are dropped. With a key, finished_
// restarts as an empty sealed text, so cipherString at once gives the cipher of the empty text;
// with an empty key it stays null and cipherString returns empty.
void SecureKeypadViewController::setSecureKey(const std::vector<std::uint8_t>& key) {
    OPENSSL_cleanse(secureKey_.data(), secureKey_.size());
    secureKey_ = key;
    editing_.reset();
    finished_.reset();
    if (!secureKey_.empty()) {
        std::string text = keyText(secureKey_);
        finished_ = std::make_unique<SecureText>(text);
        OPENSSL_cleanse(text.data(), text.size());
    }
}

void SecureKeypadViewController::setHint(std::string hint, const ui::Font& font) {
    hint_ = std::move(hint);
    hintFont_ = font;
    if (input_) {
        input_->setHint(hint_, hintFont_);
    }
}

// Before loadView the options are only stored, and loadView applies them; keypad_ and input_ are
// created together, so checking keypad_ covers both.
void SecureKeypadViewController::setOptions(SecureKeypadOptions options) {
    options_ = std::move(options);
    if (keypad_) {
        keypad_->setShowsDeleteAllKey(options_.showsDeleteAllKey);
        keypad_->setCompletionTitle(options_.completionKeyLabel);
        input_->setShowsCursor(options_.showsCursor);
    }
}

// Any type other than digitKeypad means letters, and negative lengths become 0. Views that are
// already loaded are updated at once.
void SecureKeypadViewController::setupKeyboard(int keypadType, int maxLength, int minLength, bool upperCase,
                                               std::string inputTitle) {
    type_ = keypadType == digitKeypad ? SecureKeypadType::digits : SecureKeypadType::letters;
    maxLength_ = std::max(0, maxLength);
    minLength_ = std::max(0, minLength);
    upperCase_ = upperCase;
    title_ = std::move(inputTitle);
    if (keypad_) {
        keypad_->setType(type_);
        keypad_->setShifted(upperCase_);
        titleLabel_->setText(title_);
        view()->setNeedsLayout();
    }
}

// The length of the last completed text, not of the text being typed.
std::size_t SecureKeypadViewController::inputLength() const {
    return finished_ ? finished_->count() : 0;
}

std::string SecureKeypadViewController::cipherString() const {
    return finished_ ? finished_->cipherText() : std::string();
}

int SecureKeypadViewController::decrypt(const std::vector<std::uint8_t>& key, std::string_view cipher,
                                        char* out, std::size_t outLength) {
    return SecureCipher::decrypt(key.data(), key.size(), cipher, out, outLength);
}

// The keypad always shows a cancel key, and Escape relies on it. The delegate is set only when
// sharedController yields this type.
void SecureKeypadViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Window::mainScreenBounds());
    root->setBackgroundColor(ui::Color::fromRGB255(240, 240, 244));

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(ui::Font::boldSystemFont(16));
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    titleLabel_->setText(title_);
    root->addSubview(titleLabel_);

    input_ = std::make_shared<SecureInputView>();
    input_->setBackgroundColor(ui::Color::whiteColor());
    input_->layer().borderWidth = 1;
    input_->layer().borderColor = ui::Color::fromRGB255(204, 204, 204);
    input_->setHint(hint_, hintFont_);
    input_->setShowsCursor(options_.showsCursor);
    root->addSubview(input_);

    keypad_ = std::make_shared<SecureKeypadView>(type_);
    keypad_->setShowsCancelKey(true);
    keypad_->setShowsDeleteAllKey(options_.showsDeleteAllKey);
    keypad_->setCompletionTitle(options_.completionKeyLabel);
    keypad_->setShifted(upperCase_);
    if (auto self = std::dynamic_pointer_cast<SecureKeypadViewController>(sharedController())) {
        keypad_->setDelegate(std::static_pointer_cast<SecureKeypadViewDelegate>(self));
    }
    root->addSubview(keypad_);
    setView(root);
}

// Each appearance starts a new editing text capped at maxLength (0 means no cap) and resets the
// keypad's type and shift. finished_ is kept, so a cancel leaves the earlier result in place.
void SecureKeypadViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    editing_.reset();
    if (!secureKey_.empty()) {
        std::string text = keyText(secureKey_);
        editing_ = std::make_unique<SecureText>(text, static_cast<std::size_t>(maxLength_));
        OPENSSL_cleanse(text.data(), text.size());
    }
    keypad_->setType(type_);
    keypad_->setShifted(upperCase_);
    input_->setEditing(true);
    showEditing();
}

void SecureKeypadViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void SecureKeypadViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    resignFirstResponder();
}

// A lone newline acts as the completion key. Other text is split into graphemes, each typed as a
// tap when the keypad offers it and then wiped. keep holds the controller alive if a delegate call
// dismisses it.
void SecureKeypadViewController::insertText(const std::string& text) {
    if (!keypad_) {
        return;
    }
    auto keep = sharedController();
    if (text == "\n") {
        keypad_->pressFunctionKey(SecureKeypadView::FunctionKey::complete);
        return;
    }
    for (auto& character : ui::Text::graphemes(text)) {
        keypad_->typeCharacter(character);
        OPENSSL_cleanse(character.data(), character.size());
    }
}

void SecureKeypadViewController::deleteBackward() {
    if (keypad_) {
        auto keep = sharedController();
        keypad_->pressFunctionKey(SecureKeypadView::FunctionKey::deleteOne);
    }
}

// Only Escape with no modifiers is taken; the result says whether the cancel key was shown.
bool SecureKeypadViewController::handleKeyPress(const std::string& input, unsigned modifiers) {
    if (input == ui::keyInputEscape && modifiers == ui::keyModifierNone && keypad_) {
        auto keep = sharedController();
        return keypad_->pressFunctionKey(SecureKeypadView::FunctionKey::cancel);
    }
    return ui::ViewController::handleKeyPress(input, modifiers);
}

// Example: with safe top 47 and a title, the title is at y 67 and the input at 107. The letter
// keypad on a screen 844 high with safe bottom 34 sits at 844 − 34 − 244 = 566. Without a title,
// the input is at 67.
void SecureKeypadViewController::viewDidLayoutSubviews() {
    auto root = view();
    const ui::Rect& area = root->bounds();
    ui::EdgeInsets safe;
    if (auto window = std::dynamic_pointer_cast<ui::Window>(root->window())) {
        safe = window->safeAreaInsets();
    }
    double y = safe.top + 20;
    titleLabel_->setHidden(title_.empty());
    if (!title_.empty()) {
        titleLabel_->setFrame({sideMargin, y, area.width() - 2 * sideMargin, titleHeight});
        y += titleHeight + 10;
    }
    input_->setFrame({sideMargin, y, area.width() - 2 * sideMargin, inputHeight});
    double height = SecureKeypadView::heightFor(keypad_->type());
    keypad_->setFrame({0, area.height() - safe.bottom - height, area.width(), height});
}

void SecureKeypadViewController::showEditing() {
    input_->setCount(editingLength());
}

// The length comes from finished_, so after a cancel the delegate gets the earlier completed
// length, or 0 if nothing was completed since the key was set.
void SecureKeypadViewController::finish() {
    input_->setEditing(false);
    if (auto d = delegate()) {
        d->secureInputFinish(static_cast<int>(inputLength()));
    }
}

void SecureKeypadViewController::keypadDidInput(SecureKeypadView& keypad, const std::string& character) {
    if (editing_ && editing_->insert(character)) {
        showEditing();
    }
}

void SecureKeypadViewController::keypadDidDelete(SecureKeypadView& keypad) {
    if (editing_ && editing_->deleteBackward()) {
        showEditing();
    }
}

void SecureKeypadViewController::keypadDidDeleteAll(SecureKeypadView& keypad) {
    if (editing_) {
        editing_->clear();
        showEditing();
    }
}

// Below the minimum nothing happens and typing goes on. Moving editing_ leaves it null, so later
// keys do nothing until the next viewWillAppear.
void SecureKeypadViewController::keypadDidComplete(SecureKeypadView& keypad) {
    if (!editing_ || editing_->count() < static_cast<std::size_t>(minLength_)) {
        return;
    }
    auto keep = sharedController();
    finished_ = std::move(editing_);
    finish();
}

// Does nothing once the text is completed or cancelled. The typed text is dropped and finished_ is
// left untouched.
void SecureKeypadViewController::keypadDidCancel(SecureKeypadView& keypad) {
    if (!editing_) {
        return;
    }
    auto keep = sharedController();
    editing_.reset();
    showEditing();
    finish();
}
