#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/View.h"

namespace ui {
class Button;
class ViewController;
}  // namespace ui

// The constant of one edge of a popup's box, as its layout reads it: changing it and laying out
// again moves the box.
class PopupConstraint {
  public:
    explicit PopupConstraint(double constant = 0) : constant(constant) {}
    double constant;
};

// A view laid over the whole root view of a screen, dimming it and carrying a box. Its tag is its
// kind: with a tag other than 0 only one popup of that kind is on a screen at a time. On a desktop
// it has the keys while it is up (ui::ModalKeys): Escape answers as its button titled as the
// platform's Cancel or No does, else as the one button of a popup without a field, else only closes
// it; a popup with one button takes Return as that button.
class UIPopup : public ui::View {
  public:
    // The base's dimming, "#0000004C".
    static constexpr const char* dimColorText = "#0000004C";

    UIPopup();
    // What the interface file's loading leaves: the main screen's size and the base's dimming.
    virtual void awakeFromNib();
    // Over the given controller's root view, else over the topmost controller's. Without a
    // controller the popup gets a zero frame and is not shown.
    virtual void show(const std::shared_ptr<ui::ViewController>& viewController);

    bool canBecomeFirstResponder() const override { return true; }
    std::vector<ui::KeyCommand> keyCommands() override;
    void didMoveToSuperview() override;

  protected:
    std::shared_ptr<UIPopup> sharedPopup() { return std::static_pointer_cast<UIPopup>(sharedView()); }

  private:
    // The buttons a person could press now.
    std::vector<std::shared_ptr<ui::Button>> shownButtons();
};

// "#RRGGBBAA" read as one 32-bit number, each byte out of 255; clear for any other text.
ui::Color popupColor(const char* hexText);
