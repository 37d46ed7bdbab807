#include "profile/MemoVC.h"

#include "core/ScreenFactory.h"

void MemoVC::registerFactory() {
    ScreenFactory::shared().tabScreens[3] = [] { return std::make_shared<MemoVC>(); };
}

void MemoVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
