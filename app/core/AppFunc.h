#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/services/SystemSound.h"

namespace ui {
class Image;
}

// Shared helpers of the screens of both generations: the persisted yes/no settings, bundle
// images and icons, server dates and their texts, emoticon image names, sounds, file names and
// sizes, the application version and the scaling of pictures. Stateless but for the sound table.
namespace AppFunc {

// --- settings: texts of CommonFunc's key/value store; switches are "Y" or "N", compared exactly
inline constexpr const char* pinActiveKey = "PinActiveYN";
inline constexpr const char* lastPinTypeKey = "LastPinType";
inline constexpr const char* notiActiveKey = "NotiActiveYN";
inline constexpr const char* notiChattingKey = "NotiChattingYN";
inline constexpr const char* notiMessageKey = "NotiMessageYN";
inline constexpr const char* notiVibrationKey = "NotiVibrationYN";
inline constexpr const char* ippNoticeKey = "IPPNoticeYN";
inline constexpr const char* ippAbsenceNotiKey = "IPPAbsenceNotiYN";
inline constexpr const char* ippSwitchStatusKey = "IPPSwitchStatus";
inline constexpr const char* chatModeKey = "ChatMode";
inline constexpr const char* apnsPushKey = "APNSPushKey";
inline constexpr const char* mdmDeviceIdKey = "MDMDEVICEID";
inline constexpr const char* lastPwLoginDateKey = "LastPWLoginDate";
// "Y" while the session id kept among the secrets is older than the session signed in last.
inline constexpr const char* keptSessionStaleKey = "KeptSessionStaleYN";

// A missing or empty value gives the default; otherwise whether it is exactly "Y".
bool flagDefaultOn(const std::string& key);
bool flagDefaultOff(const std::string& key);
// Stores "Y" or "N".
void setFlag(bool value, const std::string& key);

// The local lock is switched on ("PinActiveYN"): the idle lock comes, also while its secret
// cannot be read.
bool isLockOn();
// The lock's own secret can be checked: read from the store, held since it was set during this
// run, or none needed (biometrics). While it cannot, the lock asks for the password instead.
bool lockSecretReadable();
// The lock is on and opens with its own secret, so it may stand for the password at launch.
// Logs "pinActive = true" or "pinActive = false" on every call.
bool isPinActive();
bool isNotiActive();
bool isNotiChatting();
bool isNotiMessage();
bool isNotiVibration();
bool isIPPNotice();
bool isIPPAbsenceNoti();
bool isIPPSwitchStatus();
// True unless "ChatMode" is exactly "1".
bool isChatModeOff();

void setPinActive(bool value);
void setNotiActive(bool value);
void setNotiChatting(bool value);
void setNotiMessage(bool value);
void setNotiVibration(bool value);
void setIPPNotice(bool value);
void setIPPAbsenceNoti(bool value);
void setIPPSwitchStatus(bool value);

// "0" PIN, "1" pattern, "2" biometrics; the empty text when never written.
std::string lastPinType();

// --- images
// <bundle>/assets/images/<fileName>; none when there is no such file.
std::shared_ptr<ui::Image> loadBundleImage(const std::string& fileName);
// The presence icon of a profile row: none for codes without one.
std::shared_ptr<ui::Image> presenceIconName(std::int32_t presence);
// The file name presenceIconName loads; none for codes without an icon.
std::optional<std::string> presenceIconFile(std::int32_t presence);
std::shared_ptr<ui::Image> callStatusIconName(std::int32_t callStatus);
std::string callStatusIconFile(std::int32_t callStatus);
// The catalogue image name of an emoticon's name: "emoticon_NN", "Ani_NN" or "WB-N"; none for
// any other name.
std::optional<std::string> emoticonImageName(const std::optional<std::string>& name);
// The catalogue image of that name; an animated emoticon ("ani_" in any case) shows its still
// image "<name>_img".
std::shared_ptr<ui::Image> animatedEmoticonImageName(const std::string& imageName);
// The catalogue name animatedEmoticonImageName reads.
std::string stillEmoticonImageName(const std::string& imageName);
// Drawn anew at exactly this size (ratio not kept), scale 1.
std::shared_ptr<ui::Image> redrawImage(const std::shared_ptr<ui::Image>& image, double width, double height);
// The longer side of a chat picture as sent, and of its thumbnail.
inline constexpr double chatPictureSide = 1024;
inline constexpr double chatThumbnailSide = 120;
// Scaled down so the longer side is `longestSide`; the image itself when it already fits.
std::shared_ptr<ui::Image> resizeImage(const std::shared_ptr<ui::Image>& image, double longestSide);

// --- dates: the server writes Seoul time, "yyyy-MM-dd HH:mm:ss" or "yyyyMMddHHmmss"
inline constexpr const char* serverZone = "Asia/Seoul";
std::optional<ui::Date> parseServerDate(const std::optional<std::string>& text);
// The same, with the device's zone looked up once by a caller that reads thousands in a row.
std::optional<ui::Date> parseServerDate(const std::optional<std::string>& text,
                                        const ui::TimeZone& deviceZone);
std::string serverTimeText(const std::optional<std::string>& text);
// "a HH:mm" in the device's locale and zone.
std::string timeText(std::optional<ui::Date> date);
// "yyyy-MM-dd HH:mm".
std::string dateTimeText(std::optional<ui::Date> date);
// "a HH:mm" for today, else "yyyy-MM-dd".
std::string listTimeText(std::optional<ui::Date> date);
bool isSameDay(ui::Date a, ui::Date b);
// Today in Seoul as "yyyyMMdd".
std::string todayDateString();
// Now moved by `count` units in the device's calendar, as "yyyyMMdd" in the device's zone.
std::string dateBeforeToday(int count, ui::CalendarUnit unit);
std::string oneWeekAgo();
std::string oneMonthAgo();
std::string threeMonthsAgo();
std::string sixMonthsAgo();
std::string oneYearAgo();
std::string twoYearsAgo();
std::string threeYearsAgo();
// Now as "yyyyMMddHHmmss" in the device's zone.
std::string nowTimestamp();

// --- texts and files
// Characters as the user sees them (grapheme clusters).
std::int64_t stringLength(const std::string& text);
// The character offset of the first `find` in `text` at or after `start`; -1 when none.
std::int64_t indexOfString(const std::string& find, std::int64_t start, const std::string& text);
// The text without its last -offset characters (offset 0 or negative).
std::string prefixString(std::int64_t offset, const std::string& text);
// Ids as the server takes a list of them: "1,2,3".
std::string joinedIds(const std::vector<std::int64_t>& ids);
// The extension without the dot; empty when none.
std::string fileExtension(const std::string& path);
// "1023B", "1.5K", "1.0M", "1.0G", "1.0T"; empty from 2^50 bytes on.
std::string fileSizeText(std::int64_t bytes);
// Today ("yyyyMMdd"), the seconds since 1970 and a random number, without separators.
std::string uniqueFileName();

// --- version
std::string appVersion();
// "1.2.9" for the older live system, else appVersion().
std::string reportedAppVersion();

// --- sounds: "chat", "message" and "call", registered once at start-up
std::optional<ui::SystemSoundID> createSystemSound(const std::string& resource, const std::string& type);
void loadSounds();
void playSound(const std::string& name);

}  // namespace AppFunc

// Server time text rewritten from Seoul time into the device's zone, in the same format; the text
// itself when it does not parse or the device is in Seoul.
std::string convertServerDate(const std::string& text);
