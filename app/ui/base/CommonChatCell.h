#pragma once

#include <string>

#include "ui/base/CommonCell.h"

// A chat row, which marks the screen's search keyword when it is the current hit.
class CommonChatCell : public CommonCell {
  public:
    using CommonCell::CommonCell;
    bool isSearch = false;
    std::string keyword;
};
