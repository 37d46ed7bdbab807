/*
 * Turns message texts into integers, doubles, booleans and JSON numbers, and turns numbers back
 * into decimal text, always by saturating or falling back to zero or none rather than failing.
 * Texts are read in one of two ways: by prefix (integerReading, floatingReading, booleanReading
 * take the longest leading number and ignore what follows) or whole (wholeDecimal rejects any
 * trailing character). The two JSON value types get matching overloads that map each number kind,
 * or a boolean, the same way. formDecode and isValidUtf8 work together: decoded form bytes are
 * accepted only when they are well-formed UTF-8.
 */
#include "entity/Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <boost/json/value.hpp>

namespace entity::conversions {
namespace {

// The same six characters that isspace accepts in the C locale, so reading does not depend on the
// process locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return text.substr(i);
}

// Converts a double to integer type T; NaN gives 0 and values beyond T's range give its nearest
// limit.
template <class T>
T saturate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The comparison is >=, not >, because int64 max converted to double rounds up to 2^63, which
    // is itself out of range.
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // For example, 2.9 gives 2 and -2.9 gives -2.
    return static_cast<T>(value);  // truncates toward zero
}

int32_t clamp32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Reads digits until the first non-digit, so "  -42abc" gives -42; an empty or sign-only text
// gives 0.
int64_t integerReading(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // The magnitude may reach 2^63, one past int64 max, so that "-9223372036854775808" gives int64
    // min exactly rather than saturating early.
    constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t magnitude = 0;
    for (char c : text) {
        if (!isDigit(c)) {
            break;
        }
        // Saturate before multiplying: magnitude * 10 may not fit 64 bits.
        auto digit = static_cast<uint64_t>(c - '0');
        // The check stops the value before magnitude * 10 + digit would pass 2^63. Any longer run
        // of digits then reads as 2^63, and the sign turns that into the matching limit.
        if (magnitude > (kMaxMagnitude - digit) / 10) {
            magnitude = kMaxMagnitude;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        return magnitude >= kMaxMagnitude ? std::numeric_limits<int64_t>::min()
                                          : -static_cast<int64_t>(magnitude);
    }
    return magnitude >= kMaxMagnitude ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

// Reads in 64 bits first, then clamps, so "99999999999" gives int32 max rather than wrapped bits.
int32_t integerReading32(std::string_view text) {
    int64_t value = integerReading(text);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The sign is removed before from_chars and applied at the end, so "-" followed by a valid number
// always yields its negation.
double floatingReading(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Take only the decimal shape: digits, an optional fraction, an optional exponent.
    size_t end = 0;
    size_t digits = 0;
    while (end < text.size() && isDigit(text[end])) {
        ++end, ++digits;
    }
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && isDigit(text[end])) {
            ++end, ++digits;
        }
    }
    // A lone "." or a text without digits reads as 0 before the exponent is looked at.
    if (digits == 0) {
        return 0;
    }
    // The exponent is kept only when at least one digit follows it, so "2e" and "2e+" both read as
    // 2.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) {
            ++exp;
        }
        if (exp < text.size() && isDigit(text[exp])) {
            while (exp < text.size() && isDigit(text[exp])) {
                ++exp;
            }
            end = exp;
        }
    }
    std::string_view number = text.substr(0, end);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // The result is chosen from the exponent's sign: "1e999" gives infinity and "1e-999" gives 0,
    // negated afterwards for a leading "-".
    if (result.ec == std::errc::result_out_of_range) {
        // Too large overflows to infinity, too small underflows to zero.
        size_t e = number.find_first_of("eE");
        bool negativeExponent = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

// Unlike floatingReading, the whole trimmed text must be the number: "12 " is accepted, "12x"
// gives none.
std::optional<Json> wholeDecimal(std::string_view text) {
    text = skipBlanks(text);
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    size_t i = 0;
    size_t digits = 0;
    bool integral = true;
    while (i < text.size() && isDigit(text[i])) {
        ++i, ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        integral = false;
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i, ++digits;
        }
    }
    // Checked before the exponent, so "e5" and "." give none.
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        integral = false;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // Any character left over, including white space between the sign and the digits, makes the
    // text no number.
    if (i != text.size()) {
        return std::nullopt;
    }
    // For example, "-9223372036854775808" becomes an integer, while "9223372036854775808" is one
    // past the positive limit and so becomes a double.
    if (integral) {
        uint64_t magnitude = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        // A value too big for uint64 makes from_chars report an error, and control falls through
        // to the floating reading.
        if (result.ec == std::errc() && magnitude <= kMaxMagnitude + (negative ? 1 : 0)) {
            if (!negative)
                return Json(static_cast<int64_t>(magnitude));
            return Json(magnitude == kMaxMagnitude + 1 ? std::numeric_limits<int64_t>::min()
                                                       : -static_cast<int64_t>(magnitude));
        }
    }
    // This covers fractions, exponents and integers too large for int64; an out-of-range exponent
    // such as "1e999" makes from_chars fail and gives none.
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return Json(negative ? -value : value);
}

// For example, "007" is true, "000" and "" are false, and "0.5" is false because '.' comes first
// after the zeros.
bool booleanReading(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        text.remove_prefix(1);
    }
    // Leading zeros are skipped so that a number's first significant digit decides; a text of only
    // zeros is false.
    while (!text.empty() && text[0] == '0') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Reads a boolean, integer or floating value; strings, null, arrays and objects give 0.
int64_t numberToInt64(const Json& number) {
    switch (number.type()) {
        case Json::value_t::boolean:
            return number.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer:
            return number.get<int64_t>();
        // An unsigned value above int64 max saturates to int64 max.
        case Json::value_t::number_unsigned: {
            uint64_t value = number.get<uint64_t>();
            return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(value);
        }
        case Json::value_t::number_float:
            return saturate<int64_t>(number.get<double>());
        default:
            return 0;
    }
}

// A double is saturated straight to 32 bits, so 3e9 gives int32 max and 2.7 gives 2; other kinds
// go through the 64-bit reading, then a clamp.
int32_t numberToInt32(const Json& number) {
    if (number.is_number_float()) {
        return saturate<int32_t>(number.get<double>());
    }
    return clamp32(numberToInt64(number));
}

double numberToDouble(const Json& number) {
    switch (number.type()) {
        case Json::value_t::boolean:
            return number.get<bool>() ? 1.0 : 0.0;
        case Json::value_t::number_integer:
            return static_cast<double>(number.get<int64_t>());
        case Json::value_t::number_unsigned:
            return static_cast<double>(number.get<uint64_t>());
        case Json::value_t::number_float:
            return number.get<double>();
        default:
            return 0;
    }
}

// The same mapping as the other value type's overload, kind by kind, so both value types convert
// identically.
int64_t numberToInt64(const JsonValue& number) {
    switch (number.kind()) {
        case boost::json::kind::bool_:
            return number.get_bool() ? 1 : 0;
        case boost::json::kind::int64:
            return number.get_int64();
        case boost::json::kind::uint64: {
            uint64_t value = number.get_uint64();
            return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(value);
        }
        case boost::json::kind::double_:
            return saturate<int64_t>(number.get_double());
        default:
            return 0;
    }
}

int32_t numberToInt32(const JsonValue& number) {
    if (number.is_double()) {
        return saturate<int32_t>(number.get_double());
    }
    return clamp32(numberToInt64(number));
}

// For example, 5000000000 gives int32 max and -5000000000 gives int32 min.
int32_t integerToInt32(int64_t value) {
    return clamp32(value);
}

double numberToDouble(const JsonValue& number) {
    switch (number.kind()) {
        case boost::json::kind::bool_:
            return number.get_bool() ? 1.0 : 0.0;
        case boost::json::kind::int64:
            return static_cast<double>(number.get_int64());
        case boost::json::kind::uint64:
            return static_cast<double>(number.get_uint64());
        case boost::json::kind::double_:
            return number.get_double();
        default:
            return 0;
    }
}

// Strings, null and containers fall through to their JSON text, so a string comes back quoted.
std::string decimalText(const Json& number) {
    switch (number.type()) {
        case Json::value_t::boolean:
            return number.get<bool>() ? "1" : "0";
        case Json::value_t::number_integer:
            return std::to_string(number.get<int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(number.get<uint64_t>());
        case Json::value_t::number_float:
            return decimalText(number.get<double>());
        default:
            return number.dump();
    }
}

std::string decimalText(const JsonValue& number) {
    switch (number.kind()) {
        case boost::json::kind::bool_:
            return number.get_bool() ? "1" : "0";
        case boost::json::kind::int64:
            return std::to_string(number.get_int64());
        case boost::json::kind::uint64:
            return std::to_string(number.get_uint64());
        case boost::json::kind::double_:
            return decimalText(number.get_double());
        default:
            // Non-number kinds are converted to the other value type and written as JSON text,
            // giving the same text as the overload above.
            return toJson(number).dump();
    }
}

// For example, 1e15 gives "1000000000000000", while 1.5 and infinities take the JSON writer's
// form.
std::string decimalText(double value) {
    // Negative zero compares equal to 0, so it is written without a sign.
    if (value == 0) {
        return "0";  // negative zero too
    }
    if (std::isfinite(value) && value == std::trunc(value)) {
        // Every whole double has an exact decimal form of at most 309 digits.
        char text[320];
        auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        return std::string(text, result.ptr);
    }
    // A value that is not finite goes here as well, and its text is whatever the JSON writer gives
    // for it.
    return Json(value).dump();  // shortest text that reads back as the same double
}

// Decodes the whole text or nothing: one bad escape or one invalid UTF-8 sequence in the result
// gives none.
std::optional<std::string> formDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c == '%') {
            // A "%" needs two characters after it, so a trailing "%" or "%4" gives none.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For example, "%41" gives 'A' and "%e9" gives the single byte 0xE9, which then fails
            // the UTF-8 check unless a valid sequence forms around it.
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    // The check runs on the decoded bytes, so escapes cannot build invalid UTF-8.
    if (!isValidUtf8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

// Accepts only shortest-form sequences of one to four bytes encoding values up to 0x10FFFF,
// outside the surrogate range; an empty text is valid.
bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        size_t length;
        uint32_t codePoint;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, codePoint = c & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, these are the least values each length may encode, so
        // overlong forms such as 0xC0 0x80 for zero fail.
        static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kMinimum[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace entity::conversions
