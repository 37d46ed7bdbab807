#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frameworks/communication/PasswordCipher.h"

// The keypad's side of the communication framework's password decryption: opens the cipher data
// that the keypad made with the same secure key (by default the deployment's sign-in key).
class KeypadPasswordCipher : public PasswordCipher {
  public:
    KeypadPasswordCipher();
    explicit KeypadPasswordCipher(std::string secureKey);
    ~KeypadPasswordCipher() override;

    std::optional<std::string> decrypt(std::string_view cipher) const override;

  private:
    std::string secureKey_;
};
