#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace ui {

// Formats and parses dates with ICU patterns ("yyyy-MM-dd HH:mm:ss", "a HH:mm", "(E)") on the
// Gregorian calendar. A new formatter takes the device's locale and time zone of that moment.
// One formatter belongs to one thread (it builds its ICU formatter on first use).
class DateFormatter {
  public:
    DateFormatter();
    explicit DateFormatter(std::string pattern);
    DateFormatter(std::string pattern, Locale locale, TimeZone timeZone);
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    void setDateFormat(std::string pattern);
    const std::string& dateFormat() const { return pattern_; }
    void setLocale(Locale locale);
    const Locale& locale() const { return locale_; }
    void setTimeZone(TimeZone timeZone);
    const TimeZone& timeZone() const { return timeZone_; }

    std::string stringFromDate(Date date) const;
    // The whole text must match the pattern; otherwise none.
    std::optional<Date> dateFromString(const std::string& text) const;

  private:
    struct Impl;
    Impl& impl() const;

    std::string pattern_;
    Locale locale_;
    TimeZone timeZone_;
    mutable std::unique_ptr<Impl> impl_;  // built on first use, dropped by every setter
};

}  // namespace ui
