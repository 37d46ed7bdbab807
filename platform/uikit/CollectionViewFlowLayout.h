#pragma once

#include <memory>
#include <optional>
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
//
// Frames are not kept per item: a section of items of one size is placed arithmetically (line =
// index / items per line), others keep their sizes and lines, and a query builds the attributes of
// the lines it meets only, so a large grid costs its visible items, not all of them.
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

    // One line of items of different sizes.
    struct Line {
        long begin = 0;
        long end = 0;
        double main = 0;    // start along the scroll direction
        double extent = 0;  // the tallest item's extent along it
        double cross = 0;   // the first item's start across it
        double gap = 0;     // between items
    };
    struct Section {
        std::optional<Rect> header;
        std::optional<Rect> footer;
        long count = 0;
        double start = 0;  // the first line's start along the scroll direction
        double lineSpacing = 0;
        double itemSpacing = 0;
        double crossStart = 0;
        double available = 0;
        // Items of one size: `perLine` of them in every line.
        bool uniform = true;
        Size item;
        long perLine = 1;
        // Otherwise every item's size and the lines; `ordered` when the lines' spans only go forward.
        std::vector<Size> sizes;
        std::vector<Line> lines;
        bool ordered = true;
    };
    bool vertical() const { return direction_ == CollectionViewScrollDirection::vertical; }
    Rect rectAlong(double main, double cross, double mainSize, double crossSize) const;
    double mainOf(Size s) const { return vertical() ? s.height : s.width; }
    double crossOf(Size s) const { return vertical() ? s.width : s.height; }
    long lineCount(const Section& section) const;
    // Line `line` of a section in the form of a line of sized items.
    Line lineAt(const Section& section, long line) const;
    Rect itemFrame(const Section& section, const Line& line, long item) const;
    void addLine(const Section& section, long line, const Rect& rect, long s,
                 std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>& found) const;

    Size contentSize_;
    std::vector<Section> sections_;
};

}  // namespace ui
