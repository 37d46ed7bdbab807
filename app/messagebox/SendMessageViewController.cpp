#include "messagebox/SendMessageViewController.h"

#include "core/ScreenFactory.h"

void SendMessageViewController::registerFactory() {
    ScreenFactory::shared().olderSendMessage = [] {
        auto screen = std::make_shared<SendMessageViewController>();
        screen->__groups = std::nullopt;
        screen->__users = std::nullopt;
        return screen;
    };
}

void SendMessageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
