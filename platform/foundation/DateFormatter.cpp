/*
 * Keeps the pattern, locale and zone as plain values and builds the ICU SimpleDateFormat lazily in
 * impl(), caching it in impl_. Every setter and copy-assignment drops the cache, so the next
 * format or parse rebuilds it with the new settings. Copies take the settings but never the cache.
 * Both stringFromDate and dateFromString go through impl() and treat a missing ICU formatter as
 * empty text or no date.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

namespace ui {

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter() : DateFormatter(std::string()) {}

DateFormatter::DateFormatter(std::string pattern)
    : DateFormatter(std::move(pattern), Locale::current(), TimeZone::current()) {}

DateFormatter::DateFormatter(std::string pattern, Locale locale, TimeZone timeZone)
    : pattern_(std::move(pattern)), locale_(std::move(locale)), timeZone_(std::move(timeZone)) {}

DateFormatter::~DateFormatter() = default;

// impl_ is left empty, so the copy builds its own ICU formatter on first use and no two formatters
// share one.
DateFormatter::DateFormatter(const DateFormatter& other)
    : pattern_(other.pattern_), locale_(other.locale_), timeZone_(other.timeZone_) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        pattern_ = other.pattern_;
        locale_ = other.locale_;
        timeZone_ = other.timeZone_;
        impl_.reset();
    }
    return *this;
}

void DateFormatter::setDateFormat(std::string pattern) {
    pattern_ = std::move(pattern);
    impl_.reset();
}

void DateFormatter::setLocale(Locale locale) {
    locale_ = std::move(locale);
    impl_.reset();
}

void DateFormatter::setTimeZone(TimeZone timeZone) {
    timeZone_ = std::move(timeZone);
    impl_.reset();
}

DateFormatter::Impl& DateFormatter::impl() const {
    if (impl_)
        return *impl_;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(locale_.identifier().c_str());
    auto format =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), locale, status);
    if (U_FAILURE(status)) {
        // An unusable pattern formats to nothing and parses nothing, as a formatter without a format.
        format.reset();
    } else {
        std::unique_ptr<icu::TimeZone> zone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_.identifier())));
        // Uses the same zone and locale. adoptCalendar takes ownership, hence release(). If
        // construction fails, the formatter keeps its default calendar.
        auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, locale, status);
        if (U_SUCCESS(status))
            format->adoptCalendar(calendar.release());
        // Set separately so the zone applies even when the calendar above was not adopted.
        format->setTimeZone(*zone);
        // Strict parsing rejects out-of-range fields such as month 13 instead of rolling them
        // over.
        format->setLenient(false);
    }
    impl_ = std::make_unique<Impl>(Impl{std::move(format)});
    return *impl_;
}

std::string DateFormatter::stringFromDate(Date date) const {
    auto& format = impl().format;
    if (!format)
        return {};
    icu::UnicodeString text;
    // ICU takes UDate milliseconds, so the seconds are scaled by 1000.
    format->format(timeIntervalSince1970(date) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    auto& format = impl().format;
    if (!format || text.empty())
        return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate millis = format->parse(input, position);
    // A partial match is rejected: "2024-01-02x" with "yyyy-MM-dd" stops at index 10 of 11.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return fromTimeIntervalSince1970(millis / 1000.0);
}

}  // namespace ui
