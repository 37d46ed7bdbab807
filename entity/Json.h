#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace entity {

// The value tree of a JSON text. Booleans count as numbers (1 and 0) wherever the protocol reads one.
using Json = nlohmann::json;

// A point in time as seconds since 1970-01-01 00:00:00 UTC, with a fraction.
using Date = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

inline Date dateFromTimeIntervalSince1970(double seconds) {
    return Date(std::chrono::duration<double>(seconds));
}
inline double timeIntervalSince1970(Date date) {
    return date.time_since_epoch().count();
}

// Raised while reading a message whose values have the wrong type; EntityHandler catches it.
class ConversionFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace entity
