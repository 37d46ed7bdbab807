/*
 * Both conversions build a formatter for the Korean locale and the current zone on each call. A
 * text that does not parse yields the 1970 epoch rather than an error.
 */
#include "profile/DateFromString.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

ui::Date dateFromString(const std::string& format, const std::string& text) {
    const ui::DateFormatter formatter(format, ui::Locale("ko_KR"), ui::TimeZone::current());
    return formatter.dateFromString(text).value_or(ui::fromTimeIntervalSince1970(0));
}

std::string stringFromDate(const std::string& format, ui::Date date) {
    return ui::DateFormatter(format, ui::Locale("ko_KR"), ui::TimeZone::current()).stringFromDate(date);
}
