#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/IndexPath.h"

namespace ui {

class TableView;
class TableViewCell;

// What a table asks for its rows. The table asks only for the cells it shows.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;

    virtual long numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual long numberOfRowsInSection(TableView& tableView, long section) = 0;
    // Usually a cell dequeued from the table for the index path.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                                 const IndexPath& indexPath) = 0;
    // Which item the row shows (an id that stays with the item when rows move), or none. A press on
    // a row survives a reload only while the same item is under the finger, which the table can tell
    // only from this: without it a reload under a finger cancels the press.
    virtual std::optional<std::string> itemIdentifierForRowAtIndexPath(TableView& tableView,
                                                                       const IndexPath& indexPath) {
        return std::nullopt;
    }
    // Shown in a standard header or footer when the delegate gives no view.
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, long section) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, long section) {
        return std::nullopt;
    }
};

}  // namespace ui
