#pragma once

#include "ui/base/BaseVC.h"

// The notes tab of the newer main screen. Until its screen is built it is a blank screen.
class NoteVC : public BaseVC {
  public:
    // Makes core's main screen put this screen in its tab.
    static void registerFactory();

    void viewDidLoad() override;
};
