#include "profile/ChatRoomOpener.h"

#include "core/MainVC.h"
#include "core/ScreenFactory.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"

namespace ChatRoomOpener {

std::shared_ptr<ui::ViewController> makeChatScreen(const std::string& roomId) {
    auto& factory = ScreenFactory::shared();
    auto screen = factory.chatRoom ? factory.chatRoom(roomId) : nullptr;
    if (screen)
        screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

void selectChatTab() {
    if (auto main = MainVC::current())
        main->selectTab(MainVC::chatListTab);
}

void pushChatScreen(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen)
        return;
    auto& factory = ScreenFactory::shared();
    const auto& app = ui::Application::shared();
    if (app && app->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad) {
        auto navigation = factory.padRightNavigation ? factory.padRightNavigation() : nullptr;
        if (!navigation)
            return;
        navigation->popToRootViewController(false);
        navigation->pushViewController(screen, true);
        return;
    }
    auto navigation = factory.chatListNavigation ? factory.chatListNavigation() : nullptr;
    if (navigation)
        navigation->pushViewController(screen, true);
}

}  // namespace ChatRoomOpener
