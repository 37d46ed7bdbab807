#pragma once

#include <string>

#include "platform/foundation/Date.h"

// The text read in the format under the Korean locale, in the device's zone; the start of 1970
// when it does not parse.
ui::Date dateFromString(const std::string& format, const std::string& text);

// The date written in the format under the Korean locale (weekday and month names in Korean), in
// the device's zone.
std::string stringFromDate(const std::string& format, ui::Date date);
