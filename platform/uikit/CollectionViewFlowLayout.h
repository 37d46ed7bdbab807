#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { vertical, horizontal };

// Items in lines across the scroll direction: a line takes items while they fit with the minimum
// spacing between them; full lines spread their items to both edges, a line of one item centres it,
// and the last line of a section keeps the minimum spacing. Items are centred across their line.
// Each section: header, inset, lines with the line spacing between them, inset, footer. The
// delegate (CollectionViewDelegateFlowLayout) may answer sizes per item and section.
class CollectionViewFlowLayout : public CollectionViewLayout {
  public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return itemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    const EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& inset);
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection direction);
    // Only the extent along the scroll direction counts; the other spans the collection view.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size);

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        const Rect& rect) const override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const override;
    // A change of the extent across the scroll direction.
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

  private:
    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double itemSpacing_ = 10;
    EdgeInsets sectionInset_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::vertical;
    Size headerSize_;
    Size footerSize_;

    Size contentSize_;
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> all_;
    std::vector<std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>> items_;
    std::map<std::pair<std::string, long>, std::shared_ptr<CollectionViewLayoutAttributes>> supplements_;
};

}  // namespace ui
