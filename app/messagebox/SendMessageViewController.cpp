#include "messagebox/SendMessageViewController.h"

#include "core/ScreenFactory.h"

void SendMessageViewController::registerFactory() {
    ScreenFactory::shared().olderSendMessage = [] { return std::make_shared<SendMessageViewController>(); };
}

void SendMessageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
