/*
 * Formats time points as Seoul wall-clock text in two fixed patterns. Each thread builds its own
 * pair of ICU formatters on first use, with the zone fixed to Asia/Seoul. text converts the time
 * point to epoch milliseconds and formats it with the formatter for the chosen form.
 */
#include "tools/devserver/ServerTime.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace devserver {

namespace {

constexpr char kZone[] = "Asia/Seoul";

// One formatter per form and thread: ICU's formatters are not to be shared between threads.
std::unique_ptr<icu::SimpleDateFormat> formatterOf(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                          icu::Locale::getRoot(), status);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(kZone));
    icu::UnicodeString id;
    // ICU gives an unknown-zone object rather than null for an unknown id, so the returned id is
    // compared too. Any mismatch or formatter error throws, rather than print times in another
    // zone.
    if (U_FAILURE(status) || !zone || zone->getID(id) != icu::UnicodeString(kZone))
        throw std::runtime_error("devserver: no time zone " + std::string(kZone));
    format->adoptTimeZone(zone.release());
    return format;
}

}  // namespace

std::string ServerTime::text(Clock::time_point when, Form form) {
    // Built on each thread's first call; a missing zone throws there, on that call.
    thread_local const auto dashed = formatterOf("yyyy-MM-dd HH:mm:ss");
    thread_local const auto compact = formatterOf("yyyyMMddHHmmss");
    // duration_cast truncates, so sub-millisecond parts are dropped; UDate holds milliseconds
    // since the epoch.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    icu::UnicodeString out;
    (form == Form::compact ? compact : dashed)->format(static_cast<UDate>(millis), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

}  // namespace devserver
