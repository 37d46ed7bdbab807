#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The keypad's cipher: AES-256-GCM under a key derived (HKDF-SHA-256) from the secure key's bytes.
// The cipher text is hexadecimal, so it travels in settings and URLs as it stands:
// version byte 1, 12-byte nonce, sealed text, 16-byte tag.
class SecureCipher {
  public:
    // None for an empty secure key.
    static std::optional<std::string> encrypt(std::string_view secureKey, std::string_view plain);
    // None for another key, a changed or malformed cipher text.
    static std::optional<std::string> decrypt(std::string_view secureKey, std::string_view cipherText);

    // The local decryption the screens call: writes the plain text into `out` as a NUL-terminated
    // string and answers its length in bytes. When the cipher text does not open, or the plain text
    // and its NUL do not fit in `outLength` bytes, `out` holds the empty string and the answer is -1.
    static int decrypt(const std::uint8_t* key, std::size_t keyLength, std::string_view cipherText, char* out,
                       std::size_t outLength);
};
