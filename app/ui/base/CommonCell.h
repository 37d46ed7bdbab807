#pragma once

#include "platform/uikit/TableViewCell.h"

// Base of the newer list rows: the screen sets the row's data, then calls configureCell.
class CommonCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    virtual void configureCell() {}
};
