/*
 * Holds the gestures the two tree rows share. The constructor only forwards to the cell base, and
 * subclasses call addGestures after adding their children. gestureRecognizerShouldBegin splits the
 * two taps by the check strip, and actsOn filters long-press phases before changeCheck acts.
 */
#include "organisation/tree/DptRowBase.h"

#include "platform/render/Color.h"

DptRowBase::DptRowBase(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {}

void DptRowBase::addGestures() {
    auto* raw = this;
    // Target and delegate are weak references tied to alive_, so they expire when the row is
    // destroyed; the lambdas capture the raw row pointer.
    std::weak_ptr<const void> target = alive_;
    std::weak_ptr<ui::GestureRecognizerDelegate> delegate = std::shared_ptr<ui::GestureRecognizerDelegate>(
        alive_, static_cast<ui::GestureRecognizerDelegate*>(this));
    imageTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer& sender) { raw->changeCheck(sender); });
    captionTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer&) { raw->openCaption(); });
    captionLongPress = std::make_shared<ui::LongPressGestureRecognizer>(
        target, [raw](ui::GestureRecognizer& sender) { raw->changeCheck(sender); });
    for (const std::shared_ptr<ui::GestureRecognizer>& recognizer :
         {std::static_pointer_cast<ui::GestureRecognizer>(imageTap),
          std::static_pointer_cast<ui::GestureRecognizer>(captionTap),
          std::static_pointer_cast<ui::GestureRecognizer>(captionLongPress)}) {
        recognizer->setDelegate(delegate);
        addGestureRecognizer(recognizer);
    }
}

bool DptRowBase::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (&recognizer != imageTap.get() && &recognizer != captionTap.get())
        return true;
    const ui::Point at = recognizer.locationInView(this);
    // A tap at (25, 30) is in the strip, so imageTap begins and captionTap does not, and
    // changeCheck runs; at (120, 30) only captionTap begins. A long press always begins.
    const bool inStrip = at.x >= 0 && at.x < checkStripWidth && at.y >= 0 && at.y < rowHeight;
    return &recognizer == imageTap.get() ? inStrip : !inStrip;
}

bool DptRowBase::actsOn(const ui::GestureRecognizer& sender) {
    // Taps end as they are recognised; a long press reports every phase and acts only on its first.
    if (dynamic_cast<const ui::LongPressGestureRecognizer*>(&sender))
        return sender.state() == ui::GestureRecognizerState::began;
    return true;
}

ui::Color DptRowBase::background(bool checked) {
    // Checked rows are light grey and unchecked rows white.
    return checked ? ui::Color::fromRGB255(238, 238, 238) : ui::Color::whiteColor();
}
