#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/views/ProfileImageView.h"

class BaseViewController;

// The coloured head of the older profile screens: back button, photo (a tap shows it full screen),
// presence icon and name. Owners fill it; subclasses add their own buttons and titles.
class ProfileTopBaseLayout : public UIRelativeLayout {
  public:
    static constexpr double height = 136;

    ProfileTopBaseLayout();

    std::weak_ptr<BaseViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ProfileImageView> profileImageView;
    std::shared_ptr<ui::ImageView> presenseImageView;
    std::shared_ptr<ui::Label> userNameTextView;

    void onBackClick();
    // Escape as a tap on the back button, for the key commands of the screen this heads.
    ui::KeyCommand escapeGoesBack();
    void onProfileImageViewClick();
    // Whether the descriptor names a photo of its own (three parts, not the no-photo file).
    static bool hasPhoto(const std::optional<std::string>& descriptor);

  protected:
    // Actions of this block and its subclasses are tied to its life.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
