/*
 * Wraps OpenSSL's EVP interface for AES-256-GCM. seal draws a fresh nonce through randomBytes,
 * encrypts, and appends the tag. open splits a sealed value into nonce, cipher text and tag, and
 * returns plain text only when the tag verifies. Each call makes and frees its own cipher context,
 * so calls share no state.
 */
#include "frameworks/quenbylib/AesGcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

// Lengths go to OpenSSL as int; capping them at half of INT_MAX keeps every cast in this file
// positive.
bool fitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX / 2);
}

}  // namespace

// A count of 0 gives an empty string without calling the generator.
std::optional<std::string> AesGcm::randomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (count > 0 && (!fitsInt(count) || RAND_bytes(bytes(out), static_cast<int>(count)) != 1))
        return std::nullopt;
    return out;
}

std::optional<std::string> AesGcm::seal(std::string_view key, std::string_view plain,
                                        std::string_view associatedData) {
    if (key.size() != keySize || !fitsInt(plain.size()) || !fitsInt(associatedData.size()))
        return std::nullopt;
    auto nonce = randomBytes(nonceSize);
    if (!nonce)
        return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(*nonce)) != 1)
        return std::nullopt;
    int length = 0;
    // Associated data is fed with a null output buffer, which only adds it to the tag computation;
    // empty data is skipped.
    if (!associatedData.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData),
                                                     static_cast<int>(associatedData.size())) != 1)
        return std::nullopt;
    std::string out = *nonce;
    // The layout is nonce, cipher text, tag, so 5 plain bytes give 12 + 5 + 16 = 33 bytes. GCM
    // encrypts byte for byte, so the cipher text is exactly plain.size() bytes long.
    out.resize(nonceSize + plain.size() + tagSize);
    unsigned char* body = bytes(out) + nonceSize;
    int written = 0;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), body, &written, bytes(plain), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    // In GCM the final step writes no further bytes, but it must run before the tag can be read.
    if (EVP_EncryptFinal_ex(ctx.get(), body + written, &length) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                            body + plain.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> AesGcm::open(std::string_view key, std::string_view sealed,
                                        std::string_view associatedData) {
    // The shortest accepted value is 28 bytes: a nonce and a tag with no cipher text. Such a value
    // opens to an empty string.
    if (key.size() != keySize || sealed.size() < nonceSize + tagSize || !fitsInt(sealed.size()) ||
        !fitsInt(associatedData.size()))
        return std::nullopt;
    std::string_view nonce = sealed.substr(0, nonceSize);
    std::string_view body = sealed.substr(nonceSize, sealed.size() - nonceSize - tagSize);
    std::string tag(sealed.substr(sealed.size() - tagSize));
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    int length = 0;
    if (!associatedData.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(associatedData),
                                                     static_cast<int>(associatedData.size())) != 1)
        return std::nullopt;
    std::string plain(body.size(), '\0');
    int written = 0;
    if (!body.empty() &&
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &written, bytes(body), static_cast<int>(body.size())) != 1)
        return std::nullopt;
    // The expected tag must be set before the final step, which compares it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag.data()) != 1)
        return std::nullopt;
    // The tag is checked here: a changed byte anywhere fails.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &length) != 1) {
        // The buffer holds decrypted bytes that failed authentication, so they are wiped before it
        // is freed.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}
