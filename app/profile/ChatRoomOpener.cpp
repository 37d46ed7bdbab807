/*
 * Opens a chat room through hooks from `ScreenFactory`. Each hook is checked before it is called,
 * so an absent hook gives no screen or no navigation, and `pushChatScreen` then does nothing.
 */
#include "profile/ChatRoomOpener.h"

#include "core/MainVC.h"
#include "core/PadMainVC.h"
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

namespace {

bool onPad() {
    const auto& app = ui::Application::shared();
    return app && app->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
}

std::shared_ptr<ui::NavigationController> chatNavigation() {
    auto& factory = ScreenFactory::shared();
    // On a tablet, rooms open on the split screen's right side; on a phone, on the chat list.
    if (onPad())
        return factory.padRightNavigation ? factory.padRightNavigation() : nullptr;
    return factory.chatListNavigation ? factory.chatListNavigation() : nullptr;
}

}  // namespace

bool onOlderScreens() {
    // The older screens count as shown only when no newer main screen, tablet main screen or chat
    // navigation exists.
    return !MainVC::current() && !PadMainVC::current() && !chatNavigation();
}

void pushChatScreen(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = chatNavigation();
    if (!screen || !navigation)
        return;
    // On a tablet the right side is popped to its root first, so the new room replaces what is
    // shown there instead of stacking on it.
    if (onPad())
        navigation->popToRootViewController(false);
    navigation->pushViewController(screen, true);
}

}  // namespace ChatRoomOpener
