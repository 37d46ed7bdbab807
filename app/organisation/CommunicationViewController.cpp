#include "organisation/CommunicationViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Log.h"

void CommunicationViewController::registerFactory() {
    ScreenFactory::shared().olderHub = [](const std::weak_ptr<LoginViewDelegate>& delegate) {
        auto hub = std::make_shared<CommunicationViewController>();
        hub->loginDelegate = delegate;
        return hub;
    };
}

CommunicationViewController::CommunicationViewController() {
    opensMenuAfterUnlock = true;
}

void CommunicationViewController::viewDidLoad() {
    MenuBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    titleBar = std::make_shared<ui::View>();
    titleBar->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    menuButton = std::make_shared<ui::Button>();
    menuButton->setImage(AppFunc::loadBundleImage("navigation_quick_menu.png"), ui::ControlState::normal);
    std::weak_ptr<CommunicationViewController> weak =
        std::static_pointer_cast<CommunicationViewController>(shared_from_this());
    menuButton->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock())
                self->openMenu(true);
        },
        ui::ControlEvent::touchUpInside);
    titleBar->addSubview(menuButton);
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    screenLayout->addSubview(titleBar);
}

void CommunicationViewController::viewDidLayoutSubviews() {
    MenuBaseViewController::viewDidLayoutSubviews();
    menuButton->setFrame({0, 0, 50, 50});
}

void CommunicationViewController::onLoginFinished() {
    ui::log("로그인성공");
    openMenu(false);
}

void CommunicationViewController::onChangeScreenGeneration() {
    if (auto delegate = loginDelegate.lock())
        delegate->onChangeScreenGeneration();
}
