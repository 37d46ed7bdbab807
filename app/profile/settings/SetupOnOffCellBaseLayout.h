#pragma once

#include <memory>

#include "profile/settings/SetupCellBaseLayout.h"

namespace ui {
class Button;
}

// The settings row with a square on/off button at the right edge. A tap runs onOffAction, which a
// subclass supplies; the button never changes its selected state (on) by itself: the owner shows
// the state it knows.
class SetupOnOffCellBaseLayout : public SetupCellBaseLayout {
  public:
    SetupOnOffCellBaseLayout();

    std::shared_ptr<ui::Button> onoffButton;

    virtual void onOffAction() {}
    // The button's touch-up-inside target.
    void onOffClick();
};
