#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Opening a chat room from outside the chat-list tab: the chat tab is selected, and a moment later
// the room is pushed on the chat list (phones) or on the split screen's right side (tablets).
namespace ChatRoomOpener {

inline constexpr double pushDelay = 0.3;

// The newer chat room for a room id, with the bottom bar hidden when pushed; none in a build
// without it.
std::shared_ptr<ui::ViewController> makeChatScreen(const std::string& roomId);
// Selects the chat-list tab of the main screen, if there is one.
void selectChatTab();
// Whether the older screens are the ones shown: no newer main screen and no chat list to push on.
bool onOlderScreens();
// Pushes it where chat rooms open on this device; nothing without that navigation.
void pushChatScreen(const std::shared_ptr<ui::ViewController>& screen);

}  // namespace ChatRoomOpener
