#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Base64 of bytes (held in std::string), on OpenSSL.
struct Base64 {
    enum class Lines { Single, Length76 };

    // `Lines::Length76` breaks the text into lines of 76 characters joined by CR LF.
    static std::string encode(std::string_view bytes, Lines lines = Lines::Single);
    // None for malformed input. With `ignoreUnknownCharacters` every character outside the
    // alphabet (line ends, spaces, anything else) is skipped first; without it any makes the
    // text malformed. Missing padding is accepted.
    static std::optional<std::string> decode(std::string_view text, bool ignoreUnknownCharacters = false);
};

}  // namespace ui
