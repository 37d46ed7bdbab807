#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"
#include "ui/base/BaseViewController.h"
#include "ui/base/BottomRefreshControl.h"
#include "ui/base/ListRows.h"
#include "ui/base/OverScrollTableView.h"
#include "ui/base/ScrollUpDownDelegate.h"
#include "ui/base/TableViewBaseLayout.h"

// The base of the older screens whose whole content is one table: the over-scroll table filling
// the screen layout, answered through overridable hooks, the paging state of the subclasses, a
// pull-down that asks the owner for the earlier page, and an optional load-more ring at the bottom.
//
// Paging: a subclass that pages makes itself the table's over-scroll delegate; `overScroll(1)`
// asks for the next page, `overScroll(0)` for the earlier one. It asks only while
// `moreDataPossible` (or `prevDataPossible`) is not false, and unlocks the table once the answer is
// taken in (calling `endRefreshing`), whatever the answer, or at once when it asks nothing.
class TableBaseViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static constexpr const char* DEF_TABLEFOOTERVIEW_NAME = TableViewBaseLayout::DEF_TABLEFOOTERVIEW_NAME;
    static constexpr const char* DEF_TABLEHEADERVIEW_NAME = TableViewBaseLayout::DEF_TABLEHEADERVIEW_NAME;
    static constexpr const char* DEF_DUMMYVIEW_NAME = TableViewBaseLayout::DEF_DUMMYVIEW_NAME;
    using TableHeaderView = TableViewBaseLayout::TableHeaderView;
    using TableFooterView = TableViewBaseLayout::TableFooterView;
    // Released this far beyond the bottom, the list asks for more.
    static constexpr double loadDistance = 80;
    // The room of the loading ring above the list's bottom.
    static constexpr double loadingRoom = 50;

    TableBaseViewController();
    ~TableBaseViewController() override;

    std::shared_ptr<OverScrollTableView> overScrollTableView;
    ListRowsPtr dataList;
    std::optional<bool> moreDataPossible = false;
    std::optional<bool> prevDataPossible = false;
    int curPage = 1;
    std::int32_t countPerPage = 20;
    std::optional<bool> isChanged;
    double headerHeight = 0;
    double footerHeight = 0;
    std::shared_ptr<ui::RefreshControl> refreshControl;
    // Set by the owner, which also adds it to the table.
    std::shared_ptr<BottomRefreshControl> bottomRefreshControl;
    std::weak_ptr<ScrollUpDownDelegate> scrollUpDownDelegate;
    double lastContentOffset = 0;
    bool isRefreshEnabled = false;

    // A pull-down control in place of the first row's report.
    virtual void enableRefreshControl();
    // A requested page has arrived: the controls stop and the list closes the ring's room.
    virtual void endRefreshing();
    virtual void layoutBottomRefreshControl(double distance);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    virtual double bottomOverScrollDistance();
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    virtual void selectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {}
    virtual double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) { return 50; }
    virtual std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath);
    // The pull-down's action.
    void refresh();

    // --- the table's other questions
    long numberOfSectionsInTableView(ui::TableView& tableView) override { return 1; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override { return rowCount(dataList); }
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    double heightForFooterInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, const std::shared_ptr<ui::TableViewCell>& cell,
                         const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  protected:
    // Lives exactly as long as this controller: the table's weak links and the controls' actions
    // are tied to it, so they are made in the constructor and never reach a destroyed controller.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
