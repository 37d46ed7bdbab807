#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Locale.h"

namespace ui {

// Text operations on UTF-8 strings, on ICU. Lengths and indices are counted either in UTF-16 units
// (as text views and ranges count) or in grapheme clusters (what a person sees as one character).
// Malformed UTF-8 is read with U+FFFD in place of the bad bytes.
struct Text {
    static std::string normalizeNFC(std::string_view text);
    static std::string normalizeNFD(std::string_view text);
    // Equal under canonical equivalence (a decomposed Hangul syllable equals its composed form).
    static bool isCanonicallyEqual(std::string_view a, std::string_view b);
    // Compares the code points of the NFC forms, no locale rules, no case folding: -1, 0 or 1.
    static int compare(std::string_view a, std::string_view b);

    static std::size_t utf16Length(std::string_view text);
    static std::size_t graphemeCount(std::string_view text);
    static std::vector<std::string> graphemes(std::string_view text);
    // The UTF-16 range [location, location + length); none when it runs past the end. A range
    // that cuts a surrogate pair gives U+FFFD for the cut half.
    static std::optional<std::string> substringUtf16(std::string_view text, std::size_t location,
                                                     std::size_t length);
    // Graphemes [start, start + length), clamped to the text.
    static std::string substringGraphemes(std::string_view text, std::size_t start, std::size_t length);
    // UTF-16 offset of the start of grapheme `index` (the UTF-16 length when past the end).
    static std::size_t utf16OffsetOfGrapheme(std::string_view text, std::size_t index);
    // Index of the grapheme that holds UTF-16 offset `offset` (the grapheme count when past the end).
    static std::size_t graphemeIndexOfUtf16(std::string_view text, std::size_t offset);
    // Where a caret may stand: the UTF-16 offsets between graphemes, from 0 to the length.
    static std::vector<std::size_t> graphemeBoundariesUtf16(std::string_view text);
    // ICU's word segments as UTF-16 ranges, in order, covering the text; spaces and punctuation
    // are segments that are not words.
    struct WordSegment {
        std::size_t location = 0;
        std::size_t length = 0;
        bool isWord = false;
    };
    static std::vector<WordSegment> wordSegments(std::string_view text);
    // Literal search for `needle` from grapheme `from` on: the grapheme index of the match, or -1.
    static long indexOf(std::string_view text, std::string_view needle, std::size_t from = 0);

    // White space is Unicode category Zs and tab; line ends add U+000A...U+000D, U+0085, U+2028, U+2029.
    static std::string trimWhitespace(std::string_view text);
    static std::string trimWhitespaceAndNewlines(std::string_view text);
    // Nothing but white space and line ends, or nothing at all: what trimWhitespaceAndNewlines
    // empties.
    static bool isBlank(std::string_view text);
    // Removes every space character (U+0020).
    static std::string removeBlanks(std::string_view text);

    // Case- and diacritic-insensitive containment under the locale's collation. An empty needle
    // is never contained.
    static bool localizedStandardContains(std::string_view text, std::string_view needle,
                                          const Locale& locale = Locale::current());
    static bool lowercaseContains(std::string_view text, std::string_view needle);
    static std::string lowercase(std::string_view text);
    static std::string uppercase(std::string_view text);

    // Splits at every occurrence of `separator`; empty parts are kept. An empty separator gives
    // the whole text.
    static std::vector<std::string> split(std::string_view text, std::string_view separator);
    static std::string join(const std::vector<std::string>& parts, std::string_view separator);
    // Every occurrence of `from` (not empty) replaced by `to`, left to right; replacements are not
    // searched again.
    static std::string replacingOccurrences(std::string text, std::string_view from, std::string_view to);
    // The text safe inside HTML content and quoted attributes: & < > " ' as entities.
    static std::string escapingHTML(std::string_view text);

    // Strict parsing in the C locale: the whole text must be the number.
    static std::optional<std::int64_t> parseInteger(std::string_view text);
    static std::optional<double> parseDecimal(std::string_view text);
    // Lenient parsing as the platform's intValue/longLongValue/doubleValue: leading white space is
    // skipped, the longest numeric prefix is read (saturating), and no number gives 0.
    static std::int32_t intValue(std::string_view text);
    static std::int64_t longLongValue(std::string_view text);
    static double doubleValue(std::string_view text);
};

}  // namespace ui
