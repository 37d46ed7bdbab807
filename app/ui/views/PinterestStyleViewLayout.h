#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewLayout.h"

// Gives the size of each item; only its height-to-width ratio counts.
class PinterestStyleViewLayoutDelegate {
  public:
    virtual ~PinterestStyleViewLayoutDelegate() = default;
    virtual ui::Size sizeForItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) = 0;
};

// A waterfall: items of a section go to equal columns in turn (item n to column n modulo the count),
// each below the item above it, at the column's width and their own ratio. Each section starts
// below the lowest column of everything before it; the header and footer sections span the width.
class PinterestStyleViewLayout : public ui::CollectionViewLayout {
  public:
    PinterestStyleViewLayout();

    void prepareLayout() override;
    ui::Size collectionViewContentSize() const override;
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        const ui::Rect& rect) const override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const ui::IndexPath& indexPath) const override;
    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) const override;

    int portraitColumnCount = 2;
    int landscapeColumnCount = 3;
    int unionSize = 20;
    std::weak_ptr<PinterestStyleViewLayoutDelegate> delegate;
    std::optional<std::vector<std::vector<float>>> columnHeights;
    std::optional<std::vector<std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>>>>
        sectionItemAttributes;
    std::optional<std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>>> allItemAttributes;
    std::optional<std::vector<ui::Rect>> unionRects;
    std::optional<int> headerSection = -1;
    std::optional<int> footerSection = -1;
    // The screen's pixels per point: frames are rounded down to whole pixels.
    double screenScale = 2;
};
