#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace devserver {

// A salted PBKDF2-HMAC-SHA256 password record, as the seed stores it: {"salt", "iterations", "hash"}
// with salt and hash in lower-case hexadecimal. The clear password is never kept.
class PasswordHash {
  public:
    static constexpr int kDefaultIterations = 100000;

    // A fresh record for the password with a random 16-byte salt.
    static PasswordHash make(std::string_view password, int iterations = kDefaultIterations);
    // The record of a seed entry; none when it is malformed.
    static std::optional<PasswordHash> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    // Constant-time comparison of the derived key.
    bool verify(std::string_view password) const;

  private:
    std::string salt_;  // raw bytes
    int iterations_ = kDefaultIterations;
    std::string hash_;  // raw bytes
};

}  // namespace devserver
