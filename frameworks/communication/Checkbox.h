#pragma once

#include "platform/render/Color.h"
#include "platform/uikit/Control.h"

// A check box: a small square that is ticked or not. Setting the state in code sends nothing.
//
// While something listens to its taps (an action for touchUpInside or valueChanged) a tap inside
// toggles it and sends touchUpInside then valueChanged, the new state already set. Without a listener it
// takes no touches: they go to the view behind it, so a row that keeps the checked state in its model and
// shows it with setIsChecked gets the tap on the box too, and the box never shows a state its owner does not
// know of.
class Checkbox : public ui::Control {
  public:
    Checkbox();
    explicit Checkbox(const ui::Rect& frame);

    bool isChecked() const { return checked_; }
    void setIsChecked(bool checked);

    // The fill of the ticked box; the tick is white.
    const ui::Color& checkedColor() const { return checkedColor_; }
    void setCheckedColor(const ui::Color& color);

    std::shared_ptr<ui::View> hitTest(ui::Point point, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;
    ui::Size intrinsicContentSize() const override { return {side, side}; }
    ui::Size sizeThatFits(ui::Size size) const override { return {side, side}; }

    static constexpr double side = 20;

  protected:
    void stateDidChange() override { setNeedsDisplay(); }

  private:
    // The box drawn inside the bounds: a square centred in them.
    ui::Rect boxRect() const;

    bool checked_ = false;
    ui::Color checkedColor_ = ui::Color::fromRGB255(59, 89, 152);
};
