#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A random (version 4) UUID and its text "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
class UUID {
  public:
    UUID();  // a new random one
    static std::optional<UUID> fromString(std::string_view text);

    // Upper-case canonical text with hyphens.
    std::string uuidString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    bool operator==(const UUID&) const = default;

  private:
    explicit UUID(std::array<std::uint8_t, 16> bytes) : bytes_(bytes) {}
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace ui
