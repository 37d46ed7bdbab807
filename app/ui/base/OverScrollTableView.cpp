/*
 * Builds the table with its own page queue and vertical bounce; checkOverScroll compares each
 * displayed row with the one before it to tell the scroll direction, and reports each end once per
 * lock.
 */
#include "ui/base/OverScrollTableView.h"

OverScrollTableView::OverScrollTableView(const ui::Rect& frame, ui::TableViewStyle style)
    : ui::TableView(frame, style),
      moreDataHandlerForListView(std::make_shared<MoreDataHandlerForListView>()) {
    // A short list is dragged too, so its ends can be pulled.
    setAlwaysBounceVertical(true);
}

void OverScrollTableView::checkOverScroll(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section != sectionNumber) {
        return;
    }
    long rows = tableView.numberOfRowsInSection(indexPath.section);
    long row = indexPath.row;
    long previous = prevVisibleItem;
    auto delegate = overScrollDelegate.lock();
    // Row 0 after row 3 means scrolling up; as prevVisibleItem starts at -1, the first display of
    // row 0 never counts as up.
    if (row == 0 && rows > 0 && !isLockListView && row < previous && autoOverScrollUp) {
        isLockListView = true;
        if (delegate) {
            delegate->overScroll(0);
        }
    }
    // In 10 rows, row 9 after row 8 reports the end; if the up report has already locked the list,
    // this one is skipped.
    if (rows > 0 && row >= rows - 1 && !isLockListView && row >= previous && autoOverScrollDown) {
        isLockListView = true;
        if (delegate) {
            delegate->overScroll(1);
        }
    }
    // Updated even while locked, so direction stays right once the owner unlocks.
    prevVisibleItem = row;
}
