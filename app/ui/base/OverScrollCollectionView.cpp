/*
 * Each grid gets a page queue of its own at construction.
 */
#include "ui/base/OverScrollCollectionView.h"

OverScrollCollectionView::OverScrollCollectionView(const ui::Rect& frame,
                                                   std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionView(frame, std::move(layout)),
      moreDataHandlerForListView(std::make_shared<MoreDataHandlerForListView>()) {}
