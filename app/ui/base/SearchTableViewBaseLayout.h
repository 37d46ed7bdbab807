#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/base/OverScrollDelegate.h"
#include "ui/base/TableViewBaseLayout.h"

class BaseViewController;

// The base of the storage box's lists: a period chosen by a duration option, a keyword search with
// its own result list, pages of 15 rows with a request for more on reaching the last row, and a
// pull-down that reloads from the first page. Subclasses make the requests (`queryData`,
// `queryMoreData`) and the rows.
class SearchTableViewBaseLayout : public TableViewBaseLayout, public OverScrollDelegate {
  public:
    static constexpr double searchRowHeight = 60;
    static constexpr float toastSeconds = 2.5f;

    SearchTableViewBaseLayout() : SearchTableViewBaseLayout(ui::Rect{}) {}
    explicit SearchTableViewBaseLayout(const ui::Rect& frame);

    // The storage box screen that owns the list: it gets the toasts and the checked counts.
    std::weak_ptr<BaseViewController> parentVC;
    std::optional<int> currentDurOption = 2;
    std::string startDate;
    std::string endDate;
    bool isSearchMode = false;
    std::string searchKeyword;
    ListRowsPtr searchList;

    void overScroll(int direction) override;
    // Asks for the `countPerPage` rows after the first `currentCount` of the list on show, with the
    // period and, in search mode, the keyword. True when a request went out; the answer's handler
    // then unlocks the table, whatever the answer.
    virtual bool queryMoreData(long currentCount) { return false; }
    // Options 0 to 7 give a week, a month, three months, today only, six months, one, two or three
    // years up to today; anything else three months. Asks nothing: the owner calls `queryData`.
    virtual void setDurationOption(std::optional<int> option);
    // Searches for the keyword without its blanks; a keyword of one character or none is refused
    // with a toast.
    virtual void search(const std::string& keyword);
    // Asks for the first page when `isChanged` is not false, and clears it.
    virtual void queryData() {}
    // Gives the owner the number of rows with a check mark in the list on show.
    virtual void updateCheckedCount() {}
    // Sets or clears the check mark of every row of `dataList` / `searchList`.
    virtual void checkAll(bool checked) {}
    virtual void checkAllSearchResults(bool checked) {}

    void reset() override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  protected:
    // For a subclass that pages at the bottom: `overScrollTableView->overScrollDelegate =
    // asOverScrollDelegate()`.
    std::weak_ptr<OverScrollDelegate> asOverScrollDelegate();
};
