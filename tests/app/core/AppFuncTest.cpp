/*
 * Checks the app-wide helpers for stored yes/no flags, server time conversion, date and file size
 * texts, emoticon and icon names, bundle image loading, character counting and image resizing.
 * Each test runs on the CoreTest fixture and expects every settings key to start unset, so the
 * first read of each flag gives its default. Tables of cases are walked with SCOPED_TRACE so a
 * failure names its case. Several tests change process-wide state such as the current zone,
 * locale, clock, server type and bundle root, and the clock and server type are set back before
 * those tests end.
 */
#include "core/AppFunc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/EmoticonNames.h"
#include "core/ProfileData.h"
#include "core/_Server.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

using coretest::CoreTest;

// Adds nothing to CoreTest and only names the suite.
class AppFuncTest : public CoreTest {};

// One stored yes/no setting: its settings key, the AppFunc reader and writer for it, and what the
// reader must give when the key holds nothing.
struct Flag {
    const char* key;
    bool (*read)();
    void (*write)(bool);
    // The expected default, true for the flags that count as on until they are turned off.
    bool missing;
};

// Eight flags, four defaulting to off and four to on; the loop below checks every one in the same
// way.
const std::vector<Flag> flags{
    {"PinActiveYN", AppFunc::isPinActive, AppFunc::setPinActive, false},
    {"NotiActiveYN", AppFunc::isNotiActive, AppFunc::setNotiActive, false},
    {"NotiChattingYN", AppFunc::isNotiChatting, AppFunc::setNotiChatting, true},
    {"NotiMessageYN", AppFunc::isNotiMessage, AppFunc::setNotiMessage, true},
    {"NotiVibrationYN", AppFunc::isNotiVibration, AppFunc::setNotiVibration, false},
    {"IPPNoticeYN", AppFunc::isIPPNotice, AppFunc::setIPPNotice, true},
    {"IPPAbsenceNotiYN", AppFunc::isIPPAbsenceNoti, AppFunc::setIPPAbsenceNoti, true},
    {"IPPSwitchStatus", AppFunc::isIPPSwitchStatus, AppFunc::setIPPSwitchStatus, false},
};

TEST_F(AppFuncTest, EachFlagHasItsDefaultAndComparesExactlyWithY) {
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.key);
        // Read before anything is written, so this is the default from the unset key.
        EXPECT_EQ(flag.read(), flag.missing);
        CommonFunc::setData("", flag.key);
        // An empty string must read exactly like a missing key.
        EXPECT_EQ(flag.read(), flag.missing);
        // PinActiveYN reads an empty value as "not Y" too, which is its default.
        for (const char* other : {"y", "yes", "true", "1", "N", "n", " Y"}) {
            // Other casings, other truthy spellings and a leading space all read as false, even
            // for flags whose default is true, so only the exact text Y turns a flag on.
            CommonFunc::setData(other, flag.key);
            EXPECT_FALSE(flag.read()) << other;
        }
        // The writers store the single letters Y and N, which the reader then accepts and rejects.
        flag.write(true);
        EXPECT_EQ(CommonFunc::getData(flag.key), "Y");
        EXPECT_TRUE(flag.read());
        flag.write(false);
        EXPECT_EQ(CommonFunc::getData(flag.key), "N");
        EXPECT_FALSE(flag.read());
    }
}

TEST_F(AppFuncTest, ChatModeIsOffUnlessExactlyOne) {
    // With nothing stored, chat mode counts as off.
    EXPECT_TRUE(AppFunc::isChatModeOff());
    // Only the exact text 1 turns chat mode on; other digits, the empty string and a padded 1 all
    // leave it off.
    for (const auto& [value, off] : std::vector<std::pair<const char*, bool>>{
             {"1", false}, {"0", true}, {"2", true}, {"", true}, {" 1", true}}) {
        CommonFunc::setData(value, "ChatMode");
        EXPECT_EQ(AppFunc::isChatModeOff(), off) << value;
    }
}

TEST_F(AppFuncTest, LastPinTypeIsEmptyUntilWritten) {
    // A missing key reads as the empty string rather than as a default pin type.
    EXPECT_EQ(AppFunc::lastPinType(), "");
    CommonFunc::setData("1", "LastPinType");
    EXPECT_EQ(AppFunc::lastPinType(), "1");
}

TEST_F(AppFuncTest, PinActiveLogsOneLinePerCall) {
    AppFunc::lastPinType();  // opens the store first: its own one-time line is not ours to count
    std::vector<std::string> lines;
    // The sink collects every log line until it is replaced by an empty function after the last
    // call.
    ui::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    AppFunc::isPinActive();
    AppFunc::setPinActive(true);
    AppFunc::isPinActive();
    ui::Log::setSink({});
    // Each read logs one line with the value at that moment, and the write between them logs
    // nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"pinActive = false", "pinActive = true"}));
}

// 31 January 2024, 09:30 in Seoul is 00:30 UTC the same day and 19:30 of the day before in New York.
TEST_F(AppFuncTest, ServerTimesMoveFromSeoulIntoTheDevicesZone) {
    // A zone and the texts convertServerDate must give there for the same Seoul time, in the
    // compact and the dashed layout.
    struct Case {
        const char* zone;
        const char* compact;
        const char* dashed;
    };
    const double instant = 1706661000;  // 2024-01-31 00:30:00 UTC
    for (const auto& c : std::vector<Case>{{"Asia/Seoul", "20240131093000", "2024-01-31 09:30:00"},
                                           {"UTC", "20240131003000", "2024-01-31 00:30:00"},
                                           {"America/New_York", "20240130193000", "2024-01-30 19:30:00"}}) {
        SCOPED_TRACE(c.zone);
        // Asserted, since every expectation after it depends on the zone having changed.
        ASSERT_TRUE(ui::TimeZone::setCurrent(c.zone));
        // convertServerDate keeps the input's layout and rewrites only the clock, from Seoul into
        // the current zone.
        EXPECT_EQ(convertServerDate("20240131093000"), c.compact);
        EXPECT_EQ(convertServerDate("2024-01-31 09:30:00"), c.dashed);
        // parseServerDate gives the same absolute instant in every zone, because the text is
        // always read as Seoul time.
        for (const char* text : {"20240131093000", "2024-01-31 09:30:00"}) {
            auto date = AppFunc::parseServerDate(std::string(text));
            ASSERT_TRUE(date) << text;
            EXPECT_DOUBLE_EQ(ui::timeIntervalSince1970(*date), instant) << text;
        }
    }
}

// The texts follow every change of the device's zone and locale, back and forth, as a formatter
// made for each call gives them.
TEST_F(AppFuncTest, DateTextsFollowEachChangeOfZoneAndLocale) {
    const auto instant = ui::fromTimeIntervalSince1970(1706661000);  // 2024-01-31 00:30:00 UTC
    struct Case {
        const char* zone;
        const char* locale;
    };
    // The pairs return to zones and locales already used, so a formatter kept from an earlier call
    // with an old zone or locale would show up as a mismatch.
    for (const auto& c : std::vector<Case>{{"America/New_York", "en_US"},
                                           {"UTC", "ko_KR"},
                                           {"America/New_York", "ko_KR"},
                                           {"UTC", "en_US"},
                                           {"Asia/Seoul", "ko_KR"},
                                           {"America/New_York", "en_US"}}) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.locale);
        ASSERT_TRUE(ui::TimeZone::setCurrent(c.zone));
        ui::Locale::setCurrent(c.locale);
        // Builds a fresh formatter from the current locale and zone on each call; it is the
        // reference each helper is compared with.
        const auto made = [](const char* pattern, ui::Date date) {
            return ui::DateFormatter(pattern, ui::Locale::current(), ui::TimeZone::current())
                .stringFromDate(date);
        };
        for (const char* text : {"20240131093000", "2024-01-31 09:30:00"}) {
            auto date = AppFunc::parseServerDate(std::string(text));
            ASSERT_TRUE(date) << text;
            EXPECT_DOUBLE_EQ(ui::timeIntervalSince1970(*date), 1706661000) << text;
        }
        EXPECT_EQ(convertServerDate("2024-01-31 09:30:00"), made("yyyy-MM-dd HH:mm:ss", instant));
        // timeText is the day-half marker followed by a 24-hour clock.
        EXPECT_EQ(AppFunc::timeText(instant), made("a HH:mm", instant));
        EXPECT_EQ(AppFunc::dateTimeText(instant), made("yyyy-MM-dd HH:mm", instant));
        // Month 13 is rejected in every zone and locale rather than rolled into the next year.
        EXPECT_FALSE(AppFunc::parseServerDate(std::string("2024-13-31 09:30:00")));
    }
    // The zone stays as it is and only the locale changes, so any difference in the text comes
    // from the locale.
    ui::Locale::setCurrent("en_US");
    const auto english = AppFunc::timeText(instant);
    ui::Locale::setCurrent("ko_KR");
    EXPECT_NE(AppFunc::timeText(instant), english);  // the locale is part of the text
}

// Every server time reads as the formatters read it: Seoul's text written into the device's zone
// and read there.
TEST_F(AppFuncTest, ServerTimesReadAsTheFormattersReadThem) {
    // Valid times in both layouts, impossible calendar and clock values, near-miss separators and
    // widths, an empty string and a far-future compact time; the test asserts only that
    // parseServerDate agrees with the formatters, not which texts parse.
    const std::vector<const char*> texts{"2024-01-31 09:30:00", "20240131093000",
                                         "2024-02-29 23:59:59", "20240229000000",
                                         "2023-02-29 10:00:00", "2023-04-31 10:00:00",
                                         "2024-13-01 10:00:00", "2024-01-31 24:00:00",
                                         "2024-01-31 09:60:00", "2024-01-31 09:30:60",
                                         "2024-00-10 10:00:00", "2024-01-00 10:00:00",
                                         "1989-01-01 05:00:00", "1988-06-01 12:00:00",
                                         "1970-01-01 09:00:00", "2000-01-01 00:00:00",
                                         "2023-12-31 23:59:59", "2024-03-10 16:30:00",
                                         "2024-11-03 15:30:00", "2024-1-31 09:30:00",
                                         "2024-01-31T09:30:00", "2024/01/31 09:30:00",
                                         "2024013109300a",      "+2024-01-31 09:30:0",
                                         "2024-01-31 09:30",    "",
                                         "99990101000000"};
    // Both UTC and Etc/UTC are run, and only the identifier Asia/Seoul skips the rewrite step
    // below, since that step compares identifiers, not offsets.
    for (const char* zone : {"Asia/Seoul", "UTC", "Etc/UTC", "America/New_York"}) {
        ASSERT_TRUE(ui::TimeZone::setCurrent(zone));
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(zone) + " " + text);
            const std::string t = text;
            // The reference read picks its pattern by length alone: 14 characters means compact,
            // anything else dashed; so 2024013109300a is read with the compact pattern.
            const char* pattern = t.size() == 14 ? "yyyyMMddHHmmss" : "yyyy-MM-dd HH:mm:ss";
            // The Seoul-side read picks its pattern by the presence of a dash instead, so the two
            // choices can differ: the slash form has 19 characters and no dash, so it is read in
            // Seoul as compact but in the device's zone as dashed.
            const char* written = t.find('-') != std::string::npos ? "yyyy-MM-dd HH:mm:ss" : "yyyyMMddHHmmss";
            const auto locale = ui::Locale::current();
            std::string local = t;
            // When Seoul can read the text and the device is elsewhere, the text is rewritten as
            // the same instant in the device's zone; in Seoul, or when Seoul rejects the text, the
            // raw text goes on unchanged.
            if (auto seoul = ui::DateFormatter(written, locale, ui::TimeZone::seoul()).dateFromString(t);
                seoul && ui::TimeZone::current().identifier() != "Asia/Seoul")
                local = ui::DateFormatter(written, locale, ui::TimeZone::current()).stringFromDate(*seoul);
            const auto expected =
                ui::DateFormatter(pattern, locale, ui::TimeZone::current()).dateFromString(local);
            const auto read = AppFunc::parseServerDate(t);
            // Both must agree on whether the text is a time at all before their instants are
            // compared.
            ASSERT_EQ(read.has_value(), expected.has_value());
            if (read) {
                EXPECT_EQ(ui::timeIntervalSince1970(*read), ui::timeIntervalSince1970(*expected));
            }
        }
    }
}

TEST_F(AppFuncTest, UnreadableServerTimes) {
    ui::TimeZone::setCurrent("UTC");
    // An unreadable text passes through convertServerDate unchanged, while the parser gives
    // nothing and serverTimeText gives the empty string, just as they do for no text at all.
    EXPECT_EQ(convertServerDate("2024/01/31"), "2024/01/31");
    EXPECT_FALSE(AppFunc::parseServerDate(std::string("2024/01/31")));
    EXPECT_FALSE(AppFunc::parseServerDate(std::nullopt));
    EXPECT_EQ(AppFunc::serverTimeText(std::string("yesterday")), "");
    EXPECT_EQ(AppFunc::serverTimeText(std::nullopt), "");
}

TEST_F(AppFuncTest, ListTimeShowsTheTimeTodayAndTheDateBefore) {
    ui::TimeZone::setCurrent("UTC");
    ui::Locale::setCurrent("en_US");
    // The virtual clock fixes the present moment, so today, yesterday and the ago helpers are all
    // measured from it.
    ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1706697000));  // 2024-01-31 10:30 UTC
    auto earlier = ui::fromTimeIntervalSince1970(1706661000);                        // 00:30 today
    auto yesterday = ui::fromTimeIntervalSince1970(1706659140);                      // 2024-01-30 23:59
    // A time earlier on the same day shows as its clock time.
    EXPECT_EQ(AppFunc::listTimeText(earlier), AppFunc::timeText(earlier));
    // The day-half marker comes with a 24-hour clock, so half past midnight reads 00:30, not
    // 12:30.
    EXPECT_EQ(AppFunc::timeText(earlier), "AM 00:30");
    // A minute before midnight on the day before already shows as the date alone.
    EXPECT_EQ(AppFunc::listTimeText(yesterday), "2024-01-30");
    EXPECT_EQ(AppFunc::listTimeText(std::nullopt), "");
    EXPECT_EQ(AppFunc::dateTimeText(yesterday), "2024-01-30 23:59");
    EXPECT_EQ(AppFunc::nowTimestamp(), "20240131103000");
    // Each ago helper counts back from the virtual now in calendar units and gives only the date;
    // one month back from the 31st lands on the 31st of the month before.
    EXPECT_EQ(AppFunc::oneWeekAgo(), "20240124");
    EXPECT_EQ(AppFunc::oneMonthAgo(), "20231231");
    EXPECT_EQ(AppFunc::oneYearAgo(), "20230131");
    // 10:30 UTC is 19:30 in Seoul, the same day; 16:00 UTC is already the next day there.
    EXPECT_EQ(AppFunc::todayDateString(), "20240131");
    ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1706716800));  // 2024-01-31 16:00 UTC
    EXPECT_EQ(AppFunc::todayDateString(), "20240201");
    // The real clock is restored so later tests do not see a frozen present.
    ui::RunLoop::main().useRealClock();
}

TEST_F(AppFuncTest, FileSizeTextAtTheUnitBoundaries) {
    // Each unit is 1024 of the one below: under 1024 bytes the count is exact with B, above it one
    // decimal of the largest unit reaching 1, so 1048575 bytes is 1023.999 K and rounds to
    // 1024.0K; negatives stay in bytes, and from 1024 T on the text is empty.
    for (const auto& [bytes, text] :
         std::vector<std::pair<std::int64_t, const char*>>{{0, "0B"},
                                                           {-5, "-5B"},
                                                           {1023, "1023B"},
                                                           {1024, "1.0K"},
                                                           {1536, "1.5K"},
                                                           {1048575, "1024.0K"},
                                                           {1048576, "1.0M"},
                                                           {1073741823, "1024.0M"},
                                                           {1073741824, "1.0G"},
                                                           {1099511627776, "1.0T"},
                                                           {1125899906842623, "1024.0T"},
                                                           {1125899906842624, ""}})
        EXPECT_EQ(AppFunc::fileSizeText(bytes), text) << bytes;
}

TEST_F(AppFuncTest, EmoticonNames) {
    // Plain names map to numbered emoticon files, the lowercase ani_ prefix to animated files and
    // WB with two digits from 01 to 32 to board images without the leading zero; matching is
    // case-sensitive, so tv and ANI_ give nothing.
    for (const auto& [name, image] :
         std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {"ㅋㅋ", "emoticon_01"},
             {"윈숭", "emoticon_108"},
             {"TV", "emoticon_68"},
             {"응가", "emoticon_124"},
             {"ani_ㅋㅋ", "Ani_01"},
             {"ani_뿅", "Ani_122"},
             {"ani_비", std::nullopt},
             {"ANI_ㅋㅋ", std::nullopt},
             {"WB01", "WB-1"},
             {"WB09", "WB-9"},
             {"WB10", "WB-10"},
             {"WB32", "WB-32"},
             {"WB33", std::nullopt},
             {"WB00", std::nullopt},
             {"wb01", std::nullopt},
             {"tv", std::nullopt},
             // Canonically equal names match: decomposed Hangul syllables, here 헐 and 뿅.
             {"\u1112\u1165\u11AF", "emoticon_02"},
             {"ani_\u1108\u116D\u11BC", "Ani_122"},
             {"\u1112\u1165", std::nullopt},
             {std::nullopt, std::nullopt}})
        EXPECT_EQ(AppFunc::emoticonImageName(name), image) << name.value_or("(none)");
    // A name under a long run of marks is no name.
    std::string marks = "\u1112\u1165\u11AF";
    // Twenty thousand alternating combining marks follow a name that matches on its own, and the
    // result must still be no image.
    for (int i = 0; i < 20000; ++i)
        marks += i % 2 ? "\u0301" : "\u0316";
    EXPECT_EQ(AppFunc::emoticonImageName(marks), std::nullopt);
    // An animated file name gets the _img suffix for its still frame, and a plain emoticon name
    // comes back unchanged.
    EXPECT_EQ(AppFunc::stillEmoticonImageName("Ani_05"), "Ani_05_img");
    EXPECT_EQ(AppFunc::stillEmoticonImageName("emoticon_05"), "emoticon_05");
}

// Every image name the helpers can give exists in the bundle.
TEST_F(AppFuncTest, EveryNamedImageIsInTheBundle) {
    for (int n = 1; n <= EmoticonNames::plainCount; ++n)
        EXPECT_TRUE(ui::Image::named(EmoticonNames::plainImageName(n))) << n;
    // Animated numbers come from a list rather than a range, and each generated file name must
    // also be recognised by animatedEmoticonImageName.
    for (int n : EmoticonNames::animated()) {
        EXPECT_TRUE(AppFunc::animatedEmoticonImageName(EmoticonNames::animatedImageName(n))) << n;
        EXPECT_TRUE(ui::Image::named(EmoticonNames::animatedImageName(n))) << n;
    }
    for (int n = 1; n <= EmoticonNames::boardCount; ++n)
        EXPECT_TRUE(ui::Image::named(EmoticonNames::boardImageName(n))) << n;
    // For codes from -1 to 21, a presence code with an icon file must also give an icon name,
    // while every code, known or not, must give some call status icon.
    for (int code = -1; code <= 21; ++code) {
        if (AppFunc::presenceIconFile(code)) {
            EXPECT_TRUE(AppFunc::presenceIconName(code)) << code;
        }
        EXPECT_TRUE(AppFunc::callStatusIconName(code)) << code;
    }
    EXPECT_FALSE(AppFunc::loadBundleImage("no_such_image.png"));
}

// A bundle image is decoded once and shared; another bundle root, or a file that appears later, is
// read from its own place.
TEST_F(AppFuncTest, BundleImagesAreSharedPerFileOfTheBundle) {
    const auto first = AppFunc::loadBundleImage("list_icon_favorite_on.png");
    ASSERT_TRUE(first);
    // The second load returns the same shared object, not a fresh decode.
    EXPECT_EQ(AppFunc::loadBundleImage("list_icon_favorite_on.png"), first);
    const auto other = AppFunc::loadBundleImage("list_icon_favorite_off.png");
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);

    // An empty bundle root under the test's documents folder takes the place of the repository
    // resources.
    const auto root = documents / "bundle";
    std::filesystem::create_directories(root / "assets" / "images");
    useBundle(root);
    // An image loaded from the old root is not served for the new one.
    EXPECT_FALSE(AppFunc::loadBundleImage("list_icon_favorite_on.png"));
    // A 3 by 2 red PNG written after the miss is found on the next load, so a miss is not
    // remembered.
    ASSERT_TRUE(ui::Image::filled(ui::Color::fromRGB255(255, 0, 0), {3, 2})
                    ->writePng(root / "assets" / "images" / "list_icon_favorite_on.png"));
    const auto red = AppFunc::loadBundleImage("list_icon_favorite_on.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->pixelWidth(), 3);
    EXPECT_EQ(red->pixel(1, 1), (ui::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(AppFunc::loadBundleImage("list_icon_favorite_on.png"), red);

    // Going back to the repository root gives the very first shared image again, so each root's
    // file keeps its own entry.
    useBundle(coretest::repositoryResources());
    EXPECT_EQ(AppFunc::loadBundleImage("list_icon_favorite_on.png"), first);
}

TEST_F(AppFuncTest, PresenceAndCallStatusIcons) {
    EXPECT_EQ(AppFunc::presenceIconFile(11), "presence_online.png");
    EXPECT_EQ(AppFunc::presenceIconFile(7), "presence_offline.png");
    EXPECT_EQ(AppFunc::presenceIconFile(5), "presence_business_trip.png");
    EXPECT_EQ(AppFunc::presenceIconFile(8), "presence_vacation.png");
    // Codes without a presence icon, including a negative one, give no name.
    for (int code : {9, 10, 12, 20, -1})
        EXPECT_FALSE(AppFunc::presenceIconName(code)) << code;
    EXPECT_EQ(AppFunc::callStatusIconFile(3), "call_status_idle.png");
    EXPECT_EQ(AppFunc::callStatusIconFile(1), "call_status_active.png");
    EXPECT_EQ(AppFunc::callStatusIconFile(2), "call_status_dial.png");
    EXPECT_EQ(AppFunc::callStatusIconFile(4), "call_status_inactive.png");
}

TEST_F(AppFuncTest, TextsInCharactersAsTheUserSeesThem) {
    // The search starts at the given index and counts characters, giving -1 when nothing is found.
    EXPECT_EQ(AppFunc::indexOfString("/", 3, "ab/cd/"), 5);
    EXPECT_EQ(AppFunc::indexOfString("/", 0, "abc"), -1);
    // Each Hangul syllable counts as one character, so the slash after two of them is at 2.
    EXPECT_EQ(AppFunc::indexOfString("/", 0, "한글/"), 2);
    // A negative length drops that many characters from the end.
    EXPECT_EQ(AppFunc::prefixString(-1, "a,b,"), "a,b");
    EXPECT_EQ(AppFunc::prefixString(-2, "가나다"), "가");
    // The emoji with a skin-tone modifier counts as one character, giving 3 for two syllables and
    // the emoji.
    EXPECT_EQ(AppFunc::stringLength("한글👍🏽"), 3);
    // Only the part after the last dot is the extension, and a name with no dot gives the empty
    // string.
    EXPECT_EQ(AppFunc::fileExtension("/x/report.final.pdf"), "pdf");
    EXPECT_EQ(AppFunc::fileExtension("/x/README"), "");
}

TEST_F(AppFuncTest, ResizeKeepsTheRatioAndSmallPicturesAsTheyAre) {
    auto big = ui::Image::filled(ui::Color::blackColor(), {3000, 2000});
    // The longer side is scaled to the limit and the other by the same ratio: 3000 by 2000 limited
    // to 1024 gives 2000 × 1024 / 3000 ≈ 682.67 high.
    auto resized = AppFunc::resizeImage(big, 1024);
    EXPECT_EQ(resized->size().width, 1024);
    EXPECT_NEAR(resized->size().height, 682.67, 0.5);
    // For a tall picture the height is the longer side: 600 by 1200 limited to 120 gives 60 by
    // 120.
    auto tall = AppFunc::resizeImage(ui::Image::filled(ui::Color::blackColor(), {600, 1200}), 120);
    EXPECT_EQ(tall->size().width, 60);
    EXPECT_EQ(tall->size().height, 120);
    auto small = ui::Image::filled(ui::Color::blackColor(), {800, 600});
    // A picture already within the limit comes back as the same object.
    EXPECT_EQ(AppFunc::resizeImage(small, 1024), small);
    // redrawImage sets both sides to the given size, whatever the picture's ratio.
    auto redrawn = AppFunc::redrawImage(small, 64, 64);
    EXPECT_EQ(redrawn->size().width, 64);
    EXPECT_EQ(redrawn->size().height, 64);
}

TEST_F(AppFuncTest, VersionsAndUniqueNames) {
    EXPECT_EQ(AppFunc::appVersion(), "2.0.0");
    EXPECT_EQ(AppFunc::reportedAppVersion(), "2.0.0");  // Live
    // The reported version depends on the server type, and the type is set back to Live so later
    // tests report the live version.
    _Server::shared().type = ServerType::Asis;
    EXPECT_EQ(AppFunc::reportedAppVersion(), "1.2.9");
    _Server::shared().type = ServerType::Live;
    auto name = AppFunc::uniqueFileName();
    // A unique name is made only of digits, and at least 18 of them.
    EXPECT_GE(name.size(), 18u);
    EXPECT_EQ(name.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(AppFuncTest, ProfileRowsStartEditable) {
    // The two-argument form starts with empty content, editable and with no phone status.
    ProfileData row("list_color_icon_cellphone.png", "Mobile");
    EXPECT_EQ(row.content, "");
    EXPECT_EQ(row.userEditable, true);
    EXPECT_FALSE(row.telStatus);
    // The fourth argument turns editing off.
    ProfileData fixed("a.png", "t", "c", false);
    EXPECT_EQ(fixed.userEditable, false);
}

}  // namespace
