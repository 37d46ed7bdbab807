#pragma once

#include <memory>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ScrollViewDelegate.h"

namespace ui {

class TableView;
class TableViewCell;
class View;

// What a table tells and asks its delegate beyond scrolling; every call has a default.
class TableViewDelegate : public virtual ScrollViewDelegate {
  public:
    // The defaults answer the table's own settings.
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // TableView::automaticDimension: the table's section header height, or its standard one.
    virtual double heightForHeaderInSection(TableView& tableView, long section);
    virtual double heightForFooterInSection(TableView& tableView, long section);
    // None: a standard view showing the data source's title, when there is one.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, long section) {
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, long section) {
        return nullptr;
    }

    // A row comes into view, after its cell is placed; and leaves it.
    virtual void willDisplayCell(TableView& tableView, const std::shared_ptr<TableViewCell>& cell,
                                 const IndexPath& indexPath) {}
    virtual void didEndDisplayingCell(TableView& tableView, const std::shared_ptr<TableViewCell>& cell,
                                      const IndexPath& indexPath) {}

    // Only for selections made by the user.
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
};

}  // namespace ui
