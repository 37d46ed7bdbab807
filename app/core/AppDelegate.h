#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Application.h"
#include "platform/uikit/ApplicationDelegate.h"

class APNSData;
class DataManager;
class DeviceManagementClient;
class LoadingView;
class LoginManager;
class StartViewController;

namespace ui {
class AlertController;
class Timer;
class Window;
}  // namespace ui

// The one long-lived object of the application: it owns the window, the chat data model, the
// login manager, the loading overlay and the start navigation controller. Every screen reaches it
// through the shared application object.
class AppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
  public:
    // Identifiers of the local notifications, the one notification category and its action.
    static constexpr const char* chatNotificationId = "chatting";
    static constexpr const char* messageNotificationId = "message";
    static constexpr const char* inviteRoomCategoryId = "inviteRoom";
    static constexpr const char* cancelActionId = "cancel";

    // The shared application object's delegate; none when it is not an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();

    AppDelegate() = default;
    ~AppDelegate() override;

    // True when the window's root controller is one of the lock screens (a LockScreen).
    virtual bool isLockScreenShown() const;

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<LoginManager> loginManager;
    std::shared_ptr<StartViewController> rootVC;
    std::shared_ptr<LoadingView> loadingView;
    // The chat room on screen.
    std::optional<std::string> currentRoomId;
    // A parsed push waiting to be acted on.
    std::shared_ptr<APNSData> __apns;
    std::shared_ptr<DeviceManagementClient> newzeveru;
    // Started when the application goes to the background.
    std::shared_ptr<ui::Timer> lockTimer;
    // A pending chat-room invitation.
    std::optional<std::string> notiRoomId;
    std::optional<std::string> notiInviteChatterId;
    bool zeveruComplete = false;
    // 1 once the login manager asked for a check sign-in.
    int pwdCheck = 0;
    ui::BackgroundTaskIdentifier bgTask = ui::Application::invalidBackgroundTask;
    // The one open upgrade prompt.
    std::shared_ptr<ui::AlertController> upgradeDialog;
};
