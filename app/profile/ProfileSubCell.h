#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class RP_UserDetail_R;

// The actions a detail row of the profile screen offers.
class ProfileSubCellDelegate {
  public:
    virtual ~ProfileSubCellDelegate() = default;
    virtual void callTel2() = 0;
    virtual void callMobile() = 0;
    virtual void sendSMS() = 0;
    virtual void sendEMail() = 0;
    virtual void modifyMemo() = 0;
    virtual void createChat() = 0;
    virtual void sendNote() = 0;
};

// One detail row of the profile screen: a label, a value and up to two action buttons, chosen by
// the row number.
class ProfileSubCell : public ui::TableViewCell {
  public:
    static constexpr double rowHeight = 60;
    using Action = void (ProfileSubCellDelegate::*)();

    ProfileSubCell();

    virtual void setCellData();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::ImageView> btn1_Image;
    std::shared_ptr<ui::ImageView> btn2_Iamge;
    std::shared_ptr<ui::Button> btn1;
    std::shared_ptr<ui::Button> btn2;
    std::optional<ui::IndexPath> indexPath;
    std::shared_ptr<RP_UserDetail_R> userInfo;
    std::weak_ptr<ProfileSubCellDelegate> delegate;
    bool isMyProfile = false;

    // What each button does for the row shown now; none when it is off.
    Action action1 = nullptr;
    Action action2 = nullptr;

  private:
    void perform(Action action);
};
