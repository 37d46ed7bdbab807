#pragma once

#include <string>

// Deployment settings of the keypad, read from the bundle's "Info.strings".
class SecureKeypadSettings {
  public:
    // The sign-in screens' secure key, "SecureKeypadKey". There is no key built in: without the
    // setting this is empty (said in the log), and a keypad given it seals nothing, so nothing can
    // be typed on it.
    static std::string secureKey();

    static constexpr const char* secureKeySetting = "SecureKeypadKey";
};
