#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// AES-256-GCM over byte strings (held in std::string). A sealed value is nonce (12 bytes),
// cipher text and tag (16 bytes); the nonce is fresh random for every seal. The associated data
// binds a sealed value to its use, so a value moved to another slot does not open.
struct AesGcm {
    static constexpr std::size_t keySize = 32;
    static constexpr std::size_t nonceSize = 12;
    static constexpr std::size_t tagSize = 16;

    // None when the key is not 32 bytes or OpenSSL fails.
    static std::optional<std::string> seal(std::string_view key, std::string_view plain,
                                           std::string_view associatedData = {});
    // None when the key is wrong, the value was changed or is too short.
    static std::optional<std::string> open(std::string_view key, std::string_view sealed,
                                           std::string_view associatedData = {});
    // Cryptographically strong random bytes; none when the generator fails.
    static std::optional<std::string> randomBytes(std::size_t count);
};
