/*
 * Keeps settings flags as "Y"/"N" texts through CommonFunc, falling back to a default for each
 * flag when the value is missing or empty. Bundle images are loaded through a cache guarded by a
 * mutex, and named sounds are kept in a table that loadSounds must fill before playSound can play
 * anything. Server times are Seoul wall-clock texts: well-formed ones take a fast path computed by
 * hand, and the rest are rewritten into the device's zone by convertServerDate and read by a
 * per-thread cached ICU formatter. Display texts, past-date strings and small text, file and size
 * helpers go through the same formatters.
 */
#include "core/AppFunc.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "core/EmoticonNames.h"
#include "core/_Server.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"
#include "platform/render/Image.h"

namespace AppFunc {
namespace {

// The server's two time layouts. The compact one is also used to stamp nowTimestamp.
constexpr const char* longServerFormat = "yyyy-MM-dd HH:mm:ss";
constexpr const char* shortServerFormat = "yyyyMMddHHmmss";

// A missing or empty value gives the default; any stored text other than "Y" counts as off, so "y"
// or "1" read as false.
bool flagWithDefault(const std::string& key, bool missing) {
    auto value = CommonFunc::getData(key);
    if (!value || value->empty())
        return missing;
    return *value == "Y";
}

// Building an ICU formatter costs far more than using one, and a list redraw formats every row:
// formatters are kept per thread, one for each pattern, locale and zone asked for. The reference
// holds until the next call.
const ui::DateFormatter& formatter(std::string_view pattern, const ui::Locale& locale,
                                   const ui::TimeZone& zone) {
    // Each thread has its own map, so no lock is needed. The key joins pattern, locale and zone
    // with NUL separators, so that "ab"+"c" and "a"+"bc" cannot collide.
    thread_local std::unordered_map<std::string, std::unique_ptr<ui::DateFormatter>> formatters;
    std::string key;
    key.reserve(pattern.size() + locale.identifier().size() + zone.identifier().size() + 2);
    key.append(pattern).append(1, '\0').append(locale.identifier()).append(1, '\0').append(zone.identifier());
    if (auto it = formatters.find(key); it != formatters.end())
        return *it->second;
    if (formatters.size() >= 64)
        formatters.clear();  // only ever a handful; a bound all the same
    auto made = std::make_unique<ui::DateFormatter>(std::string(pattern), locale, zone);
    return *formatters.emplace(std::move(key), std::move(made)).first->second;
}

// Seconds since 1970 of a well-formed server time ("yyyy-MM-dd HH:mm:ss" or "yyyyMMddHHmmss",
// ASCII digits, a real day and time, from 1989 on when Seoul's offset has stayed +9); none for any
// other text, which is left to ICU.
std::optional<double> plainSeoulTime(std::string_view text) {
    // The length alone picks the layout: 19 characters for the dashed form, 14 for the compact
    // one.
    const bool dashed = text.size() == 19;
    if (!dashed && text.size() != 14)
        return std::nullopt;
    // The start offsets of year, month, day, hour, minute and second in each layout; the year
    // takes four digits and every other field two.
    static constexpr std::array<int, 6> dashedAt{0, 5, 8, 11, 14, 17};
    static constexpr std::array<int, 6> compactAt{0, 4, 6, 8, 10, 12};
    if (dashed && (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':'))
        return std::nullopt;
    std::array<int, 6> field{};
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto at = static_cast<std::size_t>(dashed ? dashedAt[i] : compactAt[i]);
        const std::size_t width = i == 0 ? 4 : 2;
        for (std::size_t k = at; k < at + width; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return std::nullopt;
            field[i] = field[i] * 10 + (text[k] - '0');
        }
    }
    const auto [year, month, day, hour, minute, second] = field;
    // No upper bound is checked on the day here; date.ok() below rejects any day past the month's
    // length, including the 29th of February outside leap years.
    if (year < 1989 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok())
        return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    // Days times 86400 plus the time of day gives the seconds as if the text were UTC. Subtracting
    // 9*3600 = 32400 turns Seoul wall time into UTC, so midnight in Seoul becomes 15:00 of the
    // previous UTC day.
    return static_cast<double>(days) * 86400 + hour * 3600 + minute * 60 + second - 9 * 3600;
}

// Always formats in the current locale; the zone defaults to the device's own.
std::string format(const char* pattern, ui::Date date, const ui::TimeZone& zone = ui::TimeZone::current()) {
    return formatter(pattern, ui::Locale::current(), zone).stringFromDate(date);
}

// Allocated once and never freed, so the table stays usable even during static destruction.
// loadSounds and playSound share it without a lock.
std::map<std::string, ui::SystemSoundID>& soundTable() {
    static auto* table = new std::map<std::string, ui::SystemSoundID>;
    return *table;
}

}  // namespace

// --- settings

bool flagDefaultOn(const std::string& key) {
    // A missing or empty value counts as on.
    return flagWithDefault(key, true);
}

bool flagDefaultOff(const std::string& key) {
    return flagWithDefault(key, false);
}

void setFlag(bool value, const std::string& key) {
    CommonFunc::setData(value ? "Y" : "N", key);
}

// Only a stored "Y" counts; a missing value means the lock is off.
bool isLockOn() {
    return CommonFunc::getData(pinActiveKey) == "Y";
}

// Lock types other than "0" (PIN) and "1" (pattern) need no secret, so they count as readable. An
// empty type, as lastPinType returns when nothing is stored, falls into that case too.
bool lockSecretReadable() {
    const std::string type = lastPinType();
    if (type != "0" && type != "1")
        return true;
    if (CommonFunc::secretsReady())
        return true;
    // Set during this run, the secret is held though not kept.
    const auto secret = type == "0" ? CommonFunc::getPin() : CommonFunc::getPattern();
    return secret && !secret->empty();
}

bool isPinActive() {
    // A lock whose secret cannot be read yet (the keyring has not handed over the store's key) can
    // be neither passed nor trusted to resume the session: the password signs in meanwhile.
    bool active = isLockOn() && lockSecretReadable();
    ui::log(active ? "pinActive = true" : "pinActive = false");
    return active;
}

// Defaults when unset: notifications, vibration and IPP switch status are off; chatting, message,
// IPP notice and IPP absence are on.
bool isNotiActive() {
    return flagDefaultOff(notiActiveKey);
}
bool isNotiChatting() {
    return flagDefaultOn(notiChattingKey);
}
bool isNotiMessage() {
    return flagDefaultOn(notiMessageKey);
}
bool isNotiVibration() {
    return flagDefaultOff(notiVibrationKey);
}
bool isIPPNotice() {
    return flagDefaultOn(ippNoticeKey);
}
bool isIPPAbsenceNoti() {
    return flagDefaultOn(ippAbsenceNotiKey);
}
bool isIPPSwitchStatus() {
    return flagDefaultOff(ippSwitchStatusKey);
}

// Chat mode counts as on only when stored as "1"; a missing, empty or any other value means off.
bool isChatModeOff() {
    auto value = CommonFunc::getData(chatModeKey);
    if (!value || value->empty())
        return true;
    return *value != "1";
}

void setPinActive(bool value) {
    setFlag(value, pinActiveKey);
}
void setNotiActive(bool value) {
    setFlag(value, notiActiveKey);
}
void setNotiChatting(bool value) {
    setFlag(value, notiChattingKey);
}
void setNotiMessage(bool value) {
    setFlag(value, notiMessageKey);
}
void setNotiVibration(bool value) {
    setFlag(value, notiVibrationKey);
}
void setIPPNotice(bool value) {
    setFlag(value, ippNoticeKey);
}
void setIPPAbsenceNoti(bool value) {
    setFlag(value, ippAbsenceNotiKey);
}
void setIPPSwitchStatus(bool value) {
    setFlag(value, ippSwitchStatusKey);
}

std::string lastPinType() {
    return CommonFunc::getData(lastPinTypeKey).value_or("");
}

// --- images

std::shared_ptr<ui::Image> loadBundleImage(const std::string& fileName) {
    // Rows redraw the same few icons all the time: each file is decoded once. Images are immutable,
    // so one can be handed out to every caller. The bundle's place is part of the key; a missing file
    // is looked for again next time.
    static std::mutex mutex;
    // Entries are never removed. The key is the bundle root plus assets/images plus only the last
    // path component of the name given.
    static auto* images = new std::unordered_map<std::string, std::shared_ptr<ui::Image>>;
    const auto key =
        (ui::Image::bundleRoot() / "assets" / "images" / std::filesystem::path(fileName).filename()).string();
    {
        std::lock_guard lock(mutex);
        if (auto it = images->find(key); it != images->end())
            return it->second;
    }
    // Decoding happens outside the lock, so two threads that miss at the same moment may both
    // decode; emplace keeps the first stored image, and the second caller returns its own copy. A
    // null result is never stored.
    auto image = ui::Image::fromBundle(fileName);
    if (image) {
        std::lock_guard lock(mutex);
        images->emplace(key, image);
    }
    return image;
}

// Any code not listed yields no file, and presenceIconName then returns null without touching the
// cache.
std::optional<std::string> presenceIconFile(std::int32_t presence) {
    switch (presence) {
        case 0:
        case 7:
            return "presence_offline.png";
        case 1:
        case 11:
            return "presence_online.png";
        case 2:
            return "presence_out.png";
        case 3:
            return "presence_lunch.png";
        case 4:
            return "presence_busy.png";
        case 5:
            return "presence_business_trip.png";
        case 6:
            return "presence_meeting.png";
        case 8:
            return "presence_vacation.png";
        default:
            return std::nullopt;
    }
}

std::shared_ptr<ui::Image> presenceIconName(std::int32_t presence) {
    auto file = presenceIconFile(presence);
    return file ? loadBundleImage(*file) : nullptr;
}

// Every unknown status falls back to the inactive icon, so callStatusIconName always asks for some
// file.
std::string callStatusIconFile(std::int32_t callStatus) {
    switch (callStatus) {
        case 0:
        case 3:
            return "call_status_idle.png";
        case 1:
            return "call_status_active.png";
        case 2:
            return "call_status_dial.png";
        default:
            return "call_status_inactive.png";
    }
}

std::shared_ptr<ui::Image> callStatusIconName(std::int32_t callStatus) {
    return loadBundleImage(callStatusIconFile(callStatus));
}

std::optional<std::string> emoticonImageName(const std::optional<std::string>& name) {
    if (!name)
        return std::nullopt;
    // Every name in its composed form; a name is looked up as written, then composed.
    struct Table {
        std::unordered_map<std::string, std::string> images;
        // No longer text is canonically equal to a name: such a text has no more code points than
        // the name decomposed, each of at most four bytes.
        std::size_t longestEquivalent = 0;
    };
    // Built once on first call, which the language makes thread-safe. Every key is stored in NFC
    // form.
    static const Table table = [] {
        Table t;
        auto add = [&t](const std::string& emoticon, std::string image) {
            t.images.emplace(ui::Text::normalizeNFC(emoticon), std::move(image));
            // The bound counts four bytes per UTF-16 unit of the decomposed name; there are at
            // least as many units as code points, so the bound covers every composition. A name
            // that decomposes into 5 units allows texts of up to 20 bytes.
            t.longestEquivalent =
                std::max(t.longestEquivalent, 4 * ui::Text::utf16Length(ui::Text::normalizeNFD(emoticon)));
        };
        const auto& names = EmoticonNames::plain();
        // Plain names are numbered from 1, so names[0] maps to plainImageName(1).
        for (std::size_t i = 0; i < names.size(); ++i)
            add(std::string(names[i]), EmoticonNames::plainImageName(static_cast<int>(i) + 1));
        for (int number : EmoticonNames::animated())
            add("ani_" + std::string(names[static_cast<std::size_t>(number) - 1]),
                EmoticonNames::animatedImageName(number));
        // "WB01" ... "WB32": two digits, exactly.
        for (int number = 1; number <= EmoticonNames::boardCount; ++number) {
            char board[8];
            std::snprintf(board, sizeof board, "WB%02d", number);
            add(board, EmoticonNames::boardImageName(number));
        }
        return t;
    }();
    // An exact match is tried first, so text already written in the stored form skips
    // normalization.
    if (auto found = table.images.find(*name); found != table.images.end())
        return found->second;
    // Composing a long run of marks costs more than linear time; no such run can be a name.
    if (name->size() > table.longestEquivalent)
        return std::nullopt;
    if (auto found = table.images.find(ui::Text::normalizeNFC(*name)); found != table.images.end())
        return found->second;
    return std::nullopt;
}

std::string stillEmoticonImageName(const std::string& imageName) {
    // The search ignores case and matches anywhere, so "ANI_x" becomes "ANI_x_img"; the suffix is
    // added to the original spelling.
    if (ui::Text::lowercase(imageName).find("ani_") != std::string::npos)
        return imageName + "_img";
    return imageName;
}

std::shared_ptr<ui::Image> animatedEmoticonImageName(const std::string& imageName) {
    // Looks the image up with Image::named, not through the bundle cache of loadBundleImage.
    return ui::Image::named(stillEmoticonImageName(imageName));
}

std::shared_ptr<ui::Image> redrawImage(const std::shared_ptr<ui::Image>& image, double width, double height) {
    if (!image)
        return nullptr;
    // Redraws at exactly the given width and height at scale 1; the aspect ratio is not kept.
    return image->redrawn({width, height}, 1);
}

// Scales so the longer side equals longestSide while keeping the ratio: 4000×3000 with a bound of
// 1000 gives 1000×750. Images already within the bound come back unchanged, and a square takes the
// width branch.
std::shared_ptr<ui::Image> resizeImage(const std::shared_ptr<ui::Image>& image, double longestSide) {
    if (!image)
        return nullptr;
    double w = image->size().width;
    double h = image->size().height;
    double newWidth = 0;
    double newHeight = 0;
    if (h > w) {
        if (h <= longestSide)
            return image;
        newWidth = w * longestSide / h;
        newHeight = longestSide;
    } else {
        if (w <= longestSide)
            return image;
        newWidth = longestSide;
        newHeight = h * longestSide / w;
    }
    // A zero side in the result, from a zero-width or zero-height source or a zero bound, returns
    // the original image instead.
    if (newWidth == 0 || newHeight == 0)
        return image;
    return image->redrawn({newWidth, newHeight}, 1);
}

// --- dates

std::optional<ui::Date> parseServerDate(const std::optional<std::string>& text,
                                        const ui::TimeZone& deviceZone) {
    if (!text)
        return std::nullopt;
    // The shortcut applies only to well-formed texts when the zone is the server's or a UTC/GMT
    // name. Every other case goes through convertServerDate and an ICU parse, which gives none for
    // text it cannot read.
    if (auto seconds = plainSeoulTime(*text)) {
        // Read in Seoul, then written and read again in the device's zone: where that zone never
        // moves its clocks the round trip keeps the moment, so ICU can be spared.
        const auto& zone = deviceZone.identifier();
        if (zone == serverZone || zone == "UTC" || zone == "Etc/UTC" || zone == "GMT" || zone == "Etc/GMT")
            return ui::fromTimeIntervalSince1970(*seconds);
    }
    // The pattern is chosen by grapheme count: exactly 14 means compact, and anything else is read
    // as dashed.
    const char* pattern = ui::Text::graphemeCount(*text) == 14 ? shortServerFormat : longServerFormat;
    const std::string local = convertServerDate(*text);
    return formatter(pattern, ui::Locale::current(), ui::TimeZone::current()).dateFromString(local);
}

std::optional<ui::Date> parseServerDate(const std::optional<std::string>& text) {
    return text ? parseServerDate(text, ui::TimeZone::current()) : std::nullopt;
}

// Gives an empty string both for missing text and for text that does not parse.
std::string serverTimeText(const std::optional<std::string>& text) {
    if (!text)
        return {};
    return timeText(parseServerDate(text));
}

std::string timeText(std::optional<ui::Date> date) {
    // Formats in the device's zone and current locale; "a" adds the locale's AM/PM marker.
    return date ? format("a HH:mm", *date) : std::string();
}

std::string dateTimeText(std::optional<ui::Date> date) {
    return date ? format("yyyy-MM-dd HH:mm", *date) : std::string();
}

std::string listTimeText(std::optional<ui::Date> date) {
    if (!date)
        return {};
    // Entries from today show only the time and older ones only the date, with "today" taken from
    // the current calendar.
    return isSameDay(*date, ui::now()) ? format("a HH:mm", *date) : format("yyyy-MM-dd", *date);
}

bool isSameDay(ui::Date a, ui::Date b) {
    return ui::Calendar::current().isDate(a, b);
}

std::string todayDateString() {
    // Today is taken in Seoul's zone, while dateBeforeToday formats in the device's zone.
    return format("yyyyMMdd", ui::now(), ui::TimeZone::seoul());
}

std::string dateBeforeToday(int count, ui::CalendarUnit unit) {
    // A negative count moves back in time; the helpers below pass -7 days, -1, -3 and -6 months,
    // and -1, -2 and -3 years.
    return format("yyyyMMdd", ui::Calendar::current().dateByAdding(unit, count, ui::now()));
}

std::string oneWeekAgo() {
    return dateBeforeToday(-7, ui::CalendarUnit::Day);
}
std::string oneMonthAgo() {
    return dateBeforeToday(-1, ui::CalendarUnit::Month);
}
std::string threeMonthsAgo() {
    return dateBeforeToday(-3, ui::CalendarUnit::Month);
}
std::string sixMonthsAgo() {
    return dateBeforeToday(-6, ui::CalendarUnit::Month);
}
std::string oneYearAgo() {
    return dateBeforeToday(-1, ui::CalendarUnit::Year);
}
std::string twoYearsAgo() {
    return dateBeforeToday(-2, ui::CalendarUnit::Year);
}
std::string threeYearsAgo() {
    return dateBeforeToday(-3, ui::CalendarUnit::Year);
}

std::string nowTimestamp() {
    return format(shortServerFormat, ui::now());
}

// --- texts and files

std::int64_t stringLength(const std::string& text) {
    // Counts graphemes, so an emoji built from several code points counts as 1.
    return static_cast<std::int64_t>(ui::Text::graphemeCount(text));
}

std::int64_t indexOfString(const std::string& find, std::int64_t start, const std::string& text) {
    // A negative start is moved to 0.
    if (start < 0)
        start = 0;
    return ui::Text::indexOf(text, find, static_cast<std::size_t>(start));
}

std::string prefixString(std::int64_t offset, const std::string& text) {
    // A non-negative offset keeps the whole text, and a negative one drops that many graphemes
    // from the end: "abcde" with -2 gives "abc", and with -9 gives "".
    std::int64_t keep = stringLength(text) + std::min<std::int64_t>(offset, 0);
    if (keep <= 0)
        return {};
    return ui::Text::substringGraphemes(text, 0, static_cast<std::size_t>(keep));
}

// {1, 2, 3} gives "1,2,3", and an empty list gives "".
std::string joinedIds(const std::vector<std::int64_t>& ids) {
    std::string text;
    for (auto id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

std::string fileExtension(const std::string& path) {
    // Returns the last extension without its dot: "a/b.tar.gz" gives "gz". A name with no
    // extension, or one like ".bashrc", gives "".
    std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

// Below 1024 it shows whole bytes with "B", negatives included ("-5B"). Otherwise it uses the
// largest unit not above the value, with one decimal: 1536 gives "1.5K" and 1048576 gives "1.0M".
// At 2^50 and above it gives "".
std::string fileSizeText(std::int64_t bytes) {
    struct Unit {
        std::int64_t size;
        const char* suffix;
    };
    static constexpr std::array<Unit, 4> units{{{std::int64_t{1} << 40, "T"},
                                                {std::int64_t{1} << 30, "G"},
                                                {std::int64_t{1} << 20, "M"},
                                                {std::int64_t{1} << 10, "K"}}};
    if (bytes >= (std::int64_t{1} << 50))
        return {};
    if (bytes < 1024)
        return std::to_string(bytes) + "B";
    for (const auto& unit : units) {
        if (bytes >= unit.size) {
            char text[32];
            std::snprintf(text, sizeof text, "%0.1f%s", static_cast<double>(bytes) / unit.size, unit.suffix);
            return text;
        }
    }
    // Reached only if no unit matched, which never happens for 1024 or more since K matches.
    return {};
}

std::string uniqueFileName() {
    ui::Date now = ui::now();
    auto seconds = static_cast<std::int64_t>(std::floor(ui::timeIntervalSince1970(now)));
    // Day digits, then whole seconds since 1970, then a random number; two calls in the same
    // second differ only in the random part.
    return format("yyyyMMdd", now) + std::to_string(seconds) + std::to_string(ui::random32());
}

// --- version

std::string appVersion() {
    return ui::Bundle::main().shortVersionString();
}

std::string reportedAppVersion() {
    // The Asis server type reports a fixed version text instead of the bundle's own.
    return _Server::shared().type == ServerType::Asis ? "1.2.9" : appVersion();
}

// --- sounds

std::optional<ui::SystemSoundID> createSystemSound(const std::string& resource, const std::string& type) {
    // The resource is split into a folder and a base name: "assets/sound/chat" looks for "chat" of
    // the given type in "assets/sound".
    std::filesystem::path path(resource);
    auto file =
        ui::Bundle::main().pathForResource(path.filename().string(), type, path.parent_path().string());
    if (!file) {
        ui::log("sound missing: " + resource + "." + type);
        return std::nullopt;
    }
    return ui::SystemSound::create(*file);
}

void loadSounds() {
    static constexpr std::array<std::pair<const char*, const char*>, 3> sounds{{
        {"chat", "assets/sound/chat"},
        {"message", "assets/sound/message"},
        {"call", "assets/sound/missedcall"},
    }};
    auto& table = soundTable();
    // Sounds that fail to load are left out of the table, and playSound then does nothing for that
    // name.
    for (const auto& [name, resource] : sounds) {
        if (auto id = createSystemSound(resource, "wav"))
            table[name] = *id;
    }
}

void playSound(const std::string& name) {
    auto& table = soundTable();
    if (auto it = table.find(name); it != table.end())
        ui::SystemSound::play(it->second);
}

}  // namespace AppFunc

// Reads the text as Seoul time and writes it again in the same layout in the device's zone, so
// Seoul 09:00 becomes 00:00 in UTC. The text comes back unchanged if it cannot be read or if the
// device is already in the server's zone. Unlike parseServerDate, the layout is chosen here by
// whether a '-' is present.
std::string convertServerDate(const std::string& text) {
    const char* pattern =
        text.find('-') != std::string::npos ? AppFunc::longServerFormat : AppFunc::shortServerFormat;
    const auto locale = ui::Locale::current();
    auto date = AppFunc::formatter(pattern, locale, ui::TimeZone::seoul()).dateFromString(text);
    if (!date)
        return text;
    auto zone = ui::TimeZone::current();
    if (zone.identifier() == AppFunc::serverZone)
        return text;
    return AppFunc::formatter(pattern, locale, zone).stringFromDate(*date);
}
