#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/IndexPath.h"

namespace ui {

class CollectionView;
class CollectionViewCell;
class CollectionReusableView;

// What a collection view asks for its items; only the elements on show are asked for.
class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;

    virtual long numberOfSectionsInCollectionView(CollectionView& collectionView) { return 1; }
    virtual long numberOfItemsInSection(CollectionView& collectionView, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                       const IndexPath& indexPath) = 0;
    // Which item the cell shows (an id that stays with the item when items move), or none. A press on
    // an item survives a reload only while the same item is under the finger, which the collection
    // view can tell only from this: without it a reload under a finger cancels the press.
    virtual std::optional<std::string> itemIdentifierForItemAtIndexPath(CollectionView& collectionView,
                                                                        const IndexPath& indexPath) {
        return std::nullopt;
    }
    // For the supplementary elements the layout places (headers, footers); none shows nothing.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& collectionView, const std::string& kind, const IndexPath& indexPath) {
        return nullptr;
    }
};

}  // namespace ui
