#pragma once

#include <memory>

#include "platform/uikit/Label.h"
#include "ui/layout/LayoutParams.h"

// A label at its parent's right, in a place of the width it was made with, and the neighbour that
// ends before it. A text the device language's face draws wider than the place (the digits of a date
// in a wider face) widens the place leftward to it rather than showing cut; the neighbour ends where
// the text begins, or where it was made to end where that is earlier.
class TrailingLabelFit {
  public:
    // Takes the place's width and both right margins as they were made.
    TrailingLabelFit(std::shared_ptr<RelativeLayoutParams> place,
                     std::shared_ptr<RelativeLayoutParams> neighbour);

    // Sets the place's width and the neighbour's right margin for the label's text; true where either
    // changed, so the parent lays out again.
    bool fit(const ui::Label& label);

  private:
    std::shared_ptr<RelativeLayoutParams> place_;
    std::shared_ptr<RelativeLayoutParams> neighbour_;
    double width_;
    double right_;
    double neighbourRight_;
};
