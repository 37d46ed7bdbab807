#pragma once

#include <memory>

#include "ui/layout/UIRelativeLayout.h"

class BaseViewController;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A row of the older settings screens: a bold title, a help text under it, a value at the right
// edge and a separator line at the bottom. Subclasses fill the texts; the owner places the row.
class SetupCellBaseLayout : public UIRelativeLayout {
  public:
    SetupCellBaseLayout();

    // The owning screen; the screen holds the row.
    std::weak_ptr<BaseViewController> parentVC;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Label> helpTextView;
    std::shared_ptr<ui::Label> infoTextView;
    std::shared_ptr<ui::View> bottomView;
};

// The same row with a square on/off button at the right edge; a tap on it runs the row's action.
// The row never changes the button's selected state itself.
class SetupOnOffCellBaseLayout : public SetupCellBaseLayout {
  public:
    SetupOnOffCellBaseLayout();

    std::shared_ptr<ui::Button> onoffButton;

    void onOffClick();
    virtual void onOffAction() {}
};
