#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/securekeypad/SecureInputView.h"
#include "frameworks/securekeypad/SecureKeypadFieldDelegate.h"
#include "frameworks/securekeypad/SecureKeypadOptions.h"
#include "frameworks/securekeypad/SecureKeypadView.h"
#include "frameworks/securekeypad/SecureText.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ViewController.h"

// An inline secure password field with its own on-screen keypad. What is typed is held only as
// cipher data made with the secure key (SecureText) and shown as dots; the screen reads the typed
// length and the cipher text, and decrypts on the device with the same key.
//
// The keypad is not the system keyboard: it opens at the bottom of the field's window when the
// field is tapped or asked to, posts no keyboard notifications, and only one field's keypad is open
// at a time (opening one closes another's). It closes on request, on the completion key (when the
// delegate answers yes), and when the field leaves the window.
//
// While its keypad is open the field is the first responder, so a hardware keyboard types on the
// keypad: each character the keypad has becomes that key's tap (others are dropped), Backspace the
// delete key and Return the completion key. Nothing typed is kept or shown in clear, nothing can be
// copied out or pasted in, and losing the first responder (Escape, another input) closes the keypad.
// A key typed or deleted sends editingChanged.
class SecureKeypadField : public ui::Control, public SecureKeypadViewDelegate {
  public:
    // Keypad types as the screens give them.
    static constexpr int letterKeypad = -1;
    static constexpr int digitKeypad = -2;

    SecureKeypadField();
    explicit SecureKeypadField(const ui::Rect& frame);
    ~SecureKeypadField() override;

    std::shared_ptr<SecureKeypadFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SecureKeypadFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    // The screen the field belongs to; its window holds the keypad when the field is not in one.
    std::shared_ptr<ui::ViewController> parentViewController() const { return parent_.lock(); }
    void setParentViewController(std::weak_ptr<ui::ViewController> parent) { parent_ = std::move(parent); }

    // The key the typed text is sealed with. Without one nothing can be typed. Drops what was typed.
    void setSecureKey(const std::vector<std::uint8_t>& key);
    // letterKeypad or digitKeypad (another value: letters); 0 for no maximum; the completion key
    // does nothing below the minimum. Drops what was typed.
    void setKeypadType(int type, int maxLength, int minLength);
    SecureKeypadType keypadType() const { return keypad_->type(); }
    int maxLength() const { return maxLength_; }
    int minLength() const { return minLength_; }
    void setHint(std::string hint, const ui::Font& font);
    const SecureKeypadOptions& options() const { return options_; }
    void setOptions(SecureKeypadOptions options);

    // Characters typed (0: empty).
    std::size_t inputLength() const;
    // The cipher text of what was typed (of the empty text when nothing was); empty without a key.
    std::string cipherString() const;
    // The local decryption: the plain text into `out` as a NUL-terminated string; its length in
    // bytes, or -1 (and the empty string) when it does not open or fit.
    static int decrypt(const std::vector<std::uint8_t>& key, std::string_view cipher, char* out,
                       std::size_t outLength);

    // Opens the keypad; false when the field is in no window (directly or through its screen).
    bool becomeKeypadFirstResponder();
    void resignKeypadFirstResponder();
    bool isEditing() const { return editing_; }
    const std::shared_ptr<SecureKeypadView>& keypad() const { return keypad_; }

    void layoutSubviews() override;
    void didMoveToWindow() override;
    void sendActions(ui::ControlEvent events, const ui::Event* event = nullptr) override;

    // The hardware keyboard, while the keypad is open.
    bool canBecomeFirstResponder() const override { return editing_; }
    bool showsKeyboard() const override { return true; }
    bool hasOwnKeypad() const override { return true; }
    bool takesSecretText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return inputLength() > 0; }
    // A composition is never shown: the keypad has no such characters.
    bool setMarkedText(const std::string&) override { return true; }

    // The keypad's keys.
    void keypadDidInput(SecureKeypadView& keypad, const std::string& character) override;
    void keypadDidDelete(SecureKeypadView& keypad) override;
    void keypadDidDeleteAll(SecureKeypadView& keypad) override;
    void keypadDidComplete(SecureKeypadView& keypad) override;

  protected:
    void didResignFirstResponder() override;

  private:
    std::shared_ptr<ui::View> hostWindow() const;
    void resetText();
    void textChanged();
    void hideKeypad();

    std::weak_ptr<SecureKeypadFieldDelegate> delegate_;
    std::weak_ptr<ui::ViewController> parent_;
    std::string secureKey_;
    std::unique_ptr<SecureText> text_;
    int maxLength_ = 0;
    int minLength_ = 0;
    SecureKeypadOptions options_;
    std::shared_ptr<SecureInputView> input_;
    std::shared_ptr<SecureKeypadView> keypad_;
    bool editing_ = false;
};
