#pragma once

#include "platform/render/Canvas.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/TextIndex.h"
#include "platform/render/TextStyle.h"

namespace ui {

class TextLayout;

// How text inputs show the caret, the selection and an input method's composition.
struct TextInputLook {
    static constexpr double caretWidth = 2;
    static Color caretColor() { return Color::fromRGB255(0, 122, 255); }
    static Color selectionColor() { return Color::fromRGB255(179, 215, 255); }
    // The composition is underlined.
    static TextAttributes markedTextAttributes();

    // The selection behind the text laid out at `origin`.
    static void drawSelection(Canvas& canvas, const TextLayout& layout, TextRange range, Point origin);
    // The caret at a (zero-wide) caret rectangle; nothing while carets are hidden.
    static void drawCaret(Canvas& canvas, const Rect& caret);
    // As on a desktop, the caret shows only while the window has the keyboard; shown by default.
    static void setCaretsShown(bool shown);
    static bool caretsShown();
};

}  // namespace ui
