/*
 * Converts text to its initial-consonant form. The input is first composed to NFC, then read one
 * code point at a time with ICU's UTF-8 macros. A precomposed syllable or a leading conjoining
 * consonant is replaced by the matching letter from initials. Anything else is copied through as
 * its original bytes.
 */
#include "frameworks/quenbylib/ChosungUtil.h"

#include <unicode/utf8.h>

#include <array>

#include "platform/foundation/Text.h"

namespace {

// The 19 initial consonants in the order of the syllable block, as compatibility letters.
constexpr std::array<char32_t, 19> initials = {
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E,
};

constexpr char32_t firstSyllable = 0xAC00;
constexpr char32_t lastSyllable = 0xD7A3;
// 21 vowels times 28 finals: each initial consonant owns a run of 588 consecutive syllables.
constexpr char32_t syllablesPerInitial = 21 * 28;
constexpr char32_t firstLeadingJamo = 0x1100;  // the same 19 consonants as conjoining letters

void appendUtf8(std::string& out, char32_t c) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    // A value that cannot be encoded sets error and is dropped rather than appended half-written.
    U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
    if (!error)
        out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::string ChosungUtil::stringChosungPlusA(const std::string& text) const {
    // Decomposed syllables (as some keyboards and file systems give them) compose first.
    const std::string composed = ui::Text::normalizeNFC(text);
    std::string out;
    out.reserve(composed.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(composed.data());
    const auto length = static_cast<int32_t>(composed.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= static_cast<UChar32>(firstSyllable) && c <= static_cast<UChar32>(lastSyllable)) {
            // Example: 홍 is U+D64D, and (0xD64D − 0xAC00) / 588 = 10829 / 588 = 18, so
            // initials[18] gives ㅎ.
            appendUtf8(out, initials[static_cast<std::size_t>((static_cast<char32_t>(c) - firstSyllable) /
                                                              syllablesPerInitial)]);
        } else if (c >= static_cast<UChar32>(firstLeadingJamo) &&
                   c < static_cast<UChar32>(firstLeadingJamo + initials.size())) {
            appendUtf8(out, initials[static_cast<std::size_t>(c - static_cast<UChar32>(firstLeadingJamo))]);
        } else {
            // Ill-formed UTF-8 yields a negative c and lands here, so its bytes from start to i
            // are copied unchanged.
            out.append(composed, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        }
    }
    return out;
}
