#pragma once

#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace ui {

struct DateComponents {
    int year = 1970;
    int month = 1;  // 1...12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 Sunday ... 7 Saturday; filled by Calendar::components, ignored when building
    bool operator==(const DateComponents&) const = default;
};

enum class CalendarUnit { Second, Minute, Hour, Day, Month, Year };

// Gregorian calendar arithmetic in a time zone. Adding months or years keeps the day of the
// month where it exists and clamps it to the month's last day where it does not (31 Jan + 1 month
// is 29 Feb in a leap year).
class Calendar {
  public:
    // The device's zone and locale of this moment.
    Calendar();
    explicit Calendar(TimeZone timeZone);
    static Calendar current() { return Calendar(); }

    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }

    DateComponents components(Date date) const;
    // None when a field is out of range (month 13, 30 February).
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    Date dateByAdding(CalendarUnit unit, int value, Date date) const;
    Date startOfDay(Date date) const;
    bool isDate(Date date, Date inSameDayAs) const;
    bool isDateInToday(Date date) const;

  private:
    TimeZone timeZone_;
};

}  // namespace ui
