#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns the secure keypad's cipher data back into the typed password. Implemented by the keypad;
// the framework calls it only while it writes a sign-in frame into the TLS session, and wipes the
// plain text right after.
class PasswordCipher {
  public:
    virtual ~PasswordCipher() = default;
    // None when the data is not the keypad's cipher.
    virtual std::optional<std::string> decrypt(std::string_view cipher) const = 0;
};
