#pragma once

#include "ui/base/BaseViewController.h"

// The video conference screen. Until its screen is built it is a blank screen.
class VisualConferenceViewController : public BaseViewController {
  public:
    // Makes core's slide-out menu open this screen.
    static void registerFactory();
    // Set when a new conference is to be started.
    bool newVisual = false;

    void viewDidLoad() override;
};
