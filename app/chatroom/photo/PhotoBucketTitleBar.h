#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class PhotoBucketViewController;

// The picker's title bar: back, the title, and confirm (shown in the grid only).
class PhotoBucketTitleBar : public UIRelativeLayout {
  public:
    static constexpr double height = 50;

    PhotoBucketTitleBar();
    void onBackClick();
    void onConfirmClick();

    std::weak_ptr<PhotoBucketViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> confirmButton;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
