#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewHeaderFooterView.h"
#include "ui/base/BottomRefreshControl.h"
#include "ui/base/ListRows.h"
#include "ui/base/OverScrollTableView.h"
#include "ui/base/ScrollUpDownDelegate.h"
#include "ui/layout/UIRelativeLayout.h"

// The base of the older lists that are one part of a screen: one over-scroll table filling the
// layout, answered through overridable hooks, with the paging state the subclasses keep, a
// pull-down that resets the list, and an optional load-more ring under the last row.
//
// Paging: a subclass that pages at the bottom makes itself the table's over-scroll delegate; on
// `overScroll(1)` it asks for the rows after those it holds only while `moreDataPossible` is not
// false, and unlocks the table once the answer is taken in, whatever the answer, or at once when
// it asks nothing.
class TableViewBaseLayout : public UIRelativeLayout,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr const char* DEF_TABLEFOOTERVIEW_NAME = "tableFooterView";
    static constexpr const char* DEF_TABLEHEADERVIEW_NAME = "tableHeaderView";
    static constexpr const char* DEF_DUMMYVIEW_NAME = "dummyView";
    // The gap a height of 0 leaves, as the table would otherwise use its standard height.
    static constexpr double minimumGap = 0.01;
    // Dragged this far beyond the bottom and released, the list asks for more.
    static constexpr double loadDistance = 100;

    // Section header and footer with a clear content view.
    class TableHeaderView : public ui::TableViewHeaderFooterView {
      public:
        explicit TableHeaderView(std::string reuseIdentifier);
    };
    class TableFooterView : public ui::TableViewHeaderFooterView {
      public:
        explicit TableFooterView(std::string reuseIdentifier);
    };

    TableViewBaseLayout() : TableViewBaseLayout(ui::Rect{}) {}
    explicit TableViewBaseLayout(const ui::Rect& frame);
    ~TableViewBaseLayout() override;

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

    virtual void enableRefreshControl();
    // Empties the list for a new first page.
    virtual void reset();
    virtual void layoutBottomRefreshControl(double distance);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    virtual double bottomOverScrollDistance();
    virtual std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath);
    virtual long numberOfRows(ui::TableView& tableView, long section);
    virtual double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath);
    // The pull-down's action.
    void refresh();

    // --- the table's questions
    long numberOfSectionsInTableView(ui::TableView& tableView) override { return 1; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    double heightForFooterInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, long section) override;
    void willDisplayCell(ui::TableView& tableView, const std::shared_ptr<ui::TableViewCell>& cell,
                         const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  protected:
    // Lives exactly as long as this layout: the table's weak links and the controls' actions are
    // tied to it, so they can be made in the constructor and never reach a destroyed layout.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
