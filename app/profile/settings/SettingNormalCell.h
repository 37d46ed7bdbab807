#pragma once

#include <memory>

#include "platform/uikit/Label.h"
#include "profile/settings/SettingCell.h"

// A settings-tab row of text: title, explanation under it and a value at the side.
class SettingNormalCell : public SettingCell {
  public:
    SettingNormalCell();

    std::shared_ptr<ui::Label> lblCellTitle;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Label> lblInfo;

    void updateCell() override;
    void layoutSubviews() override;
};
