/*
 * Backs TimeZone with ICU. Identifiers are checked against ICU's zone database. The device zone
 * comes from a mutex-guarded process-wide override, or else from ICU's host detection. Offsets
 * come from an ICU zone built from the stored identifier on every call.
 */
#include "platform/foundation/TimeZone.h"

#include <unicode/timezone.h>

#include <memory>
#include <mutex>

namespace ui {
namespace {

std::mutex zoneOverrideMutex;
std::optional<std::string> zoneOverride;

// ICU hands back its unknown zone for an unrecognized identifier instead of failing, so the
// comparison with getUnknown is what rejects it.
bool isKnown(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    return zone && *zone != icu::TimeZone::getUnknown();
}

}  // namespace

std::optional<TimeZone> TimeZone::named(const std::string& identifier) {
    if (!isKnown(identifier))
        return std::nullopt;
    return TimeZone(identifier);
}

TimeZone TimeZone::seoul() {
    return TimeZone("Asia/Seoul");
}

TimeZone TimeZone::utc() {
    return TimeZone("UTC");
}

TimeZone TimeZone::current() {
    {
        std::lock_guard lock(zoneOverrideMutex);
        if (zoneOverride)
            return TimeZone(*zoneOverride);
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    host->getID(id);
    std::string text;
    id.toUTF8String(text);
    // A host zone with no usable identifier falls back to UTC rather than failing.
    if (text.empty() || !isKnown(text))
        return utc();
    return TimeZone(text);
}

bool TimeZone::setCurrent(std::optional<std::string> identifier) {
    // The identifier is validated before the lock is taken; nullopt always succeeds and clears the
    // override.
    if (identifier && !isKnown(*identifier))
        return false;
    std::lock_guard lock(zoneOverrideMutex);
    zoneOverride = std::move(identifier);
    return true;
}

int TimeZone::secondsFromGMT(Date date) const {
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier_)));
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    // With local set to false the time is read as UTC milliseconds; raw and summer offsets are in
    // milliseconds, so Seoul gives 32,400,000 + 0, returned as 32400.
    zone->getOffset(timeIntervalSince1970(date) * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + dst) / 1000;
}

}  // namespace ui
