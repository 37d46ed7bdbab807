/*
 * Decrypts password cipher text for the communication framework with SecureCipher, under a held
 * secure key taken from SecureKeypadSettings unless one is passed in.
 */
#include "frameworks/securekeypad/KeypadPasswordCipher.h"

#include <openssl/crypto.h>

#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"

KeypadPasswordCipher::KeypadPasswordCipher() : KeypadPasswordCipher(SecureKeypadSettings::secureKey()) {}

KeypadPasswordCipher::KeypadPasswordCipher(std::string secureKey) : secureKey_(std::move(secureKey)) {}

// Clears the key's bytes before the string releases them.
KeypadPasswordCipher::~KeypadPasswordCipher() {
    OPENSSL_cleanse(secureKey_.data(), secureKey_.size());
}

std::optional<std::string> KeypadPasswordCipher::decrypt(std::string_view cipher) const {
    return SecureCipher::decrypt(secureKey_, cipher);
}
