#pragma once

#include <memory>
#include <optional>

#include "organisation/chart/selectDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class RP_DptGrp_R;

// The check look both chart rows share: the mark only in selection mode, grey while checked.
void applyOrgCheckLook(ui::TableViewCell& cell, ui::ImageView& checkImageView, ui::Button& checkBoxButton,
                       bool isSelectMode, bool isCheck);

// A department row of the organisation chart.
class OrgDptCell : public ui::TableViewCell {
  public:
    static constexpr const char* identifier = "OrgDptCell";

    OrgDptCell();
    void awakeFromNib();
    void setSelected(bool selected, bool animated = false) override;
    void setData(const std::shared_ptr<RP_DptGrp_R>& data);
    void onClickCheckBox();
    void toggleCheck();
    void layoutSubviews() override;

    std::shared_ptr<RP_DptGrp_R> __data;
    std::optional<bool> isCheck;
    std::optional<bool> isSelectMode;
    std::optional<long> row;
    // The screen; a plain reference in the original, weak here.
    std::weak_ptr<selectDelegate> delegate;
    std::shared_ptr<ui::Label> lblGrpName;
    std::shared_ptr<ui::ImageView> checkImageView;
    std::shared_ptr<ui::Button> checkBoxButton;
    std::shared_ptr<ui::ImageView> folderImageView;

  private:
    bool wired_ = false;
};
