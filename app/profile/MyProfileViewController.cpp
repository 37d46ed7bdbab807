#include "profile/MyProfileViewController.h"

#include "core/ScreenFactory.h"

void MyProfileViewController::registerFactory() {
    ScreenFactory::shared().myProfile = [] {
        auto screen = std::make_shared<MyProfileViewController>();

        return screen;
    };
}

void MyProfileViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
