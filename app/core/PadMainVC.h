#pragma once

#include <memory>

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SplitViewController.h"

// The tablet's split screen for the chat-list and notes tabs: the tab controller on the left and a
// navigation controller for details on the right.
class PadMainVC : public ui::SplitViewController {
  public:
    // The split screen whose view loaded last; empty before any.
    static std::shared_ptr<PadMainVC> current();

    // Other screens pop it to its root and push details into it.
    std::shared_ptr<ui::NavigationController> rightNVC;

    void viewDidLoad() override;
};
