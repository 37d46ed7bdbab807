#include "messagebox/UnifiedBoxViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Log.h"

void UnifiedBoxViewController::registerFactory() {
    ScreenFactory::shared().olderStorageBox = [] { return std::make_shared<UnifiedBoxViewController>(); };
}

UnifiedBoxViewController::UnifiedBoxViewController() {
    opensMenuAfterUnlock = true;
}

void UnifiedBoxViewController::viewDidLoad() {
    MenuBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    titleBar = std::make_shared<ui::View>();
    titleBar->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    menuButton = std::make_shared<ui::Button>();
    menuButton->setImage(AppFunc::loadBundleImage("navigation_quick_menu.png"), ui::ControlState::normal);
    std::weak_ptr<UnifiedBoxViewController> weak =
        std::static_pointer_cast<UnifiedBoxViewController>(shared_from_this());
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

void UnifiedBoxViewController::viewDidLayoutSubviews() {
    MenuBaseViewController::viewDidLayoutSubviews();
    menuButton->setFrame({0, 0, 50, 50});
}
