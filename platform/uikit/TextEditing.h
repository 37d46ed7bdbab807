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

    // Caret stops: whole characters (graphemes), never inside one.
    static std::size_t previousCaretStop(std::string_view text, std::size_t position);
    static std::size_t nextCaretStop(std::string_view text, std::size_t position);
    // Word moves as desktops make them: back to the start of the word before the caret, on to the
    // end of the word after it; spaces and punctuation between are passed over.
    static std::size_t previousWordStart(std::string_view text, std::size_t position);
    static std::size_t nextWordEnd(std::string_view text, std::size_t position);
    // What a double-click on the character at the position selects: its word, or the run of
    // spaces or punctuation it belongs to.
    static TextRange wordRangeAt(std::string_view text, std::size_t position);
};

}  // namespace ui
