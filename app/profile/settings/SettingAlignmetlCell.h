#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "profile/settings/SettingCell.h"

// The settings-tab row of the member sort order: by name or by position, one box ticked.
class SettingAlignmetlCell : public SettingCell {
  public:
    static constexpr const char* alignmentKey = "UserAlignment";
    static constexpr const char* byName = "NAME";
    static constexpr const char* byPosition = "POSITION";

    SettingAlignmetlCell();

    std::shared_ptr<ui::ImageView> imgCheckBox1;
    std::shared_ptr<ui::ImageView> imgCheckBox2;
    std::shared_ptr<ui::Label> lblCellTitle;
    std::shared_ptr<ui::Label> lblName;
    std::shared_ptr<ui::Label> lblPosition;
    // The tap areas over each box and its label.
    std::shared_ptr<ui::Button> nameButton;
    std::shared_ptr<ui::Button> positionButton;

    void updateCell() override;
    virtual void selectNameOrder();
    virtual void selectPositionOrder();
    void layoutSubviews() override;

  private:
    void tick(bool byName);
};
