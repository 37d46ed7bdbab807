#pragma once

#include <vector>

#include "ui/views/PinterestStyleViewLayout.h"

// The picker's waterfall where every item is the same square: the columns fill row by row, so an
// item's place follows from its index. Only the items on screen are placed, which keeps an album
// of any size as quick to open and scroll as a small one.
class PhotoGridLayout : public PinterestStyleViewLayout {
  public:
    void prepareLayout() override;
    ui::Size collectionViewContentSize() const override;
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        const ui::Rect& rect) const override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const ui::IndexPath& indexPath) const override;

  private:
    struct Section {
        double top = 0;
        long items = 0;
    };
    std::shared_ptr<ui::CollectionViewLayoutAttributes> attributesFor(long section, long item) const;
    long rowsOf(const Section& section) const;

    std::vector<Section> sections_;
    int columns_ = 1;
    double columnWidth_ = 0;
    double rowHeight_ = 0;
    double bottom_ = 0;
};
