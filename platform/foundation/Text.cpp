/*
 * Text helpers for UTF-8 strings built on ICU. Strings are converted to UTF-16 UnicodeStrings for
 * normalisation, grapheme and word segmentation, collation search and case mapping, and converted
 * back for results. Positions come in UTF-16 code-unit offsets or grapheme indices, translated
 * through the boundary list that graphemeBoundaries builds. Trimming and blank checks walk the
 * UTF-8 code points directly, while splitting, joining, replacing, HTML escaping and number
 * parsing work on bytes. Where ICU fails, the helpers fall back to the input unchanged, to one
 * grapheme per code unit, or to a single segment.
 */
#include "platform/foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace ui {
namespace {

icu::UnicodeString u16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string u8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string normalize(std::string_view text, bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    // If the normalizer cannot be had or normalising fails, the text comes back as given.
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString result = normalizer->normalize(u16(text), status);
    return U_FAILURE(status) ? std::string(text) : u8(result);
}

// Grapheme boundaries in UTF-16 offsets: 0, ..., length.
std::vector<int32_t> graphemeBoundaries(const icu::UnicodeString& text) {
    // Starts with 0, so the list holds count + 1 entries; for empty text it is just {0}, a count
    // of 0.
    std::vector<int32_t> result{0};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Fallback: each UTF-16 code unit is its own grapheme, so surrogate pairs are split.
        for (int32_t i = 1; i <= text.length(); ++i)
            result.push_back(i);
        return result;
    }
    it->setText(text);
    it->first();
    // next() yields each boundary after 0, ending with the text's length and then DONE.
    for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
        result.push_back(b);
    return result;
}

bool isWhitespace(UChar32 c) {
    // Tab and Zs space separators only, not line breaks, so trimWhitespace keeps newlines.
    return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(UChar32 c) {
    // Tab, line feed, vertical tab, form feed and carriage return, then NEL.
    if (c >= 0x09 && c <= 0x0D)
        return true;
    if (c == 0x85)
        return true;
    auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

template <class Pred>
std::string trim(std::string_view text, Pred pred) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t begin = -1, end = 0;
    for (int32_t i = 0; i < length;) {
        int32_t start = i;
        UChar32 c;
        // U8_NEXT decodes one code point and moves i past it; start keeps where it began, so cuts
        // fall between code points.
        U8_NEXT(s, i, length, c);
        // begin is the start of the first non-matching code point and end the end of the last one,
        // so inner spaces stay. Example: "  a b " gives "a b".
        if (!pred(c)) {
            if (begin < 0)
                begin = start;
            end = i;
        }
    }
    if (begin < 0)
        return {};
    return std::string(text.substr(begin, end - begin));
}

std::string_view skipLeadingSpace(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // The rest of the text from the first code point that is not whitespace or a newline;
        // empty when there is none.
        if (!isWhitespaceOrNewline(c))
            return text.substr(start);
    }
    return {};
}

}  // namespace

std::string Text::normalizeNFC(std::string_view text) {
    return normalize(text, true);
}

std::string Text::normalizeNFD(std::string_view text) {
    return normalize(text, false);
}

bool Text::isCanonicallyEqual(std::string_view a, std::string_view b) {
    // Equal bytes short-circuit before both sides are normalised.
    return a == b || normalizeNFC(a) == normalizeNFC(b);
}

int Text::compare(std::string_view a, std::string_view b) {
    // Byte order of UTF-8 is code point order.
    int c = normalizeNFC(a).compare(normalizeNFC(b));
    // Folded to -1, 0 or 1; there is no locale collation, so "B" (0x42) sorts before "a" (0x61).
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t Text::utf16Length(std::string_view text) {
    return static_cast<std::size_t>(u16(text).length());
}

std::size_t Text::graphemeCount(std::string_view text) {
    // The boundaries include both ends, so the count is one less than their number.
    return graphemeBoundaries(u16(text)).size() - 1;
}

std::vector<std::string> Text::graphemes(std::string_view text) {
    auto s = u16(text);
    auto bounds = graphemeBoundaries(s);
    std::vector<std::string> result;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        result.push_back(u8(s.tempSubStringBetween(bounds[i], bounds[i + 1])));
    return result;
}

std::optional<std::string> Text::substringUtf16(std::string_view text, std::size_t location,
                                                std::size_t length) {
    auto s = u16(text);
    const auto total = static_cast<std::size_t>(s.length());
    // Rejects a range that runs past the end; testing against total - location avoids overflowing
    // location + length.
    if (location > total || length > total - location)
        return std::nullopt;
    return u8(s.tempSubString(static_cast<int32_t>(location), static_cast<int32_t>(length)));
}

std::string Text::substringGraphemes(std::string_view text, std::size_t start, std::size_t length) {
    auto s = u16(text);
    auto bounds = graphemeBoundaries(s);
    const std::size_t count = bounds.size() - 1;
    // A start at or past the count gives empty, and a length running past the end is cut there.
    // Example: count 5, start 3, length 10 gives graphemes 3 and 4.
    if (start >= count)
        return {};
    const std::size_t end = length > count - start ? count : start + length;
    return u8(s.tempSubStringBetween(bounds[start], bounds[end]));
}

std::size_t Text::utf16OffsetOfGrapheme(std::string_view text, std::size_t index) {
    auto bounds = graphemeBoundaries(u16(text));
    // An index past the end clamps to the text's UTF-16 length.
    return static_cast<std::size_t>(bounds[std::min(index, bounds.size() - 1)]);
}

std::size_t Text::graphemeIndexOfUtf16(std::string_view text, std::size_t offset) {
    auto bounds = graphemeBoundaries(u16(text));
    std::size_t index = 0;
    // Counts boundaries at or before offset, so an offset inside a grapheme maps to that grapheme.
    // Example: boundaries 0, 1, 3 and offset 2 give 1; offset 5 gives 2, the grapheme count.
    while (index + 1 < bounds.size() && static_cast<std::size_t>(bounds[index + 1]) <= offset)
        ++index;
    return index;
}

std::vector<std::size_t> Text::graphemeBoundariesUtf16(std::string_view text) {
    auto bounds = graphemeBoundaries(u16(text));
    return {bounds.begin(), bounds.end()};
}

std::vector<Text::WordSegment> Text::wordSegments(std::string_view text) {
    std::vector<WordSegment> result;
    const icu::UnicodeString s = u16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Fallback: the whole text as one word segment, or none for empty text.
        if (s.length() > 0)
            result.push_back({0, static_cast<std::size_t>(s.length()), true});
        return result;
    }
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        // The rule status of a boundary tells what kind of segment ends there.
        const bool word = it->getRuleStatus() != UBRK_WORD_NONE;
        // Start and length are UTF-16 offsets, and the segments follow one another without gaps.
        result.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), word});
    }
    return result;
}

long Text::indexOf(std::string_view text, std::string_view needle, std::size_t from) {
    // An empty needle finds nothing, rather than position 0.
    if (needle.empty())
        return -1;
    auto s = u16(text);
    auto bounds = graphemeBoundaries(s);
    // from counts graphemes; at or past the count gives -1.
    if (from >= bounds.size() - 1)
        return -1;
    // The search compares UTF-16 code units from the grapheme's start; a match that begins inside
    // a grapheme reports the grapheme holding it.
    int32_t found = s.indexOf(u16(needle), bounds[from]);
    if (found < 0)
        return -1;
    long index = 0;
    // The code-unit offset is turned back into a grapheme index the same way graphemeIndexOfUtf16
    // does it.
    while (static_cast<std::size_t>(index + 1) < bounds.size() && bounds[index + 1] <= found)
        ++index;
    return index;
}

std::string Text::trimWhitespace(std::string_view text) {
    return trim(text, isWhitespace);
}

std::string Text::trimWhitespaceAndNewlines(std::string_view text) {
    return trim(text, isWhitespaceOrNewline);
}

bool Text::isBlank(std::string_view text) {
    // Blank means nothing but whitespace and newlines; empty text counts as blank.
    return skipLeadingSpace(text).empty();
}

std::string Text::removeBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Only ASCII space bytes are removed; tabs and other spaces stay.
    for (char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

bool Text::localizedStandardContains(std::string_view text, std::string_view needle, const Locale& locale) {
    // An empty needle or text is never a match.
    if (needle.empty() || text.empty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale(locale.identifier().c_str());
    std::unique_ptr<icu::Collator> base(icu::Collator::createInstance(icuLocale, status));
    // StringSearch needs a RuleBasedCollator; when creation failed or the collator is another
    // kind, the lowercase substring test on NFC text is used instead.
    auto* collator = dynamic_cast<icu::RuleBasedCollator*>(base.get());
    if (U_FAILURE(status) || !collator)
        return lowercaseContains(normalizeNFC(text), normalizeNFC(needle));
    // Primary strength ignores case and accents; normalisation makes decomposed forms match.
    collator->setStrength(icu::Collator::PRIMARY);
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    icu::StringSearch search(u16(needle), u16(text), collator, nullptr, status);
    if (U_FAILURE(status))
        return false;
    // first() gives the earliest match's offset or USEARCH_DONE.
    int32_t position = search.first(status);
    return U_SUCCESS(status) && position != USEARCH_DONE;
}

std::string Text::lowercase(std::string_view text) {
    // The root locale maps case without language rules, so for instance Turkish dotted and dotless
    // i are not treated specially.
    return u8(u16(text).toLower(icu::Locale::getRoot()));
}

std::string Text::uppercase(std::string_view text) {
    return u8(u16(text).toUpper(icu::Locale::getRoot()));
}

bool Text::lowercaseContains(std::string_view text, std::string_view needle) {
    if (needle.empty())
        return false;
    // Both sides are lowered and then searched as bytes; an empty needle is false, unlike
    // std::string::find.
    return lowercase(text).find(lowercase(needle)) != std::string::npos;
}

std::vector<std::string> Text::split(std::string_view text, std::string_view separator) {
    // An empty separator gives the whole text as one part.
    if (separator.empty())
        return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::string_view::npos;) {
        parts.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // Adjacent separators give empty parts and a trailing one an empty last part. Example: "a,,b,"
    // split by "," gives a, "", b, "", and empty text gives one empty part.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string Text::join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts; no parts give an empty string.
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string Text::replacingOccurrences(std::string text, std::string_view from, std::string_view to) {
    if (from.empty())
        return text;
    // The search resumes after the inserted text, so a replacement containing from is not replaced
    // again. Example: "aa" with "a" → "aa" gives "aaaa".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Text::escapingHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Works on bytes: multibyte UTF-8 passes through unchanged, since none of its bytes equals
        // one of these five ASCII characters.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::int64_t> Text::parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars takes no plus sign, so one is removed by hand; "++5" is still refused.
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number, so trailing characters, spaces and out-of-range values
    // all give nullopt. Example: "12x" and "9223372036854775808".
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> Text::parseDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan"; non-finite results are refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int64_t Text::longLongValue(std::string_view text) {
    // A lenient read: leading whitespace is skipped, digits are read up to the first non-digit,
    // and text with no digits gives 0.
    text = skipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    std::uint64_t magnitude = 0;
    // A negative number may reach one more than max, the magnitude of min.
    const std::uint64_t limit =
        negative ? static_cast<std::uint64_t>(max) + 1 : static_cast<std::uint64_t>(max);
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests magnitude × 10 + digit > limit without overflowing. Example: positive, magnitude
        // 922337203685477580 and digit 8: (limit - 8) / 10 is 922337203685477579, so the result
        // saturates to max; digit 7 still fits.
        if (magnitude > (limit - digit) / 10)
            return negative ? min : max;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == static_cast<std::uint64_t>(max) + 1 ? min : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::int32_t Text::intValue(std::string_view text) {
    auto value = longLongValue(text);
    // Out-of-range values clamp to the int32 limits rather than being truncated.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double Text::doubleValue(std::string_view text) {
    text = skipLeadingSpace(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With no number at the start the result is 0.
    if (end == text.data())
        return 0;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value unset: overflow saturates, underflow is zero.
        std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
        auto e = number.find_first_of("eE");
        // Only a negative exponent counts as underflow. Example: "1e-400" gives 0, "1e400" gives
        // HUGE_VAL and "-1e400" its negative.
        bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        if (tiny)
            return 0;
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    // Characters after the number are ignored.
    return value;
}

}  // namespace ui
