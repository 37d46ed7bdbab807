#include "platform/uikit/TextEditing.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace ui {

TextRange TextEditing::clamp(std::string_view text, TextRange range) {
    std::size_t length = utf16Length(text);
    std::size_t location = std::min(range.location, length);
    return {location, std::min(range.length, length - location)};
}

std::string TextEditing::replacing(std::string_view text, TextRange range, std::string_view replacement) {
    TextRange r = clamp(text, range);
    std::size_t start = utf8OffsetFromUtf16(text, r.location);
    std::size_t end = utf8OffsetFromUtf16(text, r.end());
    std::string result(text.substr(0, start));
    result += replacement;
    result += text.substr(end);
    return result;
}

TextRange TextEditing::backspaceRange(std::string_view text, TextRange selection) {
    TextRange r = clamp(text, selection);
    if (r.length > 0 || r.location == 0) {
        return r;
    }
    std::size_t caret = r.location;
    std::size_t index = Text::graphemeIndexOfUtf16(text, caret);
    std::size_t start = Text::utf16OffsetOfGrapheme(text, index);
    if (start >= caret) {
        start = Text::utf16OffsetOfGrapheme(text, index - 1);
    }
    return {start, caret - start};
}

std::string TextEditing::dots(std::string_view text) {
    std::string result;
    for (std::size_t i = Text::graphemeCount(text); i > 0; --i) {
        result += "\u25CF";
    }
    return result;
}

}  // namespace ui
