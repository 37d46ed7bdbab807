#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/securekeypad/SecureInputView.h"
#include "frameworks/securekeypad/SecureKeypadOptions.h"
#include "frameworks/securekeypad/SecureKeypadView.h"
#include "frameworks/securekeypad/SecureKeypadViewControllerDelegate.h"
#include "frameworks/securekeypad/SecureText.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

// The full-screen secure keypad, presented by a screen: a title, an input box of dots and the
// keypad with cancel. Each appearance starts with an empty input; the completion key (at or above
// the minimum length) makes it the keypad's cipher data, cancel keeps the former cipher data. Both
// report secureInputFinish to the delegate, which reads the cipher data and dismisses the keypad.
// What was typed exists only as cipher data made with the secure key (SecureText).
//
// A screen makes it once with itself as parent, sets the delegate and the secure key, and before
// each opening sets the hint and options and calls setupKeyboard.
//
// While it is on screen it is the first responder, so a hardware keyboard types on the keypad: each
// character the keypad has becomes that key's tap (others are dropped), Backspace the delete key,
// Return the completion key and Escape the cancel key.
class SecureKeypadViewController : public ui::ViewController, public SecureKeypadViewDelegate {
  public:
    // Keypad types as the screens give them.
    static constexpr int letterKeypad = 0;
    static constexpr int digitKeypad = 1;

    explicit SecureKeypadViewController(std::weak_ptr<ui::ViewController> parent = {});
    ~SecureKeypadViewController() override;

    std::shared_ptr<SecureKeypadViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SecureKeypadViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<ui::ViewController> parentController() const { return parent_.lock(); }
    // Lets go of the presenting screen (the keypad keeps no views of it).
    void clearDelegateSubviews() { parent_.reset(); }

    // Without a key nothing can be typed. Drops the cipher data.
    void setSecureKey(const std::vector<std::uint8_t>& key);
    const std::vector<std::uint8_t>& secureKey() const { return secureKey_; }
    void setHint(std::string hint, const ui::Font& font);
    const SecureKeypadOptions& options() const { return options_; }
    void setOptions(SecureKeypadOptions options);
    // letterKeypad or digitKeypad (another value: letters); 0 for no maximum; the completion key
    // does nothing below the minimum; upper case starts the letters shifted; the title stands
    // above the input box.
    void setupKeyboard(int keypadType, int maxLength, int minLength, bool upperCase = false,
                       std::string inputTitle = {});

    // The finished input: its length, and its cipher text (of the empty text before any; empty
    // without a key).
    std::size_t inputLength() const;
    std::string cipherString() const;
    // Characters typed since this appearance began.
    std::size_t editingLength() const { return editing_ ? editing_->count() : 0; }
    // The local decryption: the plain text into `out` as a NUL-terminated string; its length in
    // bytes, or -1 (and the empty string) when it does not open or fit.
    static int decrypt(const std::vector<std::uint8_t>& key, std::string_view cipher, char* out,
                       std::size_t outLength);

    const std::shared_ptr<SecureKeypadView>& keypad() const { return keypad_; }
    const std::shared_ptr<SecureInputView>& inputView() const { return input_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The hardware keyboard.
    bool canBecomeFirstResponder() const override { return isVisible(); }
    bool showsKeyboard() const override { return true; }
    bool hasOwnKeypad() const override { return true; }
    // What it takes is a password: the keys go to it as they are, never through an input method.
    bool takesSecretText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool handleKeyPress(const std::string& input, unsigned modifiers) override;
    bool setMarkedText(const std::string&) override { return true; }

    void keypadDidInput(SecureKeypadView& keypad, const std::string& character) override;
    void keypadDidDelete(SecureKeypadView& keypad) override;
    void keypadDidDeleteAll(SecureKeypadView& keypad) override;
    void keypadDidComplete(SecureKeypadView& keypad) override;
    void keypadDidCancel(SecureKeypadView& keypad) override;

  private:
    void finish();
    void showEditing();

    std::weak_ptr<SecureKeypadViewControllerDelegate> delegate_;
    std::weak_ptr<ui::ViewController> parent_;
    std::vector<std::uint8_t> secureKey_;
    std::unique_ptr<SecureText> finished_;
    std::unique_ptr<SecureText> editing_;
    SecureKeypadType type_ = SecureKeypadType::letters;
    int maxLength_ = 0;
    int minLength_ = 0;
    bool upperCase_ = false;
    std::string title_;
    std::string hint_;
    ui::Font hintFont_ = ui::Font::systemFont(15);
    SecureKeypadOptions options_;

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<SecureInputView> input_;
    std::shared_ptr<SecureKeypadView> keypad_;
};
