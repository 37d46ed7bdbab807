#pragma once

#include <memory>

#include "platform/uikit/Label.h"
#include "ui/base/CommonCell.h"

class RP_DptUser_R;

// A result row of four texts: name, group, position and duty.
class EmpItemCell : public CommonCell {
  public:
    EmpItemCell();
    void configureCell() override;
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> lblName;
    std::shared_ptr<ui::Label> lblGrp;
    std::shared_ptr<ui::Label> lblpoz;
    std::shared_ptr<ui::Label> lblbiz;
    std::shared_ptr<RP_DptUser_R> __data;
};
