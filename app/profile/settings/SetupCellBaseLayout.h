#pragma once

#include <memory>

#include "ui/layout/UIRelativeLayout.h"

class BaseViewController;

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of the older settings screens, built for a height of 60: a bold title, a grey help text
// under it, a grey value at the right edge and a separator line at the bottom. Subclasses fill
// the texts; the owner places the row and sets parentVC.
class SetupCellBaseLayout : public UIRelativeLayout {
  public:
    static constexpr double rowHeight = 60;

    SetupCellBaseLayout();

    // The title and help texts from the text table.
    void setTexts(const char* titleKey, const char* helpKey);

    // The owning screen; the screen holds the row.
    std::weak_ptr<BaseViewController> parentVC;
    // An icon slot no row fills.
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Label> helpTextView;
    std::shared_ptr<ui::Label> infoTextView;
    std::shared_ptr<ui::View> bottomView;
};
