#pragma once

#include <memory>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/ScrollBaseViewController.h"

// The older generation's launch screen, built in code: the logo on the brand colour and one line
// at the bottom. Nothing in the application opens it; a caller presents it.
class LaunchViewController : public ScrollBaseViewController {
  public:
    static constexpr const char* bottomLine = "Kavro Messenger";

    std::shared_ptr<ui::ImageView> logoImage;
    std::shared_ptr<ui::Label> bottomLabel;

    bool prefersStatusBarHidden() const override { return true; }
    void viewDidLoad() override;
};
