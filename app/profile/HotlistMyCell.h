#pragma once

#include <cstdint>
#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "profile/HotlistRowDelegates.h"
#include "ui/base/CommonCell.h"
#include "ui/views/ProfileImageView.h"

// The signed-in user's row of the favourites tab: photo, name, personal notice and presence.
class HotlistMyCell : public CommonCell {
  public:
    static constexpr double rowHeight = 80;

    HotlistMyCell();

    // Fills the row from the login manager; a signed-out manager leaves it as it was.
    virtual void updateCell();
    // Known presence codes write their text; any other code leaves the label alone.
    virtual void setStatusText(std::int32_t code);
    void configureCell() override { updateCell(); }
    void layoutSubviews() override;

    std::shared_ptr<ProfileImageView> profile;
    std::shared_ptr<ui::Label> lblName;
    std::shared_ptr<ui::Label> lblNotice;
    std::shared_ptr<ui::View> statusView;
    std::shared_ptr<ui::Label> lblStatus;
    std::weak_ptr<MyCellDelegate> delegate;

    // The tap areas of the presence and of the photo and name.
    std::shared_ptr<ui::Button> statusButton;
    std::shared_ptr<ui::Button> profileButton;
};
