#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/AttributedString.h"

// Attributes added to ranges of a shown text in one pass, however many ranges there are (a text
// can hold thousands of links or search matches).
struct TextMarks {
    struct Mark {
        // Byte offsets into the text, on character boundaries.
        std::size_t begin = 0;
        std::size_t end = 0;
        ui::TextAttributes attributes;
    };
    // The text with each mark's attributes merged over its range; the marks are in order and do not
    // overlap.
    static ui::AttributedString applied(const ui::AttributedString& text, const std::vector<Mark>& marks);
};
