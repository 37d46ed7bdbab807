#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace ui {

// A time zone by its identifier ("Asia/Seoul", "UTC").
class TimeZone {
  public:
    // Only known identifiers give a zone.
    static std::optional<TimeZone> named(const std::string& identifier);
    static TimeZone seoul();
    static TimeZone utc();

    // The device's zone: the process-wide override when one is set, else the machine's.
    static TimeZone current();
    // Process-wide override of the device's zone (tests); nullopt goes back to the machine's.
    // An unknown identifier is refused (returns false).
    static bool setCurrent(std::optional<std::string> identifier);

    const std::string& identifier() const { return identifier_; }
    // Offset from UTC at `date`, in seconds (summer time included).
    int secondsFromGMT(Date date) const;

    bool operator==(const TimeZone&) const = default;

  private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

}  // namespace ui
