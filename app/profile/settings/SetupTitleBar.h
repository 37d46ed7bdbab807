#pragma once

#include <memory>

#include "ui/layout/UIRelativeLayout.h"

class SetupViewController;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The older settings screen's title bar: the slide-out menu's button, the settings icon and title.
class SetupTitleBar : public UIRelativeLayout {
  public:
    static constexpr double height = 50;

    SetupTitleBar();

    std::weak_ptr<SetupViewController> parentVC;
    std::shared_ptr<ui::Button> menuButton;
    std::shared_ptr<ui::ImageView> titleImage;
    std::shared_ptr<ui::Label> titleTextView;

    // Opens the parent screen's slide-out menu, animated.
    virtual void onMenuClick();
};
