#pragma once

#include <optional>
#include <string>

namespace ui {

// A locale by its identifier ("ko_KR", "en_US_POSIX").
class Locale {
  public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    // The device's locale: the process-wide override when one is set, else the machine's.
    static Locale current();
    // Process-wide override of the device's locale (tests); nullopt goes back to the machine's.
    static void setCurrent(std::optional<std::string> identifier);

    const std::string& identifier() const { return identifier_; }
    // "ko" for "ko_KR".
    std::string languageCode() const;

    bool operator==(const Locale&) const = default;

  private:
    std::string identifier_;
};

}  // namespace ui
