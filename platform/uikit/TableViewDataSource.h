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
    // Shown in a standard header or footer when the delegate gives no view.
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, long section) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, long section) {
        return std::nullopt;
    }
};

}  // namespace ui
