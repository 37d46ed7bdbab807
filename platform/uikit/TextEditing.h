#pragma once

#include <string>
#include <string_view>

#include "platform/render/TextIndex.h"

namespace ui {

// The editing rules text fields and text views share. Ranges count UTF-16 units.
struct TextEditing {
    // The range cut to the text.
    static TextRange clamp(std::string_view text, TextRange range);
    static std::string replacing(std::string_view text, TextRange range, std::string_view replacement);
    // What Backspace removes: the selection, else the whole character (grapheme) before the caret;
    // empty at the start.
    static TextRange backspaceRange(std::string_view text, TextRange selection);
    // Secure entry shows one dot per character.
    static std::string dots(std::string_view text);
};

}  // namespace ui
