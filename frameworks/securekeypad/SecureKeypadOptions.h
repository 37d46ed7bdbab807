#pragma once

#include <string>

// How a secure keypad and its input box look. Only what changes something here is offered: the
// settings a screen may also name for another keypad (supported orientations, voice-over, the
// keypad language, a navigation bar, a previous-field button, an optional shift, an image behind
// the input box, the control centre, the status bar, dummy characters, a delay before typed
// characters turn into dots) have no effect in this keypad, which never shows a typed character
// and always offers shift.
struct SecureKeypadOptions {
    // A caret after the dots while editing.
    bool showsCursor = true;
    bool showsDeleteAllKey = false;
    // The dots or the hint centred in the box (inline field).
    bool centersText = false;
    // The inline field's box without its white background.
    bool transparentInputBox = false;
    // The inline field's keypad slides in and out.
    bool animatesKeypad = true;
    // The completion key's title ("완료" when empty), e.g. "다음" for a field that leads to the next.
    std::string completionKeyLabel;
};
