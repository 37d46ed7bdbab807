#pragma once

#include <memory>
#include <string>

#include "ui/layout/UIRelativeLayout.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The bar the older lock and lock-settings screens share: the application's blue, a back button at
// the left and the title. Each screen's own bar says what the back button does.
class LockTitleBar : public UIRelativeLayout {
  public:
    static constexpr double height = 50;

    explicit LockTitleBar(const std::string& titleKey);

    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;

    virtual void onBackClick() = 0;
};
