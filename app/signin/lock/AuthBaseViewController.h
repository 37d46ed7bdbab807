#pragma once

#include <memory>

#include "ui/base/BaseViewController.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The base of the older lock screens: the older screens' base with a hidden cover in the
// application's colours laid over the screen.
class AuthBaseViewController : public BaseViewController {
  public:
    // A window of the smallest phones (480 points high or less) takes the compact layout.
    static bool isCompactWindow() { return appWindowSize().height <= 480; }
    AuthBaseViewController();

    std::shared_ptr<UIRelativeLayout> baseCoverView;
    std::shared_ptr<ui::ImageView> logoImage;
    std::shared_ptr<ui::Label> copyRightTextView;

    void loadView() override;
    void viewDidLayoutSubviews() override;
};
