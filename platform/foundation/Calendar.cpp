/*
 * Converts between Date and calendar fields by building a fresh ICU Gregorian calendar in the
 * stored zone on every call, so a Calendar holds only its TimeZone and no ICU state. components
 * and dateFromComponents are the two conversions. startOfDay, isDate and isDateInToday are built
 * on them, and dateByAdding does field arithmetic with ICU's add.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>

#include <memory>

namespace ui {
namespace {

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const TimeZone& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    // The GregorianCalendar constructor that takes a const TimeZone& makes its own copy, so this
    // unique_ptr may free the zone when the function returns.
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.identifier())));
    // The locale only affects the first day of the week, which nothing here uses.
    auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, icu::Locale::getRoot(), status);
    // Returns nullptr when ICU reports a failure while building the calendar.
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

UDate millis(Date date) {
    // ICU's UDate counts milliseconds since 1970 as a double, while Date counts seconds, so 1.5 s
    // becomes 1500.0.
    return timeIntervalSince1970(date) * 1000.0;
}

Date fromMillis(UDate value) {
    return fromTimeIntervalSince1970(value / 1000.0);
}

}  // namespace

Calendar::Calendar() : Calendar(TimeZone::current()) {}

Calendar::Calendar(TimeZone timeZone) : timeZone_(std::move(timeZone)) {}

DateComponents Calendar::components(Date date) const {
    auto calendar = makeCalendar(timeZone_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis(date), status);
    auto get = [&](UCalendarDateFields field) { return calendar->get(field, status); };
    DateComponents result;
    // UCAL_EXTENDED_YEAR runs continuously through year 0 and below, unlike the era-relative
    // UCAL_YEAR, so it round-trips with dateFromComponents.
    result.year = get(UCAL_EXTENDED_YEAR);
    // ICU months are 0-based (January is 0), hence the +1 here and the -1 in dateFromComponents.
    result.month = get(UCAL_MONTH) + 1;
    result.day = get(UCAL_DATE);
    result.hour = get(UCAL_HOUR_OF_DAY);
    result.minute = get(UCAL_MINUTE);
    result.second = get(UCAL_SECOND);
    // ICU's UCAL_DAY_OF_WEEK already counts 1 for Sunday to 7 for Saturday, the same range as
    // DateComponents.
    result.weekday = get(UCAL_DAY_OF_WEEK);
    return result;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    auto calendar = makeCalendar(timeZone_);
    // Without leniency, out-of-range fields make getTime fail instead of rolling over. A lenient
    // calendar would turn 30 February of a non-leap year into 2 March.
    calendar->setLenient(false);
    // Clears every field, including milliseconds, so only the fields set below decide the result.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, c.year);
    calendar->set(UCAL_MONTH, c.month - 1);
    calendar->set(UCAL_DATE, c.day);
    calendar->set(UCAL_HOUR_OF_DAY, c.hour);
    calendar->set(UCAL_MINUTE, c.minute);
    calendar->set(UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate value = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromMillis(value);
}

Date Calendar::dateByAdding(CalendarUnit unit, int value, Date date) const {
    auto calendar = makeCalendar(timeZone_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis(date), status);
    UCalendarDateFields field = UCAL_SECOND;
    switch (unit) {
        case CalendarUnit::Second:
            field = UCAL_SECOND;
            break;
        case CalendarUnit::Minute:
            field = UCAL_MINUTE;
            break;
        case CalendarUnit::Hour:
            field = UCAL_HOUR_OF_DAY;
            break;
        case CalendarUnit::Day:
            field = UCAL_DATE;
            break;
        case CalendarUnit::Month:
            field = UCAL_MONTH;
            break;
        case CalendarUnit::Year:
            field = UCAL_YEAR;
            break;
    }
    // ICU's add pins the day for months and years, so 31 January plus one month gives the last day
    // of February. On failure the input date comes back unchanged.
    calendar->add(field, value, status);
    UDate result = calendar->getTime(status);
    if (U_FAILURE(status))
        return date;
    return fromMillis(result);
}

Date Calendar::startOfDay(Date date) const {
    auto c = components(date);
    c.hour = c.minute = c.second = 0;
    // Falls back to the input date when midnight cannot be built from the components.
    return dateFromComponents(c).value_or(date);
}

bool Calendar::isDate(Date date, Date inSameDayAs) const {
    auto a = components(date);
    auto b = components(inSameDayAs);
    // Compares fields in this calendar's zone, so two instants can share a day in one zone and not
    // in another.
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool Calendar::isDateInToday(Date date) const {
    return isDate(date, now());
}

}  // namespace ui
