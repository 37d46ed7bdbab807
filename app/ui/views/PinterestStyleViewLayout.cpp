/*
 * Computes a waterfall layout once in prepareLayout and answers later queries from its caches.
 * prepareLayout walks the sections in order, keeping a bottom per column, and records each item's
 * frame both per section and in one flat list; unionRects then merges those frames in runs of
 * unionSize to give a quick reject for rect queries. The content height is read from the last
 * section's first column bottom, and only a width change asks for a new pass.
 */
#include "ui/views/PinterestStyleViewLayout.h"

#include <algorithm>
#include <cmath>

PinterestStyleViewLayout::PinterestStyleViewLayout()
    : columnHeights(std::in_place),
      sectionItemAttributes(std::in_place),
      allItemAttributes(std::in_place),
      unionRects(std::in_place) {}

void PinterestStyleViewLayout::prepareLayout() {
    ui::CollectionViewLayout::prepareLayout();
    auto* view = collectionView();
    if (!view) {
        return;
    }
    const long sections = view->numberOfSections();
    if (sections == 0) {
        return;
    }
    // At least one column, so the modulo and division below never go by zero.
    const int columns = std::max(portraitColumnCount, 1);
    // Every cache is rebuilt from scratch, so frames from an earlier pass never mix with new ones.
    unionRects.emplace();
    columnHeights.emplace();
    allItemAttributes.emplace();
    sectionItemAttributes.emplace();
    auto isWide = [this](long section) {
        return section == headerSection.value_or(-1) || section == footerSection.value_or(-1);
    };
    for (long section = 0; section < sections; ++section) {
        columnHeights->emplace_back(isWide(section) ? 1 : static_cast<std::size_t>(columns), 0.0f);
    }
    auto delegateObject = delegate.lock();
    // The lowest bottom reached so far: with section 0 ending its columns at 300 and 420, every
    // column of section 1 starts at 420.
    float top = 0;
    for (long section = 0; section < sections; ++section) {
        const double width = view->frame().size.width;
        const double scale = screenScale;
        auto& heights = (*columnHeights)[static_cast<std::size_t>(section)];
        heights.resize(static_cast<std::size_t>(columns));
        std::fill(heights.begin(), heights.end(), top);
        // Rounded down to whole pixels: a width of 375 with 2 columns at scale 2 gives floor(375)
        // / 2 = 187.5.
        const double columnWidth = isWide(section) ? width : std::floor(width / columns * scale) / scale;
        std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> attributes;
        const long items = view->numberOfItemsInSection(section);
        for (long item = 0; item < items; ++item) {
            // Items fill columns in turn, not the shortest column first.
            const auto column = static_cast<std::size_t>(item % columns);
            const double y = heights[column];
            const auto indexPath = ui::IndexPath::forItem(item, section);
            const ui::Size size = delegateObject ? delegateObject->sizeForItem(*view, indexPath) : ui::Size{};
            // Without a delegate the size is zero, so the item gets no attributes; a zero or NaN
            // width is skipped too.
            if (!(size.width > 0)) {
                continue;
            }
            std::shared_ptr<ui::CollectionViewLayoutAttributes> attribute;
            if (section == headerSection.value_or(-1)) {
                attribute = ui::CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
                    ui::CollectionView::elementKindSectionHeader, indexPath);
            } else if (section == footerSection.value_or(-1)) {
                attribute = ui::CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
                    ui::CollectionView::elementKindSectionFooter, indexPath);
            } else {
                attribute =
                    ui::CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(indexPath);
            }
            // Keeps the item's ratio, floored to pixels: column 187.5 and size 7×10 give 267.86,
            // times 2 is 535.7, floored to 535, so 267.5.
            const double height = std::floor(columnWidth * size.height / size.width * scale) / scale;
            // Stored as the single-precision numbers the column bottoms are.
            attribute->frame = {static_cast<float>(columnWidth * static_cast<double>(column)),
                                static_cast<float>(y), static_cast<float>(columnWidth),
                                static_cast<float>(height)};
            attributes.push_back(attribute);
            allItemAttributes->push_back(attribute);
            heights[column] = static_cast<float>(attribute->frame.maxY());
            top = std::max(top, heights[column]);
        }
        sectionItemAttributes->push_back(std::move(attributes));
    }
    const auto count = allItemAttributes->size();
    // Each union rect covers up to step consecutive items: 45 items with step 20 give rects over
    // items 0–19, 20–39 and 40–44.
    const auto step = static_cast<std::size_t>(std::max(unionSize, 1));
    for (std::size_t k = 0; k < count; k += step) {
        ui::Rect united = (*allItemAttributes)[k]->frame;
        for (std::size_t i = k + 1; i < std::min(k + step, count); ++i) {
            united = united.unionWith((*allItemAttributes)[i]->frame);
        }
        unionRects->push_back(united);
    }
}

ui::Size PinterestStyleViewLayout::collectionViewContentSize() const {
    auto* view = collectionView();
    // Zero size before the first pass or with no sections.
    if (!view || view->numberOfSections() == 0 || !columnHeights || columnHeights->empty()) {
        return {};
    }
    const auto& last = columnHeights->back();
    return {view->bounds().size.width, last.empty() ? 0.0 : static_cast<double>(last.front())};
}

std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>>
PinterestStyleViewLayout::layoutAttributesForElementsInRect(const ui::Rect& rect) const {
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> found;
    if (!unionRects || !allItemAttributes) {
        return found;
    }
    // If no group touches the rect, no item is scanned; otherwise every item is tested, not only
    // those in the hit groups.
    if (std::none_of(unionRects->begin(), unionRects->end(),
                     [&](const ui::Rect& united) { return united.intersects(rect); })) {
        return found;
    }
    for (const auto& attribute : *allItemAttributes) {
        if (attribute->frame.intersects(rect)) {
            found.push_back(attribute);
        }
    }
    return found;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes>
PinterestStyleViewLayout::layoutAttributesForItemAtIndexPath(const ui::IndexPath& indexPath) const {
    // A section or item out of range gives null rather than failing.
    if (!sectionItemAttributes || indexPath.section < 0 ||
        indexPath.section >= static_cast<long>(sectionItemAttributes->size())) {
        return nullptr;
    }
    const auto& section = (*sectionItemAttributes)[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<long>(section.size())) {
        return nullptr;
    }
    return section[static_cast<std::size_t>(indexPath.item())];
}

bool PinterestStyleViewLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) const {
    auto* view = collectionView();
    // Scrolling moves only the origin, so frames are recomputed just when the width changes.
    return view && newBounds.size.width != view->bounds().size.width;
}
