/*
 * Table-driven tests of the Text helpers for Unicode strings held as UTF-8. They cover
 * normalization, lengths and offsets counted in UTF-16 units or in graphemes, substrings and
 * search, trimming, containment checks, code-point comparison, split and join, and strict and
 * lenient number parsing.
 */
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using ui::Text;

// "한글" written as conjoining jamo (six code points) and as two composed syllables.
const std::string kComposed = "한글";
const std::string kDecomposed = "\u1112\u1161\u11AB\u1100\u1173\u11AF";
// Two code points outside the BMP: 4 UTF-16 units but one grapheme.
const std::string kThumbsUpDark = "👍🏽";   // base + skin tone
// Three emoji of 2 units each plus two one-unit joiners make 8 units, still one grapheme.
const std::string kFamily = "👨\u200D👩\u200D👧";  // joined by zero-width joiners
// Two regional indicators of 2 units each: 4 units, one grapheme.
const std::string kFlag = "🇰🇷";

TEST(TextTest, DecomposedHangulIsCanonicallyEqualToComposed) {
    EXPECT_NE(kComposed, kDecomposed);
    EXPECT_TRUE(Text::isCanonicallyEqual(kComposed, kDecomposed));
    EXPECT_EQ(Text::normalizeNFC(kDecomposed), kComposed);
    EXPECT_EQ(Text::normalizeNFD(kComposed), kDecomposed);
    EXPECT_FALSE(Text::isCanonicallyEqual("한글", "한국"));
    // `compare` treats the two forms as equal, returning 0, even though the byte strings differ.
    EXPECT_EQ(Text::compare(kDecomposed, kComposed), 0);
}

// "e" plus a combining accent is 2 units and 1 grapheme; "가" + thumbs-up + "나" is 1 + 4 + 1 = 6
// units and 3 graphemes.
TEST(TextTest, LengthsInUtf16UnitsAndGraphemes) {
    struct Case {
        std::string text;
        std::size_t utf16;
        std::size_t graphemes;
    };
    const Case cases[] = {
        {"", 0, 0},          {"abc", 3, 3},         {kComposed, 2, 2},
        {kDecomposed, 6, 2}, {kThumbsUpDark, 4, 1}, {kFamily, 8, 1},
        {kFlag, 4, 1},       {"e\u0301", 2, 1},     {"가" + kThumbsUpDark + "나", 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::utf16Length(c.text), c.utf16);
        EXPECT_EQ(Text::graphemeCount(c.text), c.graphemes);
    }
}

// Units: a=0, 한=1, 😀=2 to 3, b=4, length 5. A range that ends at 5 is valid and may be empty. A
// range past the end gives nullopt, and cutting a surrogate pair gives U+FFFD.
TEST(TextTest, SubstringsByUtf16RangeAndByGraphemes) {
    const std::string text = "a한😀b";  // UTF-16: a, 한, two units for 😀, b
    EXPECT_EQ(Text::substringUtf16(text, 1, 3), "한😀");
    EXPECT_EQ(Text::substringUtf16(text, 5, 0), "");
    EXPECT_EQ(Text::substringUtf16(text, 4, 2), std::nullopt);
    EXPECT_EQ(Text::substringUtf16(text, 6, 0), std::nullopt);
    EXPECT_EQ(Text::substringUtf16(text, 2, 1), "\uFFFD");  // half a surrogate pair

    const std::string mixed = "가" + kThumbsUpDark + kDecomposed + kFlag;
    EXPECT_EQ(Text::graphemes(mixed), (std::vector<std::string>{"가", kThumbsUpDark, "\u1112\u1161\u11AB",
                                                                "\u1100\u1173\u11AF", kFlag}));
    EXPECT_EQ(Text::substringGraphemes(mixed, 1, 2), kThumbsUpDark + "\u1112\u1161\u11AB");
    // The five graphemes are indexed 0 to 4. A count running past the end is clamped, and starting
    // exactly at the end gives an empty string rather than nullopt.
    EXPECT_EQ(Text::substringGraphemes(mixed, 4, 10), kFlag);
    EXPECT_EQ(Text::substringGraphemes(mixed, 5, 1), "");
}

// Graphemes: thumbs-up at unit 0, "/" at 4, 웃 at 5, 음 at 6, "/" at 7, family at 8 to 15, and "/"
// at 16. An offset inside a cluster maps to that cluster, e.g. unit 12 maps to grapheme 5, and
// grapheme 99 clamps to the length of 17.
TEST(TextTest, IndexConversionsAndSearchCountGraphemes) {
    const std::string text = kThumbsUpDark + "/웃음/" + kFamily + "/";
    EXPECT_EQ(Text::utf16OffsetOfGrapheme(text, 1), 4u);
    EXPECT_EQ(Text::utf16OffsetOfGrapheme(text, 5), 8u);
    EXPECT_EQ(Text::utf16OffsetOfGrapheme(text, 99), Text::utf16Length(text));
    EXPECT_EQ(Text::graphemeIndexOfUtf16(text, 2), 0u);
    EXPECT_EQ(Text::graphemeIndexOfUtf16(text, 4), 1u);
    EXPECT_EQ(Text::graphemeIndexOfUtf16(text, 12), 5u);

    // `indexOf` returns a grapheme index and searches from the given grapheme; no match and an
    // empty needle both give -1.
    EXPECT_EQ(Text::indexOf(text, "/"), 1);
    EXPECT_EQ(Text::indexOf(text, "/", 2), 4);
    EXPECT_EQ(Text::indexOf(text, "/", 5), 6);
    EXPECT_EQ(Text::indexOf(text, "/", 7), -1);
    EXPECT_EQ(Text::indexOf(text, "없음"), -1);
    EXPECT_EQ(Text::indexOf(text, ""), -1);
}

// `trimWhitespace` strips spaces, tabs, U+3000 and U+00A0 but keeps line breaks, including CR LF
// and U+2028, so " \n " becomes "\n". `isBlank` holds exactly when the wider trim leaves nothing.
TEST(TextTest, TrimmingAndRemovingBlanks) {
    struct Case {
        std::string text;
        std::string whitespace;
        std::string whitespaceAndNewlines;
    };
    const Case cases[] = {
        {"  안녕 \n", "안녕 \n", "안녕"},
        {"\t\u3000회의실\u00A0", "회의실", "회의실"},  // ideographic and no-break spaces
        {"\r\n줄\u2028", "\r\n줄\u2028", "줄"},
        {" \n ", "\n", ""},
        {"", "", ""},
        {"가 나", "가 나", "가 나"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::trimWhitespace(c.text), c.whitespace);
        EXPECT_EQ(Text::trimWhitespaceAndNewlines(c.text), c.whitespaceAndNewlines);
        EXPECT_EQ(Text::isBlank(c.text), c.whitespaceAndNewlines.empty());
    }
    EXPECT_EQ(Text::removeBlanks(" 김 철 수 "), "김철수");
}

// Matching ignores case, accents and the composed-or-decomposed form, and an empty needle never
// matches. `lowercaseContains` only lowercases, so "ECOLE" does not contain "école".
TEST(TextTest, LocalizedContainmentIgnoresCaseAndDiacritics) {
    struct Case {
        std::string text;
        std::string needle;
        bool contains;
    };
    const Case cases[] = {
        {"Café Latte", "cafe", true},
        {"RESUME", "résumé", true},
        {"개발팀 채팅방", "\u110E\u1162\u1110\u1175\u11BC", true},  // "채팅" decomposed
        {"\u1112\u1161\u11AB\u1100\u1173\u11AF 방", "한글", true},
        {"홍길동", "김", false},
        {"abc", "", false},
        {"", "a", false},
        {"Team " + kThumbsUpDark, kThumbsUpDark, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        EXPECT_EQ(Text::localizedStandardContains(c.text, c.needle, ui::Locale("ko_KR")), c.contains);
    }
    EXPECT_TRUE(Text::lowercaseContains("Hello WORLD", "world"));
    EXPECT_TRUE(Text::lowercaseContains("ÉCOLE", "école"));
    EXPECT_FALSE(Text::lowercaseContains("ECOLE", "école"));
}

// Both sides are composed, then compared by code point with the result reduced to -1, 0 or 1. "a"
// (0x61) sorts after "B" (0x42), Latin sorts before Hangul, and the empty string sorts first.
TEST(TextTest, CompareByCodePointsOfTheComposedForm) {
    struct Case {
        std::string a, b;
        int expected;
    };
    const Case cases[] = {
        {"가", "나", -1}, {"나", "가", 1}, {"\u1100\u1161", "가", 0}, {"a", "B", 1},
        {"Z", "가", -1},  {"", "a", -1},   {"김철수", "김철수", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(Text::compare(c.a, c.b), c.expected);
    }
}

// Empty pieces are kept, so empty text gives one empty piece; an empty separator returns the text
// whole, so the round trip through `join` is checked only for non-empty separators.
TEST(TextTest, SplitAndJoin) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
        {"홍길동||김철수", "||", {"홍길동", "김철수"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::split(c.text, c.separator), c.parts);
        if (!c.separator.empty()) {
            EXPECT_EQ(Text::join(c.parts, c.separator), c.text);
        }
    }
}

// The whole string must be the number. There is an optional single sign and no surrounding spaces,
// and a value past the int64 range gives nullopt, while int64's minimum is accepted. Decimals
// allow an exponent but reject a comma, inf, nan, overflow and a lone ".".
TEST(TextTest, StrictNumberParsing) {
    EXPECT_EQ(Text::parseInteger("42"), 42);
    EXPECT_EQ(Text::parseInteger("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Text::parseInteger("+7"), 7);
    for (const char* bad : {"", " 42", "42 ", "4x", "++1", "9223372036854775808", "1.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Text::parseInteger(bad), std::nullopt);
    }
    EXPECT_EQ(Text::parseDecimal("3.25"), 3.25);
    EXPECT_EQ(Text::parseDecimal("-0.5e2"), -50.0);
    for (const char* bad : {"", "3,25", "inf", "nan", "1e999", ".", "1.2.3"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Text::parseDecimal(bad), std::nullopt);
    }
}

// Leading spaces are skipped and the longest numeric prefix is read, giving 0 when there is none.
// `intValue` stops at "." or "e", so " 1e3x" gives 1 where `doubleValue` gives 1000, and
// out-of-range values clamp to the int32 or int64 bounds.
TEST(TextTest, LenientNumberParsing) {
    struct Case {
        const char* text;
        std::int32_t intValue;
        double doubleValue;
    };
    const Case cases[] = {
        {"  42abc", 42, 42},
        {"-7", -7, -7},
        {"abc", 0, 0},
        {"", 0, 0},
        {"3.9", 3, 3.9},
        {"+12", 12, 12},
        {" 1e3x", 1, 1000},
        {"99999999999", std::numeric_limits<std::int32_t>::max(), 99999999999.0},
        {"-99999999999", std::numeric_limits<std::int32_t>::min(), -99999999999.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::intValue(c.text), c.intValue);
        EXPECT_EQ(Text::doubleValue(c.text), c.doubleValue);
    }
    EXPECT_EQ(Text::longLongValue("99999999999"), 99999999999);
    EXPECT_EQ(Text::longLongValue("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
    // An underflowing exponent reads as 0.0 rather than failing.
    EXPECT_EQ(Text::doubleValue("1e-400"), 0.0);
}

}  // namespace
