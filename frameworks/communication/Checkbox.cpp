/*
 * Draws a check box and toggles it when tapped, but only while some target listens for
 * touchUpInside or valueChanged. hitTest decides whether the box takes touches at all.
 * touchesEnded flips the state and sends valueChanged, and draw paints either the filled box with
 * a white tick or the empty outlined box, inside the square that boxRect returns.
 */
#include "frameworks/communication/Checkbox.h"

#include <algorithm>

#include "platform/render/Path.h"

Checkbox::Checkbox() : Checkbox(ui::Rect{0, 0, side, side}) {}

Checkbox::Checkbox(const ui::Rect& frame) : ui::Control(frame) {
    setBackgroundColor(ui::Color::clearColor());
}

void Checkbox::setIsChecked(bool checked) {
    // Setting the same value again does not trigger a redraw.
    if (checked_ == checked) {
        return;
    }
    checked_ = checked;
    setNeedsDisplay();
}

void Checkbox::setCheckedColor(const ui::Color& color) {
    checkedColor_ = color;
    setNeedsDisplay();
}

std::shared_ptr<ui::View> Checkbox::hitTest(ui::Point point, const ui::Event* event) {
    constexpr auto tapEvents = ui::ControlEvent::touchUpInside | ui::ControlEvent::valueChanged;
    // With no such action registered, the box hands the touch to the view behind it.
    if (!ui::any(allControlEvents() & tapEvents)) {
        return nullptr;
    }
    return ui::Control::hitTest(point, event);
}

void Checkbox::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    // Decided before the base ends the tracking; the new state is set before any action runs.
    bool toggles = isTracking() && isEnabled() && !touches.empty() &&
                   isInsideForTracking(touches.front()->locationIn(this));
    // Holds a strong reference to the box, so it stays alive while the actions run, even if a
    // target removes it from its parent.
    auto keep = sharedView();
    if (toggles) {
        setIsChecked(!checked_);
    }
    ui::Control::touchesEnded(touches, event);
    if (toggles) {
        sendActions(ui::ControlEvent::valueChanged, event);
    }
}

ui::Rect Checkbox::boxRect() const {
    const ui::Rect& b = bounds();
    // The box is the largest centred square inside the bounds, less 2 points, and never negative.
    // A 20×20 box gives an 18×18 square at (1, 1); bounds of 2 or less give an empty square, and
    // nothing is drawn.
    double length = std::max(0.0, std::min(b.width(), b.height()) - 2);
    return {b.midX() - length / 2, b.midY() - length / 2, length, length};
}

void Checkbox::draw(ui::Canvas& canvas, const ui::Rect& dirty) {
    ui::Rect box = boxRect();
    if (box.isEmpty()) {
        return;
    }
    // The corner radius is 15% of the side: 2.7 for an 18-point box.
    double radius = box.width() * 0.15;
    canvas.save();
    // save and restore keep this alpha, and the line settings below, from leaking into later
    // drawing.
    if (!isEnabled()) {
        canvas.setAlpha(0.5);
    }
    canvas.setLineWidth(1.5);
    if (checked_) {
        canvas.setFillColor(checkedColor_);
        canvas.fillRoundedRect(box, ui::CornerRadii::uniform(radius));
        ui::Path tick;
        tick.moveTo({box.minX() + box.width() * 0.22, box.minY() + box.height() * 0.52})
            .lineTo({box.minX() + box.width() * 0.42, box.minY() + box.height() * 0.72})
            .lineTo({box.minX() + box.width() * 0.78, box.minY() + box.height() * 0.30});
        canvas.setStrokeColor(ui::Color::whiteColor());
        // The tick's width grows with the box but is never below 1.5; an 18-point box gives 2.16.
        canvas.setLineWidth(std::max(1.5, box.width() * 0.12));
        canvas.setLineCap(ui::LineCap::round);
        canvas.setLineJoin(ui::LineJoin::round);
        canvas.strokePath(tick);
    } else {
        canvas.setFillColor(ui::Color::whiteColor());
        canvas.fillRoundedRect(box, ui::CornerRadii::uniform(radius));
        canvas.setStrokeColor(ui::Color::fromRGB255(165, 165, 171));
        // The outline is inset by half of its 1.5-point width, so the whole stroke falls inside
        // the filled square.
        canvas.strokeRoundedRect(box.inset(0.75, 0.75), ui::CornerRadii::uniform(radius));
    }
    canvas.restore();
}
