/*
 * Default line answers for one-line text: a single line spanning the whole UTF-16 length, and its
 * ends above and below.
 */
#include "platform/uikit/EditableText.h"

namespace ui {

TextRange EditableText::editedLineRangeAt(std::size_t) const {
    return {0, utf16Length(editedText())};
}

std::size_t EditableText::editedPositionOnAdjacentLine(std::size_t, bool up) const {
    return up ? 0 : utf16Length(editedText());
}

}  // namespace ui
