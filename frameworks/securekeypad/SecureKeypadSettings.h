#pragma once

#include <string>

// Deployment settings of the keypad, read from the bundle's "Info.strings".
class SecureKeypadSettings {
  public:
    // The sign-in screens' secure key: "SecureKeypadKey", else the key the application has always
    // shipped with. A deployment should set its own.
    static std::string secureKey();

    static constexpr const char* secureKeySetting = "SecureKeypadKey";
    static constexpr const char* defaultSecureKey = "QzPerilNuvo48Kwa";
};
