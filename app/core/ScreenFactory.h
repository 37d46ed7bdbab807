#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class AppDelegate;
class LoginViewDelegate;
class RP_CreateChatRoom_R;

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// The lock kinds by the stored lock type: "0" PIN, "1" pattern, "2" biometrics.
enum class LockKind { pin, pattern, biometrics };

// How core reaches the screens, which it does not know: the screens' library registers its makers
// at start (from main). A maker left empty means that screen does not exist in this build; core
// then opens nothing.
struct ScreenFactory {
    // A lock screen in unlock use (the delegate set, no back button, first step), of the newer
    // generation when `isNew`.
    std::function<std::shared_ptr<ui::ViewController>(LockKind kind, bool isNew,
                                                      const std::shared_ptr<AppDelegate>& delegate)>
        lockScreen;
    // The sign-in screen of the newer generation, reporting to `delegate`.
    std::function<std::shared_ptr<ui::ViewController>(const std::weak_ptr<LoginViewDelegate>& delegate)>
        signInScreen;
    // The older generation's hub, the root of the start navigation when isNew is off.
    std::function<std::shared_ptr<ui::ViewController>(const std::weak_ptr<LoginViewDelegate>& delegate)>
        olderHub;
    // The newer chat room, and the navigation controller of the chat list that loaded last (on a
    // tablet, the split screen's right side).
    std::function<std::shared_ptr<ui::ViewController>(const std::string& roomId)> chatRoom;
    std::function<std::shared_ptr<ui::NavigationController>()> chatListNavigation;
    std::function<std::shared_ptr<ui::NavigationController>()> padRightNavigation;
    // The older chat room for a room's description.
    std::function<std::shared_ptr<ui::ViewController>(const RP_CreateChatRoom_R& room)> olderChatRoom;
    // Pushes the storage box onto the navigation controller and shows its page.
    std::function<void(const std::shared_ptr<ui::NavigationController>& navigation, int page)> unifiedBox;

    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;
    // The newer main screen's tab screens by tab index: hotlist, chat list, notes, memo, settings.
    // An empty maker gives a blank screen in that tab.
    std::array<Maker, 5> tabScreens;
    // The older generation's screens opened from the slide-out menu: a new message to nobody yet,
    // the storage box, the member search, a new video conference, the settings, and the own profile.
    Maker olderSendMessage;
    Maker olderStorageBox;
    Maker olderSearch;
    Maker newVisualConference;
    Maker olderSettings;
    // The settings' own screens the slide-out menu also leads to: the IP phone (a menu screen),
    // and the call history, the bookmarks and the notification settings (presented full screen).
    Maker olderIPPhone;
    Maker callHistory;
    Maker bookmarks;
    Maker notificationSettings;
    Maker myProfile;
    // The note screens the newer main screen opens when asked by notification: the category
    // drawer, the detail drawer (from the detail's values) and a note's detail.
    std::function<std::shared_ptr<ui::ViewController>(const ui::Value::List& catalogData)> noteMenu;
    std::function<std::shared_ptr<ui::ViewController>(const ui::Dictionary& userInfo)> noteDetailMenu;
    std::function<std::shared_ptr<ui::ViewController>(std::int64_t msgId)> noteDetail;

    static ScreenFactory& shared();
};
