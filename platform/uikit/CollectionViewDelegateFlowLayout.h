/*
 * Lets a collection view's delegate give a flow layout its sizes per item and per section. Every
 * answer defaults to none, and the layout then uses its own property. The layout asks these only
 * when the collection view's delegate casts to this type.
 */
#pragma once

#include <optional>

#include "platform/uikit/CollectionViewDelegate.h"

namespace ui {

class CollectionViewFlowLayout;

// Per-item and per-section sizes for a flow layout; none keeps the layout's own setting.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
  public:
    // Asked once for each item, in order, only when sizeForItemsInSection answers none. If every
    // answer is the same size, the layout keeps it once. One differing answer makes it store every
    // item's size and its lines.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView,
                                                       CollectionViewFlowLayout& layout,
                                                       const IndexPath& indexPath) {
        return std::nullopt;
    }
    // One size for every item of the section: the layout then asks no item's size and places the
    // items arithmetically, whatever their number.
    virtual std::optional<Size> sizeForItemsInSection(CollectionView& collectionView,
                                                      CollectionViewFlowLayout& layout, long section) {
        return std::nullopt;
    }
    // Along the scroll direction the inset adds space before and after the section's lines. Across
    // it, the inset narrows the width the lines may fill.
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView,
                                                             CollectionViewFlowLayout& layout, long section) {
        return std::nullopt;
    }
    // The spacing between consecutive lines of the section.
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                      CollectionViewFlowLayout& layout,
                                                                      long section) {
        return std::nullopt;
    }
    // The smallest gap between items in one line. A full line may widen it to reach both edges.
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                           CollectionViewFlowLayout& layout,
                                                                           long section) {
        return std::nullopt;
    }
    // Only the extent along the scroll direction counts. Zero or less gives the section no header
    // and takes no space.
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                CollectionViewFlowLayout& layout,
                                                                long section) {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView& collectionView,
                                                                CollectionViewFlowLayout& layout,
                                                                long section) {
        return std::nullopt;
    }
};

}  // namespace ui
