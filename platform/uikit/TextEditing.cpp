/*
 * Pure functions over UTF-8 text that take and return positions in UTF-16 units, converting to
 * byte offsets only where strings are cut. Grapheme and word segmentation come from Text, so caret
 * moves, deletes and word selections follow whole characters.
 */
#include "platform/uikit/TextEditing.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace ui {

TextRange TextEditing::clamp(std::string_view text, TextRange range) {
    std::size_t length = utf16Length(text);
    std::size_t location = std::min(range.location, length);
    // Example: for text of length 5, range {3, 10} becomes {3, 2} and range {9, 4} becomes {5, 0}.
    return {location, std::min(range.length, length - location)};
}

std::string TextEditing::replacing(std::string_view text, TextRange range, std::string_view replacement) {
    TextRange r = clamp(text, range);
    // The clamped UTF-16 ends become UTF-8 byte offsets for substr.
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
    // When the grapheme found begins at or after the caret, the caret is on a boundary, so the
    // grapheme before it is removed. Index 0 is never reached here because location 0 returned
    // above.
    if (start >= caret) {
        start = Text::utf16OffsetOfGrapheme(text, index - 1);
    }
    return {start, caret - start};
}

std::string TextEditing::dots(std::string_view text) {
    std::string result;
    for (std::size_t i = Text::graphemeCount(text); i > 0; --i) {
        // Counts graphemes, so a character made of several code points still shows as one dot.
        result += "\u25CF";
    }
    return result;
}

std::size_t TextEditing::previousCaretStop(std::string_view text, std::size_t position) {
    auto stops = Text::graphemeBoundariesUtf16(text);
    // lower_bound finds the first boundary not before the position, so the one before it is
    // strictly smaller. At or before the first boundary the result is 0.
    auto after = std::lower_bound(stops.begin(), stops.end(), position);
    return after == stops.begin() ? 0 : *std::prev(after);
}

std::size_t TextEditing::nextCaretStop(std::string_view text, std::size_t position) {
    auto stops = Text::graphemeBoundariesUtf16(text);
    // upper_bound finds the first boundary strictly after the position. Past every boundary the
    // last one is returned.
    auto after = std::upper_bound(stops.begin(), stops.end(), position);
    return after == stops.end() ? stops.back() : *after;
}

std::size_t TextEditing::previousWordStart(std::string_view text, std::size_t position) {
    auto segments = Text::wordSegments(text);
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        // Scans from the end, so the first match is the nearest word starting before the caret. A
        // caret inside a word goes to that word's start.
        if (it->isWord && it->location < position) {
            return it->location;
        }
    }
    return 0;
}

std::size_t TextEditing::nextWordEnd(std::string_view text, std::size_t position) {
    for (const auto& segment : Text::wordSegments(text)) {
        // Takes the first word ending after the position: from inside a word, its own end; from a
        // space, the end of the next word.
        if (segment.isWord && segment.location + segment.length > position) {
            return segment.location + segment.length;
        }
    }
    return utf16Length(text);
}

TextRange TextEditing::wordRangeAt(std::string_view text, std::size_t position) {
    auto segments = Text::wordSegments(text);
    if (segments.empty()) {
        return {};
    }
    for (const auto& segment : segments) {
        // Segments are in order, so the first one ending after the position contains it, whether
        // it is a word or a run of other characters.
        if (position < segment.location + segment.length) {
            return {segment.location, segment.length};
        }
    }
    // Past the last character: the last segment.
    return {segments.back().location, segments.back().length};
}

}  // namespace ui
