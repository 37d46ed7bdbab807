#pragma once

#include "ui/base/BaseViewController.h"

// The own profile of the older generation. Until its screen is built it is a blank screen.
class MyProfileViewController : public BaseViewController {
  public:
    // Makes core's slide-out menu open this screen.
    static void registerFactory();

    void viewDidLoad() override;
};
