#pragma once

#include <memory>

#include "platform/uikit/ViewController.h"

namespace ui {
class ImageView;
}

// The launch cover: the launch picture over the whole screen, shown at start and for a moment when
// the application goes to the background so its content is not seen in the task switcher.
class LaunchVC : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::ImageView> imageView;
};
