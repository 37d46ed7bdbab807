#pragma once

#include <string>

class SecureKeypadView;

// What the keys of a secure keypad tell whoever holds the typed text.
class SecureKeypadViewDelegate {
  public:
    virtual ~SecureKeypadViewDelegate() = default;

    // One character key; the character is only on its way into the cipher data.
    virtual void keypadDidInput(SecureKeypadView& keypad, const std::string& character) = 0;
    virtual void keypadDidDelete(SecureKeypadView& keypad) = 0;
    virtual void keypadDidDeleteAll(SecureKeypadView& keypad) = 0;
    virtual void keypadDidComplete(SecureKeypadView& keypad) = 0;
    virtual void keypadDidCancel(SecureKeypadView& keypad) {}
};
