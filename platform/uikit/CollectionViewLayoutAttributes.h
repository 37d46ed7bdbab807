#pragma once

#include <memory>
#include <string>

#include "platform/render/Geometry.h"
#include "platform/uikit/IndexPath.h"

namespace ui {

enum class CollectionElementCategory { cell, supplementaryView };

// Where a layout puts one element of a collection view: a cell or a supplementary view (a section
// header or footer, or a kind of the layout's own).
class CollectionViewLayoutAttributes {
  public:
    static std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(
        const IndexPath& indexPath) {
        auto a = std::make_shared<CollectionViewLayoutAttributes>();
        a->indexPath = indexPath;
        return a;
    }
    static std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) {
        auto a = std::make_shared<CollectionViewLayoutAttributes>();
        a->indexPath = indexPath;
        a->representedElementCategory = CollectionElementCategory::supplementaryView;
        a->representedElementKind = kind;
        return a;
    }

    IndexPath indexPath;
    CollectionElementCategory representedElementCategory = CollectionElementCategory::cell;
    // Empty for cells.
    std::string representedElementKind;
    Rect frame;
    double alpha = 1;
    bool hidden = false;
    // Higher in front.
    long zIndex = 0;
};

}  // namespace ui
