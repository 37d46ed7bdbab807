#pragma once

// Internal to render: the one Pango context every measurement and drawing goes through.

#include <pango/pango.h>

#include "platform/render/Font.h"

namespace ui::detail {

// Fixed for determinism: 72 dpi (1 pt = 1 px at scale 1), no hinting, unrounded glyph positions.
// Lays text out in the device's language (Locale::current()), followed when it changes.
PangoContext* textContext();

// Caller frees with pango_font_description_free.
PangoFontDescription* newFontDescription(const Font& font);

struct FontMetrics {
    double ascender;
    double descender;
    double lineHeight;
};
FontMetrics fontMetrics(const Font& font);

inline double fromPango(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}
int toPango(double points);

}  // namespace ui::detail
