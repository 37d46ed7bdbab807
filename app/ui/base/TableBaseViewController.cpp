/*
 * Runs a table that fills a controller's screen: the constructor wires the table's delegate and
 * data source to this object, and the table's questions go to overridable hooks such as
 * `cellForRow`, `rowHeight` and `selectRow`. The pull-down either starts over from page 1 or asks
 * the over-scroll delegate for the earlier page. A release far enough below the last row asks for
 * the next page while a bottom ring shows, until `endRefreshing` closes it. Every scroll also
 * reports its direction to `scrollUpDownDelegate`.
 */
#include "ui/base/TableBaseViewController.h"

#include "platform/render/Color.h"

TableBaseViewController::TableBaseViewController() {
    auto params = screenLayout->addMatchParentParams();
    overScrollTableView = std::make_shared<OverScrollTableView>();
    params->baseView = overScrollTableView;
    // The cast picks the delegate or data-source base of this multiply-inherited object, so the
    // table calls through the right sub-object.
    overScrollTableView->setDelegate(
        std::shared_ptr<ui::TableViewDelegate>(alive_, static_cast<ui::TableViewDelegate*>(this)));
    overScrollTableView->setDataSource(
        std::shared_ptr<ui::TableViewDataSource>(alive_, static_cast<ui::TableViewDataSource*>(this)));
    overScrollTableView->setBackgroundColor(ui::Color::whiteColor());
    // Each identifier gets its class here, before any dequeue by that name in `cellForRow` or the
    // header and footer hooks.
    overScrollTableView->registerClass<TableFooterView>(DEF_TABLEFOOTERVIEW_NAME);
    overScrollTableView->registerClass<TableHeaderView>(DEF_TABLEHEADERVIEW_NAME);
    overScrollTableView->registerClass<ui::TableViewCell>(DEF_DUMMYVIEW_NAME);
    overScrollTableView->setSeparatorColor(ui::Color::fromRGB255(221, 221, 223, 1));
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::singleLine);
    screenLayout->addSubview(overScrollTableView);
}

TableBaseViewController::~TableBaseViewController() = default;

void TableBaseViewController::enableRefreshControl() {
    // The pull-down asks for the earlier page; the first row no longer does.
    overScrollTableView->autoOverScrollUp = false;
    // Unlike the layout version, this leaves `isRefreshEnabled` false, so the pull-down goes to
    // `overScroll(0)` unless a subclass sets the flag.
    refreshControl = std::make_shared<ui::RefreshControl>();
    refreshControl->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { refresh(); }, ui::ControlEvent::valueChanged);
    overScrollTableView->setRefreshControl(refreshControl);
}

void TableBaseViewController::refresh() {
    // When enabled, the controller starts over on its own: `isChanged` and page 1 are set for the
    // subclass's next request, but no request is made here.
    if (isRefreshEnabled) {
        isChanged = true;
        curPage = 1;
        dataList.reset();
        // The table must forget the old rows, or it would ask for cells the empty list no longer has.
        overScrollTableView->reloadData();
        overScrollTableView->setContentOffset({0, 0});
    } else if (auto delegate = overScrollTableView->overScrollDelegate.lock()) {
        delegate->overScroll(0);
    } else {
        // With no paging delegate nothing will ever answer the pull-down, so the controls close at
        // once.
        endRefreshing();
    }
}

void TableBaseViewController::endRefreshing() {
    if (refreshControl) {
        refreshControl->endRefreshing();
    }
    if (!bottomRefreshControl) {
        return;
    }
    // The ring goes idle first; then the bottom inset animates back to zero over 0.2 seconds, and
    // the ring is hidden only once that animation finishes.
    bottomRefreshControl->setState(BottomRefreshControlState::Idle, 0);
    // Only weak links go into the animation blocks, so the blocks keep neither the table nor the
    // ring alive and do nothing if either is gone.
    std::weak_ptr<OverScrollTableView> table = overScrollTableView;
    std::weak_ptr<BottomRefreshControl> control = bottomRefreshControl;
    ui::View::animate(
        0.2,
        [table] {
            if (auto list = table.lock()) {
                list->setContentInset({});
            }
        },
        [control](bool) {
            if (auto ring = control.lock()) {
                ring->setHidden(true);
            }
        });
}

double TableBaseViewController::bottomOverScrollDistance() {
    return BottomRefreshControl::bottomOverScrollDistance(*overScrollTableView);
}

void TableBaseViewController::layoutBottomRefreshControl(double distance) {
    if (!bottomRefreshControl) {
        return;
    }
    double bottom = BottomRefreshControl::contentBottom(*overScrollTableView);
    double width = screenLayout->frame().size.width;
    // While loading, the ring keeps a fixed 50-point room above the content bottom until the drag
    // goes past that room. With the bottom at 900, distance -30 gives y 850 and height 50, while
    // distance -120 gives y 900 and height 120.
    if (bottomRefreshControl->currentState == BottomRefreshControlState::Loading &&
        distance >= -loadingRoom) {
        bottomRefreshControl->setFrame({0, bottom - loadingRoom, width, loadingRoom});
    } else {
        bottomRefreshControl->setFrame({0, bottom, width, -distance});
    }
}

void TableBaseViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // `moreDataPossible == true` leaves out both false and unset, so the ring follows the drag
    // only when more pages are known to exist.
    if (bottomRefreshControl && moreDataPossible == true) {
        double distance = bottomOverScrollDistance();
        if (bottomRefreshControl->followDrag(distance, false)) {
            layoutBottomRefreshControl(distance);
        }
    }
    // The direction is reported on every scroll, whatever the paging state.
    ScrollUpDownDelegate::report(scrollUpDownDelegate, lastContentOffset, scrollView.contentOffset().y);
}

void TableBaseViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (!bottomRefreshControl || bottomRefreshControl->isHidden()) {
        return;
    }
    // A release short of 80 points below the bottom, such as distance -60, asks for nothing.
    if (bottomOverScrollDistance() > -loadDistance) {
        return;
    }
    auto delegate = overScrollTableView->overScrollDelegate.lock();
    if (!delegate) {
        endRefreshing();
        return;
    }
    // The request goes out first; then the ring is marked loading, its animation is started if it
    // is not already running, and the bottom inset opens to `loadingInset` over 0.2 seconds.
    delegate->overScroll(1);
    bottomRefreshControl->currentState = BottomRefreshControlState::Loading;
    if (!bottomRefreshControl->progressBar->isAnimating) {
        bottomRefreshControl->progressBar->startAnimation();
    }
    auto inset = BottomRefreshControl::loadingInset(*overScrollTableView);
    std::weak_ptr<OverScrollTableView> table = overScrollTableView;
    ui::View::animate(0.2, [table, inset] {
        if (auto list = table.lock()) {
            list->setContentInset(inset);
        }
    });
}

std::shared_ptr<ui::TableViewCell> TableBaseViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    return tableView.dequeueReusableCellWithIdentifier(DEF_DUMMYVIEW_NAME, indexPath);
}

std::shared_ptr<ui::TableViewCell> TableBaseViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return cellForRow(tableView, indexPath);
}

double TableBaseViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
    return rowHeight(tableView, indexPath);
}

double TableBaseViewController::heightForHeaderInSection(ui::TableView&, long) {
    // A height of 0 gives the tiny gap rather than the table's standard height: 0 gives 0.01, and
    // 24 gives 24.
    return headerHeight == 0 ? TableViewBaseLayout::minimumGap : headerHeight;
}

double TableBaseViewController::heightForFooterInSection(ui::TableView&, long) {
    return footerHeight == 0 ? TableViewBaseLayout::minimumGap : footerHeight;
}

std::shared_ptr<ui::View> TableBaseViewController::viewForHeaderInSection(ui::TableView& tableView, long) {
    return tableView.dequeueReusableHeaderFooterViewWithIdentifier(DEF_TABLEHEADERVIEW_NAME);
}

std::shared_ptr<ui::View> TableBaseViewController::viewForFooterInSection(ui::TableView& tableView, long) {
    return tableView.dequeueReusableHeaderFooterViewWithIdentifier(DEF_TABLEFOOTERVIEW_NAME);
}

void TableBaseViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                      const ui::IndexPath& indexPath) {
    selectRow(tableView, indexPath);
}

void TableBaseViewController::willDisplayCell(ui::TableView& tableView,
                                              const std::shared_ptr<ui::TableViewCell>&,
                                              const ui::IndexPath& indexPath) {
    // Every row about to be shown is passed, with its index path, to the table's own over-scroll
    // check.
    overScrollTableView->checkOverScroll(tableView, indexPath);
}
