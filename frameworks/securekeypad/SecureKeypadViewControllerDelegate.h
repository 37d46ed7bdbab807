#pragma once

// What the full-screen secure keypad tells the screen that presented it.
class SecureKeypadViewControllerDelegate {
  public:
    virtual ~SecureKeypadViewControllerDelegate() = default;

    // Input is finished: by the completion key (what was typed is now the keypad's cipher data) or
    // by cancel (the cipher data is what it was before). The argument is the typed length of the
    // cipher data. The keypad stays on screen: the presenter reads the cipher data and dismisses it.
    virtual void secureInputFinish(int inputLength) = 0;
};
