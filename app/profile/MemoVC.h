#pragma once

#include "ui/base/BaseVC.h"

// The memo tab of the newer main screen. Until its screen is built it is a blank screen.
class MemoVC : public BaseVC {
  public:
    // Makes core's main screen put this screen in its tab.
    static void registerFactory();

    void viewDidLoad() override;
};
