#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts are stored as UTF-8; positions in them are counted in UTF-16 units, as the phone platform
// counts them, so a range taken from a string there means the same characters here.

namespace ui {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Invalid sequences become U+FFFD, one per offending byte.
std::string validUtf8(std::string_view text);
// The length of a valid UTF-8 text in UTF-16 units.
std::size_t utf16Length(std::string_view utf8);
// The byte offset where the UTF-16 offset falls. An offset past the end gives the text's size; one
// inside a surrogate pair gives the start of that character.
std::size_t utf8OffsetFromUtf16(std::string_view utf8, std::size_t utf16Offset);
// The UTF-16 offset of a byte offset; one inside a character gives that character's start.
std::size_t utf16OffsetFromUtf8(std::string_view utf8, std::size_t byteOffset);

}  // namespace ui
