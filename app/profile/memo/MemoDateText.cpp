/*
 * Parses a server memo date with a Korean-locale reader in the device zone and rewrites it with
 * the weekday added; an absent or unparsable text gives an empty string.
 */
#include "profile/memo/MemoDateText.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

std::string memoDateText(const std::optional<std::string>& serverText) {
    if (!serverText)
        return {};
    const ui::DateFormatter reader("yyyy-MM-dd HH:mm:ss.0", ui::Locale("ko_KR"), ui::TimeZone::current());
    const auto date = reader.dateFromString(*serverText);
    if (!date)
        return {};
    const ui::DateFormatter writer("yyyy-MM-dd(E) HH:mm:ss", ui::Locale("ko_KR"), ui::TimeZone::current());
    return writer.stringFromDate(*date);
}
