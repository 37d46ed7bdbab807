#pragma once

#include <optional>
#include <string>

#include "platform/uikit/TableViewCell.h"

// A row of the settings tab; `cellName` says which row it shows.
class SettingCell : public ui::TableViewCell {
  public:
    std::optional<std::string> cellName;

    // Fills the cell for its cellName; nothing here.
    virtual void updateCell() {}
};
