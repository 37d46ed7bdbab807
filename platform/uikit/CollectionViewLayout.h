#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/CollectionViewLayoutAttributes.h"

namespace ui {

class CollectionView;

// Places the elements of a collection view. The collection view calls prepareLayout before it asks
// anything else, again after each invalidation (a reload, an update, invalidateLayout, a change of
// its size, or a scroll for which shouldInvalidateLayoutForBoundsChange answers true).
class CollectionViewLayout {
  public:
    virtual ~CollectionViewLayout() = default;

    // The collection view the layout is set on; none before (it does not own the view).
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    // Every element whose frame meets the rectangle (the collection view skips the others).
    virtual std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        const Rect& rect) const {
        return {};
    }
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const {
        return nullptr;
    }
    virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const {
        return nullptr;
    }
    // Asked when the collection view's bounds move (scrolling); a change of size always invalidates.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const { return false; }

    // A new prepareLayout before the next answer.
    void invalidateLayout();

  private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
