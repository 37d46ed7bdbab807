#include "profile/HotlistVC.h"

#include "core/ScreenFactory.h"

void HotlistVC::registerFactory() {
    ScreenFactory::shared().tabScreens[0] = [] { return std::make_shared<HotlistVC>(); };
}

void HotlistVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
