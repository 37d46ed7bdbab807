#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"
#include "ui/views/ProfileImageView.h"

class RP_UserDetail_R;

// What the head row of the profile screen asks of it.
class ProfileMainCellDelegate {
  public:
    virtual ~ProfileMainCellDelegate() = default;
    virtual void modifyNotice() = 0;
};

// The head of the profile screen: photo, presence, name and personal notice.
class ProfileMainCell : public ui::TableViewCell {
  public:
    static constexpr double rowHeight = 230;
    static constexpr const char* emptyOwnNotice = "개인공지를 입력하세요.";

    ProfileMainCell();

    virtual void setCellData();
    // Only the own profile edits its notice.
    virtual void editNotice();
    void onClickEditNotice() { editNotice(); }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> lblName;
    std::shared_ptr<ui::Label> lblNotice;
    std::shared_ptr<ProfileImageView> profileImage;
    std::shared_ptr<ui::ImageView> statusImage;
    std::shared_ptr<ui::View> profileBackgroundView;
    std::shared_ptr<ui::View> loginPlatformView;
    std::shared_ptr<ui::Label> loginPlatformLabel;
    std::shared_ptr<RP_UserDetail_R> userInfo;
    bool isMyProfile = false;
    std::weak_ptr<ProfileMainCellDelegate> delegate;

    // The notice's tap area.
    std::shared_ptr<ui::Button> editNoticeButton;
};
