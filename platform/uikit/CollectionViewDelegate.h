#pragma once

#include <memory>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ScrollViewDelegate.h"

namespace ui {

class CollectionView;
class CollectionViewCell;

// What a collection view tells its delegate beyond scrolling; every call has an empty default.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual void willDisplayCell(CollectionView& collectionView,
                                 const std::shared_ptr<CollectionViewCell>& cell,
                                 const IndexPath& indexPath) {}
    virtual void didEndDisplayingCell(CollectionView& collectionView,
                                      const std::shared_ptr<CollectionViewCell>& cell,
                                      const IndexPath& indexPath) {}
    // Only for selections made by the user.
    virtual void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
    virtual void didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
};

}  // namespace ui
