#include "profile/SettingVC.h"

#include "core/ScreenFactory.h"

void SettingVC::registerFactory() {
    ScreenFactory::shared().tabScreens[4] = [] { return std::make_shared<SettingVC>(); };
}

void SettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
