#pragma once

#include <memory>

#include "entity/models/MemoBookmarkModels.h"
#include "platform/uikit/Label.h"
#include "ui/base/CommonCCell.h"

// One memo card of the memo tab: its subject and its two dates.
class MemoItemCell : public CommonCCell {
  public:
    static constexpr double height = 107;

    MemoItemCell();

    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> create;
    std::shared_ptr<ui::Label> modify;
    std::shared_ptr<RP_MemoItem_R> data;

    virtual void setData();
    void configureCell() override { setData(); }
    void layoutSubviews() override;
};
