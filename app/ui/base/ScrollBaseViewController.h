#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/ScrollView.h"
#include "ui/base/BaseViewController.h"

// A screen whose content is a 320-point-wide relative layout in a vertical scroll view, centred in
// the screen. Subclasses set `scrollHeight` before the first layout pass.
class ScrollBaseViewController : public BaseViewController {
  public:
    static constexpr double contentWidth = 320;

    ScrollBaseViewController();

    std::shared_ptr<ui::ScrollView> scrollLayout;
    std::shared_ptr<UIRelativeLayout> baseLayout;
    std::optional<double> scrollHeight;

    void viewWillLayoutSubviews() override;
};
