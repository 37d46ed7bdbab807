/*
 * Walks UTF-8 text one character at a time, to repair it and to convert between byte offsets and
 * UTF-16 unit offsets. Every function decodes through decodeAt, which turns each bad byte into a
 * one-byte U+FFFD. As a result, each bad byte counts as one UTF-16 unit.
 */
#include "platform/render/TextIndex.h"

#include <cstdint>

namespace ui {

namespace {

struct Decoded {
    char32_t codePoint;
    std::size_t bytes;
};

// Decodes one character; any malformed, overlong or surrogate sequence decodes as U+FFFD of one byte.
Decoded decodeAt(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        return {b0, 1};
    }
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    // A sequence cut off by the end of the text fails on its lead byte alone, and the bytes after
    // it are then tried one by one.
    if (i + n > s.size()) {
        return {0xFFFD, 1};
    }
    for (std::size_t k = 1; k < n; ++k) {
        std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms fail the minimum check: C0 80 decodes to 0, which is below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {0xFFFD, 1};
    }
    return {cp, n};
}

std::size_t utf16Units(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Decoded d = decodeAt(text, i);
        // A genuine encoded U+FFFD decodes with three bytes, so only a failed single byte gets the
        // three-byte replacement.
        if (d.codePoint == 0xFFFD && d.bytes == 1 && static_cast<std::uint8_t>(text[i]) >= 0x80) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.substr(i, d.bytes));
        }
        i += d.bytes;
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        Decoded d = decodeAt(utf8, i);
        units += utf16Units(d.codePoint);
        i += d.bytes;
    }
    return units;
}

std::size_t utf8OffsetFromUtf16(std::string_view utf8, std::size_t utf16Offset) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        Decoded d = decodeAt(utf8, i);
        // Stops before any character that would pass the offset, so an offset inside a surrogate
        // pair rounds down: for "a", U+1F600, "b", UTF-16 offset 2 gives byte 1.
        if (units + utf16Units(d.codePoint) > utf16Offset) {
            break;
        }
        units += utf16Units(d.codePoint);
        i += d.bytes;
    }
    return i;
}

std::size_t utf16OffsetFromUtf8(std::string_view utf8, std::size_t byteOffset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        Decoded d = decodeAt(utf8, i);
        // A byte offset inside a character rounds down, so byte 1 of the two-byte "é" gives 0.
        if (i + d.bytes > byteOffset) {
            break;
        }
        units += utf16Units(d.codePoint);
        i += d.bytes;
    }
    return units;
}

}  // namespace ui
