#pragma once

#include <chrono>

namespace ui {

// A point in time as seconds since 1970 (UTC). The entity library uses the same standard type,
// so dates pass between the two without conversion.
using Date = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

// The current date: the system clock, or the virtual clock's date while the main run loop runs
// on virtual time (so tests decide what "today" is).
Date now();

Date fromTimeIntervalSince1970(double seconds);
double timeIntervalSince1970(Date date);
Date addingTimeInterval(Date date, double seconds);
// Seconds from `since` to `date` (positive when `date` is later).
double timeIntervalBetween(Date date, Date since);

}  // namespace ui
