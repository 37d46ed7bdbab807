/*
 * Checks date formatting, parsing and calendar arithmetic with a fixed device locale and zone.
 * SetUp sets the process-wide locale and zone to Korea and TearDown clears them and puts the main
 * run loop back on the real clock, so one test's settings and virtual time never carry into the
 * next. Each case starts from one known instant, formats or shifts it, and compares against
 * written-out text or components.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"

namespace {

using ui::Calendar;
using ui::CalendarUnit;
using ui::DateComponents;
using ui::DateFormatter;
using ui::Locale;
using ui::TimeZone;

// The device is set to Korea so no test depends on the machine.
class DateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Locale::setCurrent("ko_KR");
        // Setting the zone can fail for an unknown name, so the fixture stops rather than running
        // in the machine's own zone.
        ASSERT_TRUE(TimeZone::setCurrent("Asia/Seoul"));
    }
    void TearDown() override {
        Locale::setCurrent(std::nullopt);
        TimeZone::setCurrent(std::nullopt);
        ui::RunLoop::main().useRealClock();
    }

    // Builds a date from seconds since 1970, so cases can be written as plain numbers.
    static ui::Date at(double seconds) { return ui::fromTimeIntervalSince1970(seconds); }
    // Dereferences without a check, so only zone names known to exist may be passed.
    static TimeZone zone(const std::string& id) { return *TimeZone::named(id); }
};

// 2024-01-31 09:30:00 in Seoul, a Wednesday.
constexpr double kSeoulMorning = 1706661000;

TEST_F(DateTest, EachPatternFormatsASeoulTimeAndShowsItInAnotherDeviceZone) {
    struct Case {
        const char* pattern;
        const char* seoul;
        const char* utc;
        bool parsesBack;  // the pattern holds every field down to the second
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-01-31 09:30:00", "2024-01-31 00:30:00", true},
        {"yyyyMMddHHmmss", "20240131093000", "20240131003000", true},
        {"yyyy-MM-dd HH:mm", "2024-01-31 09:30", "2024-01-31 00:30", true},
        {"yyyy-MM-dd", "2024-01-31", "2024-01-31", false},
        {"yyyyMMdd", "20240131", "20240131", false},
        {"a HH:mm", "오전 09:30", "오전 00:30", false},
        {"yyyy-MM-dd(E) HH:mm:ss", "2024-01-31(수) 09:30:00", "2024-01-31(수) 00:30:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        DateFormatter seoul(c.pattern, Locale("ko_KR"), TimeZone::seoul());
        EXPECT_EQ(seoul.stringFromDate(at(kSeoulMorning)), c.seoul);
        // The same instant in UTC is nine hours earlier, 00:30 on the same day.
        DateFormatter device(c.pattern, Locale("ko_KR"), TimeZone::utc());
        EXPECT_EQ(device.stringFromDate(at(kSeoulMorning)), c.utc);
        if (c.parsesBack) {
            // Only patterns down to the second can give the exact instant back; the others lose
            // the minutes or seconds.
            EXPECT_EQ(seoul.dateFromString(c.seoul), at(kSeoulMorning));
            EXPECT_EQ(device.dateFromString(c.utc), at(kSeoulMorning));
        }
    }
}

TEST_F(DateTest, ServerTimeShownAcrossDayMonthAndYearBoundaries) {
    struct Case {
        const char* server;  // Seoul time
        const char* deviceZone;
        const char* shown;
    };
    // The text is Seoul time and is shown in the device zone: Seoul is UTC+9, so 08:00 on 1 March
    // is 23:00 on 29 February in UTC; Kiritimati is five hours ahead of Seoul, so 23:59:59 on 30
    // June becomes 04:59:59 on 1 July.
    const Case cases[] = {
        {"20240301080000", "UTC", "20240229230000"},                 // leap-month end
        {"20240101100000", "America/New_York", "20231231200000"},    // year end
        {"20240131093000", "Asia/Seoul", "20240131093000"},          // same zone
        {"20240630235959", "Pacific/Kiritimati", "20240701045959"},  // ahead of Seoul, into July
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        DateFormatter server("yyyyMMddHHmmss", Locale("ko_KR"), TimeZone::seoul());
        auto date = server.dateFromString(c.server);
        ASSERT_TRUE(date);
        // Changing the device zone must reach formatters made afterwards with no zone given.
        ASSERT_TRUE(TimeZone::setCurrent(c.deviceZone));
        DateFormatter device("yyyyMMddHHmmss");
        EXPECT_EQ(device.timeZone().identifier(), c.deviceZone);
        EXPECT_EQ(device.stringFromDate(*date), c.shown);
        EXPECT_EQ(device.dateFromString(c.shown), date);
    }
}

TEST_F(DateTest, ParsingRefusesTextThatDoesNotMatchWhole) {
    DateFormatter dashed("yyyy-MM-dd HH:mm:ss", Locale("ko_KR"), TimeZone::seoul());
    DateFormatter digits("yyyyMMddHHmmss", Locale("ko_KR"), TimeZone::seoul());
    // Refused: empty text, digits without separators, trailing text, month 13, 30 February, a date
    // without time, and words.
    for (const char* text : {"", "20240131093000", "2024-01-31 09:30:00 extra", "2024-13-01 00:00:00",
                             "2024-02-30 00:00:00", "2024-01-31", "오늘"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(dashed.dateFromString(text), std::nullopt);
    }
    EXPECT_EQ(digits.dateFromString("2024-01-31 09:30:00"), std::nullopt);
    // Thirteen digits, one short of the pattern, are refused rather than read partly.
    EXPECT_EQ(digits.dateFromString("2024013109300"), std::nullopt);
}

TEST_F(DateTest, NewFormatterTakesTheDeviceLocaleAndZone) {
    DateFormatter korean("a HH:mm (E)");
    EXPECT_EQ(korean.locale().identifier(), "ko_KR");
    // Six hours after 09:30 is 15:30, an afternoon hour, on the same Wednesday.
    EXPECT_EQ(korean.stringFromDate(at(kSeoulMorning + 6 * 3600)), "오후 15:30 (수)");
    Locale::setCurrent("en_US");
    // A day earlier in the English locale is Tuesday 09:30, still in the Seoul device zone.
    EXPECT_EQ(DateFormatter("a HH:mm (E)").stringFromDate(at(kSeoulMorning - 24 * 3600)), "AM 09:30 (Tue)");
}

TEST_F(DateTest, ZonesAndLocalesByName) {
    EXPECT_FALSE(TimeZone::named("Nowhere/City"));
    // A failed set keeps the zone in place, still Seoul as the next line shows.
    EXPECT_FALSE(TimeZone::setCurrent("Nowhere/City"));
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Seoul");
    EXPECT_EQ(TimeZone::seoul().secondsFromGMT(at(kSeoulMorning)), 9 * 3600);
    EXPECT_EQ(Locale("ko_KR").languageCode(), "ko");
    EXPECT_EQ(Locale::current().identifier(), "ko_KR");
}

TEST_F(DateTest, CalendarArithmeticAtMonthEnds) {
    struct Case {
        DateComponents from;
        CalendarUnit unit;
        int value;
        DateComponents expected;
    };
    // Adding months keeps the day when it exists and otherwise clamps to the month's last day,
    // leap years included: 31 May minus three months is 29 February 2024, and 29 February 2024
    // plus a year is 28 February 2025. Days and hours carry across month and year ends.
    const Case cases[] = {
        {{2024, 1, 31, 9, 30}, CalendarUnit::Month, 1, {2024, 2, 29, 9, 30}},
        {{2023, 1, 31, 9, 30}, CalendarUnit::Month, 1, {2023, 2, 28, 9, 30}},
        {{2024, 3, 31, 0, 0}, CalendarUnit::Month, -1, {2024, 2, 29, 0, 0}},
        {{2024, 5, 31, 0, 0}, CalendarUnit::Month, -3, {2024, 2, 29, 0, 0}},
        {{2024, 2, 29, 12, 0}, CalendarUnit::Year, 1, {2025, 2, 28, 12, 0}},
        {{2024, 12, 31, 23, 59}, CalendarUnit::Day, 1, {2025, 1, 1, 23, 59}},
        {{2024, 3, 3, 0, 0}, CalendarUnit::Day, -7, {2024, 2, 25, 0, 0}},
        {{2024, 1, 31, 23, 0}, CalendarUnit::Hour, 2, {2024, 2, 1, 1, 0}},
    };
    Calendar calendar(TimeZone::seoul());
    for (const auto& c : cases) {
        auto from = calendar.dateFromComponents(c.from);
        ASSERT_TRUE(from);
        auto result = calendar.components(calendar.dateByAdding(c.unit, c.value, *from));
        SCOPED_TRACE(std::to_string(c.from.year) + "-" + std::to_string(c.from.month) + "-" +
                     std::to_string(c.from.day));
        EXPECT_EQ(result.year, c.expected.year);
        EXPECT_EQ(result.month, c.expected.month);
        EXPECT_EQ(result.day, c.expected.day);
        EXPECT_EQ(result.hour, c.expected.hour);
        EXPECT_EQ(result.minute, c.expected.minute);
    }
}

TEST_F(DateTest, ComponentsAndInvalidComponents) {
    Calendar calendar(TimeZone::seoul());
    auto c = calendar.components(at(kSeoulMorning));
    EXPECT_EQ(c, (DateComponents{2024, 1, 31, 9, 30, 0, 4}));  // Wednesday
    EXPECT_EQ(calendar.dateFromComponents({2024, 1, 31, 9, 30}), at(kSeoulMorning));
    // Components for a day the month lacks, or a month past 12, give no date.
    EXPECT_EQ(calendar.dateFromComponents({2024, 2, 30}), std::nullopt);
    EXPECT_EQ(calendar.dateFromComponents({2024, 13, 1}), std::nullopt);
    // Start of day in Seoul is 09:30 minus nine and a half hours, midnight of the same day.
    EXPECT_EQ(calendar.startOfDay(at(kSeoulMorning)), at(kSeoulMorning - (9 * 3600 + 30 * 60)));
}

TEST_F(DateTest, SameDayDependsOnTheZone) {
    const auto lateEvening = at(1706711400);  // 2024-01-31 23:30 Seoul, 14:30 UTC
    const auto nextMorning = at(1706715000);  // 2024-02-01 00:30 Seoul, 15:30 UTC
    // 23:30 and 00:30 in Seoul fall on different days, while in UTC both fall on 31 January.
    EXPECT_FALSE(Calendar(TimeZone::seoul()).isDate(lateEvening, nextMorning));
    EXPECT_TRUE(Calendar(TimeZone::utc()).isDate(lateEvening, nextMorning));
}

TEST_F(DateTest, IsTodayFollowsTheVirtualClock) {
    ui::RunLoop::main().useVirtualClock(at(kSeoulMorning));
    Calendar calendar;  // the device zone: Seoul
    // At 09:30, nine hours back is 00:30 the same day, but ten hours back is 23:30 the day before.
    EXPECT_TRUE(calendar.isDateInToday(at(kSeoulMorning - 9 * 3600)));
    EXPECT_FALSE(calendar.isDateInToday(at(kSeoulMorning - 10 * 3600)));
    // Fifteen hours on from 09:30 is 00:30 the next day, so the morning it started from is no
    // longer today.
    ui::RunLoop::main().advance(15 * 3600);  // past midnight in Seoul
    EXPECT_FALSE(calendar.isDateInToday(at(kSeoulMorning)));
    EXPECT_TRUE(calendar.isDateInToday(at(kSeoulMorning + 15 * 3600)));
}

}  // namespace
