/*
 * Seals and opens the keypad's hexadecimal cipher text. Every call derives an AES-256-GCM key by
 * HKDF-SHA-256 from the secure key with the fixed salt and info, so both sides need only the same
 * secure key bytes. encrypt seals with the version byte as AesGcm's header and hex-encodes header
 * plus sealed bytes; decrypt undoes each step, and the buffer overload wraps it for char arrays.
 */
#include "frameworks/securekeypad/SecureCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <climits>
#include <cstring>
#include <memory>

#include "frameworks/quenbylib/AesGcm.h"

namespace {

// The first byte of every cipher text, also handed to AesGcm as the header; decrypt refuses text
// that starts with any other byte.
constexpr char version = 1;
constexpr std::string_view salt = "kavro securekeypad";
constexpr std::string_view info = "AES-256-GCM cipher text v1";

// A cleared copy of a derived key when it goes out of scope.
struct DerivedKey {
    std::string bytes;
    ~DerivedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

std::optional<DerivedKey> deriveKey(std::string_view secureKey) {
    // An empty key derives nothing, and OpenSSL takes lengths as int, so a longer key is refused
    // rather than truncated.
    if (secureKey.empty() || secureKey.size() > INT_MAX)
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), &EVP_PKEY_CTX_free);
    DerivedKey key{std::string(AesGcm::keySize, '\0')};
    std::size_t length = key.bytes.size();
    const auto* secret = reinterpret_cast<const unsigned char*>(secureKey.data());
    // Any failed OpenSSL step, or output other than keySize bytes, yields none.
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), reinterpret_cast<const unsigned char*>(salt.data()),
                                    static_cast<int>(salt.size())) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), secret, static_cast<int>(secureKey.size())) <= 0 ||
        EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(info.data()),
                                    static_cast<int>(info.size())) <= 0 ||
        EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(key.bytes.data()), &length) <= 0 ||
        length != AesGcm::keySize)
        return std::nullopt;
    return key;
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An odd length or any non-hex digit answers none, e.g. "0g" fails at its second character; either
// case is accepted, though toHex writes lower case.
std::optional<std::string> fromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexValue(text[i]);
        int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

}  // namespace

std::optional<std::string> SecureCipher::encrypt(std::string_view secureKey, std::string_view plain) {
    auto key = deriveKey(secureKey);
    if (!key)
        return std::nullopt;
    const std::string header(1, version);
    auto sealed = AesGcm::seal(key->bytes, plain, header);
    if (!sealed)
        return std::nullopt;
    // The version byte is hex-encoded along with the sealed bytes, so every cipher text begins
    // with "01".
    return toHex(header + *sealed);
}

std::optional<std::string> SecureCipher::decrypt(std::string_view secureKey, std::string_view cipherText) {
    auto raw = fromHex(cipherText);
    // An empty decoding or a wrong first byte is turned away before any key is derived.
    if (!raw || raw->empty() || (*raw)[0] != version)
        return std::nullopt;
    auto key = deriveKey(secureKey);
    if (!key)
        return std::nullopt;
    return AesGcm::open(key->bytes, std::string_view(*raw).substr(1), raw->substr(0, 1));
}

int SecureCipher::decrypt(const std::uint8_t* key, std::size_t keyLength, std::string_view cipherText,
                          char* out, std::size_t outLength) {
    if (!out || outLength == 0)
        return -1;
    // Cleared first, so every failure path below leaves the empty string in out.
    out[0] = '\0';
    if (!key)
        return -1;
    auto plain = decrypt(std::string_view(reinterpret_cast<const char*>(key), keyLength), cipherText);
    if (!plain)
        return -1;
    int result = -1;
    // Refuse rather than cut a secret short: a cut password would be sent as if it were whole.
    if (plain->size() < outLength && plain->size() <= static_cast<std::size_t>(INT_MAX)) {
        std::memcpy(out, plain->data(), plain->size());
        out[plain->size()] = '\0';
        result = static_cast<int>(plain->size());
    }
    // The decrypted copy is wiped whether or not it was copied out.
    OPENSSL_cleanse(plain->data(), plain->size());
    return result;
}
