/*
 * Declares the member row. OrgVC sets isSelectMode, row and delegate before setData, and the cell
 * reads them when it draws the check look, lays itself out and reports a check tap.
 */
#pragma once

#include <memory>
#include <optional>

#include "organisation/chart/selectDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"
#include "ui/views/ProfileImageView.h"

class RP_DptUser_R;

// A member row of the organisation chart: photo, presence, name and position, department.
class OrgUserCell : public ui::TableViewCell {
  public:
    static constexpr const char* identifier = "OrgUserCell";

    OrgUserCell();
    void setData(const std::shared_ptr<RP_DptUser_R>& data);
    void onClickCheckBox();
    void toggleCheck();
    void layoutSubviews() override;

    std::optional<bool> isSelectMode;
    std::optional<long> row;
    std::shared_ptr<RP_DptUser_R> __data;
    // Weak, so a row never keeps the screen alive.
    std::weak_ptr<selectDelegate> delegate;
    std::shared_ptr<ui::Label> lblUserName;
    std::shared_ptr<ui::Label> lblGrpName;
    std::shared_ptr<ProfileImageView> userImageView;
    std::shared_ptr<ui::ImageView> state;
    std::shared_ptr<ui::ImageView> checkImageView;
    std::shared_ptr<ui::Button> checkBoxButton;

  private:
    // Becomes true once the check button's action has been attached.
    bool wired_ = false;
};
