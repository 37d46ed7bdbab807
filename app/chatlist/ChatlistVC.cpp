#include "chatlist/ChatlistVC.h"

#include "core/ScreenFactory.h"

void ChatlistVC::registerFactory() {
    ScreenFactory::shared().tabScreens[1] = [] { return std::make_shared<ChatlistVC>(); };
}

void ChatlistVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
