#pragma once

#include <memory>
#include <string>

#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/UIRelativeTableViewCell.h"

// What the two tree rows share: a tap on the check-box strip or a long press anywhere toggles the
// row's mark, a tap elsewhere opens what the row shows.
class DptRowBase : public UIRelativeTableViewCell, public ui::GestureRecognizerDelegate {
  public:
    // The check-box strip: x 0 to 40 over the row's 60 points.
    static constexpr double checkStripWidth = 40;
    static constexpr double rowHeight = 60;

    DptRowBase(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // The action of imageTap and captionLongPress (a long press acts once, when it begins).
    virtual void changeCheck(ui::GestureRecognizer& sender) = 0;
    // The action of captionTap.
    virtual void openCaption() = 0;

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    std::shared_ptr<ui::TapGestureRecognizer> imageTap;
    std::shared_ptr<ui::TapGestureRecognizer> captionTap;
    std::shared_ptr<ui::LongPressGestureRecognizer> captionLongPress;

  protected:
    // Made after the children so the recognisers sit on the row itself.
    void addGestures();
    static bool actsOn(const ui::GestureRecognizer& sender);
    static ui::Color background(bool checked);

  private:
    // The recognisers' target and delegate: lives exactly as long as the row.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
