#include "profile/VisualConferenceViewController.h"

#include "core/ScreenFactory.h"

void VisualConferenceViewController::registerFactory() {
    ScreenFactory::shared().newVisualConference = [] {
        auto screen = std::make_shared<VisualConferenceViewController>();
        screen->newVisual = true;
        return screen;
    };
}

void VisualConferenceViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
