#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

class CallHistoryListLayout;

// The call history on a screen of its own: a title bar with back and delete over the paged list of
// the last three months. Presented; its back button dismisses it.
class CallHistoryViewController : public BaseViewController {
  public:
    static constexpr double titleBarHeight = 50;

    CallHistoryViewController();

    std::shared_ptr<UIRelativeLayout> titleBar;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<CallHistoryListLayout> listLayout;

    void viewDidLoad() override;

    void onBackClick();
    // Asks before the ticked calls go; with none ticked nothing happens.
    void onDeleteClick();

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
