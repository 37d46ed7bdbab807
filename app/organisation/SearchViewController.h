#pragma once

#include "ui/base/BaseViewController.h"

// The older generation's member search. Until its screen is built it is a blank screen.
class SearchViewController : public BaseViewController {
  public:
    // Makes core's slide-out menu open this screen.
    static void registerFactory();

    void viewDidLoad() override;
};
