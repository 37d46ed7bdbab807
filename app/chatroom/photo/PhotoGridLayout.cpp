/*
 * Places equal cells in rows across a fixed number of columns, one block of rows per section.
 * prepareLayout measures each section's rows and top once per layout pass. The queries then
 * compute any cell's frame straight from its index, so only rows touching the asked rectangle are
 * visited.
 */
#include "chatroom/photo/PhotoGridLayout.h"

#include <algorithm>
#include <cmath>

void PhotoGridLayout::prepareLayout() {
    ui::CollectionViewLayout::prepareLayout();
    sections_.clear();
    bottom_ = 0;
    auto* view = collectionView();
    if (!view)
        return;
    columns_ = std::max(portraitColumnCount, 1);
    // Floored to whole device pixels: width 320 in 3 columns at scale 2 gives 213.33 pixels, so
    // 106.5 points.
    columnWidth_ = std::floor(view->frame().size.width / columns_ * screenScale) / screenScale;
    // Every item has the first one's shape.
    rowHeight_ = 0;
    const long count = view->numberOfSections();
    for (long s = 0; s < count; ++s) {
        const long items = view->numberOfItemsInSection(s);
        // The first item of the first non-empty section sets the height, scaled from its size's
        // ratio; a square item gives rows as tall as the columns are wide.
        if (items > 0 && rowHeight_ == 0)
            if (auto owner = delegate.lock()) {
                const ui::Size size = owner->sizeForItem(*view, ui::IndexPath::forItem(0, s));
                if (size.width > 0)
                    rowHeight_ =
                        std::floor(columnWidth_ * size.height / size.width * screenScale) / screenScale;
            }
        sections_.push_back({bottom_, items});
        // Each section starts where the last ended; 7 items in 3 columns make 3 rows.
        bottom_ += static_cast<double>(rowsOf(sections_.back())) * rowHeight_;
    }
}

long PhotoGridLayout::rowsOf(const Section& section) const {
    // Rounds up, so a partly filled last row still counts.
    return (section.items + columns_ - 1) / columns_;
}

ui::Size PhotoGridLayout::collectionViewContentSize() const {
    auto* view = collectionView();
    return view ? ui::Size{view->bounds().size.width, bottom_} : ui::Size{};
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> PhotoGridLayout::attributesFor(long section,
                                                                                   long item) const {
    const auto& at = sections_[static_cast<std::size_t>(section)];
    // Column from the remainder, row from the quotient: item 7 of 3 columns lands in column 1, row
    // 2.
    auto attributes = ui::CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
        ui::IndexPath::forItem(item, section));
    // Single-precision numbers, as the waterfall keeps them.
    attributes->frame = {static_cast<float>(columnWidth_ * static_cast<double>(item % columns_)),
                         static_cast<float>(at.top + static_cast<double>(item / columns_) * rowHeight_),
                         static_cast<float>(columnWidth_), static_cast<float>(rowHeight_)};
    return attributes;
}

std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>>
PhotoGridLayout::layoutAttributesForElementsInRect(const ui::Rect& rect) const {
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> found;
    // Until an item height is known, nothing is placed.
    if (!(rowHeight_ > 0))
        return found;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& section = sections_[s];
        const long rows = rowsOf(section);
        // Only the rows the rectangle spans are visited: with rows 125 high, section top 0 and a
        // rect from 300 to 700, rows 2 to 5 are visited. A section wholly above or below the rect
        // gives first past last and is skipped.
        const long first =
            std::max(0L, static_cast<long>(std::floor((rect.minY() - section.top) / rowHeight_)));
        const long last =
            std::min(rows - 1, static_cast<long>(std::floor((rect.maxY() - section.top) / rowHeight_)));
        for (long row = first; row <= last; ++row)
            for (long item = row * columns_; item < std::min(section.items, (row + 1) * columns_); ++item)
                if (auto attributes = attributesFor(static_cast<long>(s), item);
                    attributes->frame.intersects(rect))
                    found.push_back(std::move(attributes));
    }
    return found;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> PhotoGridLayout::layoutAttributesForItemAtIndexPath(
    const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(sections_.size()) ||
        indexPath.item() < 0 ||
        indexPath.item() >= sections_[static_cast<std::size_t>(indexPath.section)].items || !(rowHeight_ > 0))
        return nullptr;
    return attributesFor(indexPath.section, indexPath.item());
}
