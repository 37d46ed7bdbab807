/*
 * Stores and checks salted PBKDF2-HMAC-SHA256 password records. make draws a random salt and
 * derives the key. fromJson rebuilds a record from hex strings after checking types, lengths and
 * the round bound, and toJson writes it back as hex. verify derives again with the stored salt and
 * rounds, then compares the result in constant time. The helpers derive, toHex and fromHex are
 * shared by all four.
 */
#include "tools/devserver/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace devserver {

namespace {

// 16 raw bytes, which toJson writes as 32 hex characters.
constexpr std::size_t kSaltSize = 16;
// Length of the derived key; fromJson refuses any stored hash that does not decode to exactly this
// many bytes.
constexpr std::size_t kKeySize = 32;
// Seeds come from our own repository, but a bound keeps a typo from stalling every sign-in.
constexpr int kMaxIterations = 10'000'000;

// OpenSSL fills the preallocated buffer in place. Any return other than 1 throws, so a failure
// never hands back the zero-filled buffer as a key.
std::string derive(std::string_view password, const std::string& salt, int iterations) {
    std::string key(kKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

// Two lower-case digits per byte, high nibble first: byte 0xA7 becomes "a7", so the output is
// always twice the input length.
std::string toHex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

// Accepts either case. An odd length or any non-hex character gives nullopt. An empty input gives
// an empty result, which fromJson then refuses for the salt.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]);
        const int lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Example: "7F" gives hi 7 and lo 15, so the byte is 7 * 16 + 15 = 127.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

}  // namespace

// The iteration count is taken as given; only fromJson bounds it. A failed RAND_bytes throws
// rather than keep the zero-filled salt.
PasswordHash PasswordHash::make(std::string_view password, int iterations) {
    PasswordHash record;
    record.salt_.assign(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(record.salt_.data()), static_cast<int>(kSaltSize)) != 1)
        throw std::runtime_error("no random salt");
    record.iterations_ = iterations;
    record.hash_ = derive(password, record.salt_, iterations);
    return record;
}

// Every field must be present with the right JSON type before anything is decoded. Then the salt
// must decode non-empty, the hash must decode to exactly kKeySize bytes, and the rounds must lie
// in 1..kMaxIterations.
std::optional<PasswordHash> PasswordHash::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    const auto salt = value.find("salt");
    const auto hash = value.find("hash");
    const auto iterations = value.find("iterations");
    if (salt == value.end() || !salt->is_string() || hash == value.end() || !hash->is_string() ||
        iterations == value.end() || !iterations->is_number_integer())
        return std::nullopt;
    PasswordHash record;
    auto saltBytes = fromHex(salt->get<std::string>());
    auto hashBytes = fromHex(hash->get<std::string>());
    // Read as long long so an out-of-range count is compared with the bounds rather than truncated
    // first; the bounds make the later cast to int exact.
    const auto rounds = iterations->get<long long>();
    if (!saltBytes || saltBytes->empty() || !hashBytes || hashBytes->size() != kKeySize || rounds < 1 ||
        rounds > kMaxIterations)
        return std::nullopt;
    record.salt_ = std::move(*saltBytes);
    record.hash_ = std::move(*hashBytes);
    record.iterations_ = static_cast<int>(rounds);
    return record;
}

nlohmann::json PasswordHash::toJson() const {
    return {{"salt", toHex(salt_)}, {"iterations", iterations_}, {"hash", toHex(hash_)}};
}

// Cost grows with iterations_, as the key is derived again each call. The size check keeps
// CRYPTO_memcmp, which always reads the full length, within both buffers.
bool PasswordHash::verify(std::string_view password) const {
    const std::string key = derive(password, salt_, iterations_);
    return key.size() == hash_.size() && CRYPTO_memcmp(key.data(), hash_.data(), key.size()) == 0;
}

}  // namespace devserver
