#pragma once

#include <memory>

#include "core/ProfileButton.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class MenuBaseViewController;

// The own-profile block at the top of the slide-out menu: photo, presence, name, department and
// personal notice. A tap on the block closes the menu and opens the own profile.
class MenuProfileLayout : public UIRelativeLayout {
  public:
    MenuProfileLayout();

    std::weak_ptr<MenuBaseViewController> parentVC;
    std::shared_ptr<ui::ImageView> backImageView;
    std::shared_ptr<ProfileButton> profileButton;
    std::shared_ptr<ui::ImageView> presenseImageView;
    std::shared_ptr<ui::Label> userNameTextView;
    std::shared_ptr<ui::Label> deptNameTextView;
    std::shared_ptr<ui::Label> lastStatusTextView;

    // Closes the menu and presents the own profile.
    void openMyProfile();

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
