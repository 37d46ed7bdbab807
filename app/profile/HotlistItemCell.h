#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "profile/HotlistRowDelegates.h"
#include "ui/base/CommonCell.h"
#include "ui/views/ProfileImageView.h"

class RP_DptGrp_R;
class RP_DptUser_R;

// One favourite: a group (folder and star) or a member (photo, presence, name and info lines).
class HotlistItemCell : public CommonCell {
  public:
    static constexpr double rowHeight = 70;

    HotlistItemCell();

    virtual void handleCellTap();
    virtual void handleStarTap();
    // Fills the row as `isUser` says, from `__usrData` or `__grpData`.
    virtual void updateItem();
    void configureCell() override { updateItem(); }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> lblName;
    std::shared_ptr<ui::Label> lblUserName;
    std::shared_ptr<ui::Label> lblUserInfo;
    std::shared_ptr<ProfileImageView> profileImage;
    std::shared_ptr<ui::ImageView> state;
    std::shared_ptr<ui::ImageView> starImage;
    std::optional<bool> isUser;
    std::shared_ptr<RP_DptGrp_R> __grpData;
    std::shared_ptr<RP_DptUser_R> __usrData;
    std::weak_ptr<HotlistItemDelegate> delegate;

    // The whole row's tap area and the star's.
    std::shared_ptr<ui::Button> cellButton;
    std::shared_ptr<ui::Button> starButton;
};
