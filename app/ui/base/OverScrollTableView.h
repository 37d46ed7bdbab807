#pragma once

#include <memory>

#include "platform/uikit/TableView.h"
#include "ui/base/MoreDataHandlerForListView.h"
#include "ui/base/OverScrollDelegate.h"

// The table of the older paged lists: reports once that its first or last row came into view, then
// stays locked until the owner has taken the page in (or decided not to ask) and unlocks it.
class OverScrollTableView : public ui::TableView {
  public:
    // Grouped, as the lists make it.
    OverScrollTableView() : OverScrollTableView(ui::Rect{}) {}
    explicit OverScrollTableView(const ui::Rect& frame)
        : OverScrollTableView(frame, ui::TableViewStyle::grouped) {}
    OverScrollTableView(const ui::Rect& frame, ui::TableViewStyle style);

    // The owner of the list; held weakly as it owns the table.
    std::weak_ptr<OverScrollDelegate> overScrollDelegate;
    bool isLockListView = false;
    long prevVisibleItem = -1;
    long sectionNumber = 0;
    std::shared_ptr<MoreDataHandlerForListView> moreDataHandlerForListView;
    bool autoOverScrollUp = true;
    bool autoOverScrollDown = true;

    virtual void unlockListView() { isLockListView = false; }
    virtual void lockListView() { isLockListView = true; }
    // From the list's will-display callback, for the row about to be shown.
    void checkOverScroll(ui::TableView& tableView, const ui::IndexPath& indexPath);
};
