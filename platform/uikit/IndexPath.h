#pragma once

#include <compare>

namespace ui {

// A row of a table or an item of a collection: its section and its place in that section.
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return {section, row}; }
    static IndexPath forItem(long item, long section) { return {section, item}; }
    // Collections call the row an item.
    long item() const { return row; }

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace ui
