/*
 * Runs a table that fills a relative layout, for a list that is one part of a screen: the
 * constructor wires the table to this object, and the table's questions go to overridable hooks
 * such as `numberOfRows`, `cellForRow` and `rowHeight`. The pull-down calls `reset`, which
 * subclasses extend to ask for the first page. A release 100 points or more below the last row
 * asks the over-scroll delegate for more while the bottom ring shows. Every scroll reports its
 * direction to `scrollUpDownDelegate`.
 */
#include "ui/base/TableViewBaseLayout.h"

#include "platform/render/Color.h"

TableViewBaseLayout::TableHeaderView::TableHeaderView(std::string reuseIdentifier)
    : ui::TableViewHeaderFooterView(std::move(reuseIdentifier)) {
    contentView()->setBackgroundColor(ui::Color::clearColor());
}

TableViewBaseLayout::TableFooterView::TableFooterView(std::string reuseIdentifier)
    : ui::TableViewHeaderFooterView(std::move(reuseIdentifier)) {
    contentView()->setBackgroundColor(ui::Color::clearColor());
}

TableViewBaseLayout::TableViewBaseLayout(const ui::Rect& frame) : UIRelativeLayout(frame) {
    auto params = addMatchParentParams();
    overScrollTableView = std::make_shared<OverScrollTableView>();
    params->baseView = overScrollTableView;
    // Each link shares ownership with `alive_` but points at the delegate or data-source base of
    // this object, so the table never keeps the layout itself alive.
    overScrollTableView->setDelegate(
        std::shared_ptr<ui::TableViewDelegate>(alive_, static_cast<ui::TableViewDelegate*>(this)));
    overScrollTableView->setDataSource(
        std::shared_ptr<ui::TableViewDataSource>(alive_, static_cast<ui::TableViewDataSource*>(this)));
    overScrollTableView->setBackgroundColor(ui::Color::whiteColor());
    // The reuse names are registered before the header, footer and cell hooks dequeue by them.
    overScrollTableView->registerClass<TableFooterView>(DEF_TABLEFOOTERVIEW_NAME);
    overScrollTableView->registerClass<TableHeaderView>(DEF_TABLEHEADERVIEW_NAME);
    overScrollTableView->registerClass<ui::TableViewCell>(DEF_DUMMYVIEW_NAME);
    overScrollTableView->setSeparatorColor(ui::Color::fromRGB255(221, 221, 223, 1));
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::singleLine);
    addSubview(overScrollTableView);
}

TableViewBaseLayout::~TableViewBaseLayout() = default;

void TableViewBaseLayout::enableRefreshControl() {
    // Setting this flag turns the pull-down into a full `reset` instead of a request for the
    // earlier page.
    isRefreshEnabled = true;
    refreshControl = std::make_shared<ui::RefreshControl>();
    refreshControl->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { refresh(); }, ui::ControlEvent::valueChanged);
    overScrollTableView->setRefreshControl(refreshControl);
}

void TableViewBaseLayout::refresh() {
    if (isRefreshEnabled) {
        // `reset` is virtual, so the search list, for one, empties its rows here and then asks for
        // the first page.
        reset();
    } else if (auto delegate = overScrollTableView->overScrollDelegate.lock()) {
        delegate->overScroll(0);
    } else if (refreshControl) {
        refreshControl->endRefreshing();
    }
}

void TableViewBaseLayout::reset() {
    isChanged = true;
    curPage = 1;
    dataList.reset();
    // The table must forget the old rows, or it would ask for cells the empty list no longer has.
    overScrollTableView->reloadData();
    overScrollTableView->setContentOffset({0, 0});
}

double TableViewBaseLayout::bottomOverScrollDistance() {
    return BottomRefreshControl::bottomOverScrollDistance(*overScrollTableView);
}

void TableViewBaseLayout::layoutBottomRefreshControl(double distance) {
    if (!bottomRefreshControl) {
        return;
    }
    double bottom = BottomRefreshControl::contentBottom(*overScrollTableView);
    // The ring fills the gap dragged past the content bottom: with the bottom at 900 and distance
    // -40, its frame is y 900 and height 40, as wide as the layout. Unlike the controller's
    // version, it keeps no fixed loading room.
    bottomRefreshControl->setFrame({0, bottom, frame().size.width, -distance});
}

void TableViewBaseLayout::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // An unset `moreDataPossible` counts as no here, so the ring moves only when more rows are
    // known to exist.
    if (bottomRefreshControl && moreDataPossible == true) {
        double distance = bottomOverScrollDistance();
        if (bottomRefreshControl->followDrag(distance, true)) {
            layoutBottomRefreshControl(distance);
        }
    }
    ScrollUpDownDelegate::report(scrollUpDownDelegate, lastContentOffset, scrollView.contentOffset().y);
}

void TableViewBaseLayout::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (!bottomRefreshControl || bottomRefreshControl->isHidden()) {
        return;
    }
    // A release short of 100 points, such as distance -70, requests nothing.
    if (bottomOverScrollDistance() > -loadDistance) {
        return;
    }
    auto delegate = overScrollTableView->overScrollDelegate.lock();
    // Without a delegate the ring is left as it is, and only the pull-down spinner is stopped.
    if (!delegate) {
        if (refreshControl) {
            refreshControl->endRefreshing();
        }
        return;
    }
    // The delegate is asked first; then the ring is marked loading, its animation is started if
    // idle, and the bottom inset animates over 0.2 seconds to the room `loadingInset` gives.
    delegate->overScroll(1);
    bottomRefreshControl->currentState = BottomRefreshControlState::Loading;
    if (!bottomRefreshControl->progressBar->isAnimating) {
        bottomRefreshControl->progressBar->startAnimation();
    }
    auto inset = BottomRefreshControl::loadingInset(*overScrollTableView);
    // A weak link keeps the animation block from holding the table alive; the block does nothing
    // if the table is gone.
    std::weak_ptr<OverScrollTableView> table = overScrollTableView;
    ui::View::animate(0.2, [table, inset] {
        if (auto list = table.lock()) {
            list->setContentInset(inset);
        }
    });
}

std::shared_ptr<ui::TableViewCell> TableViewBaseLayout::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    return tableView.dequeueReusableCellWithIdentifier(DEF_DUMMYVIEW_NAME, indexPath);
}

// Counts `dataList`; the search list overrides this to count `searchList` in search mode.
long TableViewBaseLayout::numberOfRows(ui::TableView&, long) {
    return rowCount(dataList);
}

double TableViewBaseLayout::rowHeight(ui::TableView&, const ui::IndexPath&) {
    return 50;
}

long TableViewBaseLayout::numberOfRowsInSection(ui::TableView& tableView, long section) {
    return numberOfRows(tableView, section);
}

std::shared_ptr<ui::TableViewCell> TableViewBaseLayout::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return cellForRow(tableView, indexPath);
}

double TableViewBaseLayout::heightForRowAtIndexPath(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) {
    return rowHeight(tableView, indexPath);
}

double TableViewBaseLayout::heightForHeaderInSection(ui::TableView&, long) {
    // A height of 0 gives 0.01 instead of the table's standard height; any other value is used as
    // it is.
    return headerHeight == 0 ? minimumGap : headerHeight;
}

double TableViewBaseLayout::heightForFooterInSection(ui::TableView&, long) {
    return footerHeight == 0 ? minimumGap : footerHeight;
}

std::shared_ptr<ui::View> TableViewBaseLayout::viewForHeaderInSection(ui::TableView& tableView, long) {
    return tableView.dequeueReusableHeaderFooterViewWithIdentifier(DEF_TABLEHEADERVIEW_NAME);
}

std::shared_ptr<ui::View> TableViewBaseLayout::viewForFooterInSection(ui::TableView& tableView, long) {
    return tableView.dequeueReusableHeaderFooterViewWithIdentifier(DEF_TABLEFOOTERVIEW_NAME);
}

void TableViewBaseLayout::willDisplayCell(ui::TableView& tableView, const std::shared_ptr<ui::TableViewCell>&,
                                          const ui::IndexPath& indexPath) {
    // Every row about to be shown is passed, with its index path, to the table's own over-scroll
    // check.
    overScrollTableView->checkOverScroll(tableView, indexPath);
}
