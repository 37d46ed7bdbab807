/*
 * Declares the tree-mode bar of the organisation picker. Its click handlers act on the screen held
 * in parentVC.
 */
#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class OrganogramPopupViewController;

// The picker's bar in tree mode: cancel, the title with the number chosen, search, confirm.
class OrganogramPopupTitleBar : public UIRelativeLayout {
  public:
    OrganogramPopupTitleBar();

    void onBackClick();
    void onSearchClick();
    void onConfirmClick();
    void setConfirmEnabled(bool on);
    void setTitleCount(long count);

    // Weak, so the bar held by the screen holds no cycle back to it. The screen fills this in its
    // viewDidLoad.
    std::weak_ptr<OrganogramPopupViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::ImageView> titleImage;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> searchButton;
    std::shared_ptr<ui::Button> confirmButton;
};
