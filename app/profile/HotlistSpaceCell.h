#pragma once

#include "ui/base/CommonCell.h"

// The empty row registered for the last section of the favourites tab.
class HotlistSpaceCell : public CommonCell {
  public:
    HotlistSpaceCell() : CommonCell(ui::TableViewCellStyle::defaultStyle, "HotlistSpaceCell") {}
};
