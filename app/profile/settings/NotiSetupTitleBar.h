#pragma once

#include <memory>

#include "ui/layout/UIRelativeLayout.h"

class NotiSetupViewController;

namespace ui {
class Button;
class Label;
}  // namespace ui

// The notification settings' title bar: back, the title, and a master switch kept hidden.
class NotiSetupTitleBar : public UIRelativeLayout {
  public:
    static constexpr double height = 50;

    NotiSetupTitleBar();

    std::weak_ptr<NotiSetupViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> onOffButton;

    // Flips "NotiActiveYN", redraws the parent and posts "NotiToggleNotiActive"; sends nothing.
    virtual void toggleAllNotifications();
    void onBackClick();
    void onOffClick() { toggleAllNotifications(); }
};
