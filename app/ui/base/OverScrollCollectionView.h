#pragma once

#include <memory>

#include "platform/uikit/CollectionView.h"
#include "ui/base/MoreDataHandlerForListView.h"
#include "ui/base/OverScrollDelegate.h"

// The collection twin of OverScrollTableView: the same paging state and page queue, for grids.
class OverScrollCollectionView : public ui::CollectionView {
  public:
    OverScrollCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout);

    std::weak_ptr<OverScrollDelegate> overScrollDelegate;
    bool isLockListView = false;
    long prevVisibleItem = -1;
    long dataSection = 0;
    std::shared_ptr<MoreDataHandlerForListView> moreDataHandlerForListView;
};
