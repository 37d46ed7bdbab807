/*
 * Draws the caret and the selection for every text input and supplies the underline used for an
 * input method's composition. One file-wide flag, read on each draw, hides or shows all carets at
 * once.
 */
#include "platform/uikit/TextInputLook.h"

#include "platform/render/TextLayout.h"

namespace ui {

namespace {

bool shownCarets = true;

}  // namespace

TextAttributes TextInputLook::markedTextAttributes() {
    TextAttributes attributes;
    attributes.underlineStyle = UnderlineStyle::single;
    return attributes;
}

void TextInputLook::drawSelection(Canvas& canvas, const TextLayout& layout, TextRange range, Point origin) {
    if (range.length == 0) {
        return;
    }
    canvas.setFillColor(selectionColor());
    for (const Rect& r : layout.selectionRects(range)) {
        canvas.fillRect(r.offset(origin.x, origin.y));
    }
}

void TextInputLook::setCaretsShown(bool shown) {
    shownCarets = shown;
}

bool TextInputLook::caretsShown() {
    return shownCarets;
}

void TextInputLook::drawCaret(Canvas& canvas, const Rect& caret) {
    if (!shownCarets) {
        return;
    }
    canvas.setFillColor(caretColor());
    // Centred on the caret's x: for x 10 and width 2 the bar spans 9 to 11, at the caret's full
    // height.
    canvas.fillRect({caret.x() - caretWidth / 2, caret.y(), caretWidth, caret.height()});
}

}  // namespace ui
