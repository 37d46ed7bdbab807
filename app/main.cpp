// kavro6: the application object and its delegate on the main run loop, shown by the desktop host.

#include <memory>

#include "chatlist/ChatlistVC.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/AppDelegate.h"
#include "core/CheckIdleUIApplication.h"
#include "core/DesktopNotificationPresenter.h"
#include "core/LaunchVC.h"
#include "core/LocalizedMessage.h"
#include "messagebox/SendMessageViewController.h"
#include "messagebox/UnifiedBoxViewController.h"
#include "notes/NoteVC.h"
#include "organisation/CommunicationViewController.h"
#include "organisation/SearchViewController.h"
#include "organisation/privateaddr/PrivateAddrUserEditViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/host/DesktopHost.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/Window.h"
#include "profile/HotlistVC.h"
#include "profile/MemberProfileViewController.h"
#include "profile/MemoVC.h"
#include "profile/MyProfileViewController.h"
#include "profile/SettingVC.h"
#include "profile/SetupViewController.h"
#include "profile/VisualConferenceViewController.h"
#include "profile/callhistory/CallHistoryDetailViewController.h"
#include "profile/settings/SettingsScreens.h"
#include "signin/LoginVC.h"
#include "signin/lock/LockScreens.h"

// The system libraries SDL loads for a display keep allocations for the life of the process; a
// sanitised build should not fail on them at exit.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main() {
    // The application object first: the host sets the device (phone or tablet) on it.
    auto application = std::make_shared<CheckIdleUIApplication>();
    ui::Application::setShared(application);
    ui::HostOptions defaults;
    // The application's name in the desktop's language.
    defaults.title = localizedMessage("APPNAME");
    ui::DesktopHost host(ui::HostOptions::fromEnvironment(defaults));
    // The launch cover stands until the keyring answers: keys typed as the window appears are meant
    // for the screen that its answer brings (the sign-in's id, the lock). A cover that gives way on
    // waiting brings a sign-in that they were not typed for (a PIN would show in the id): they go.
    host.holdKeysWhile([] {
        auto window = ui::Application::shared()->keyWindow();
        return window && std::dynamic_pointer_cast<LaunchVC>(window->rootViewController()) != nullptr;
    });
    ui::NotificationCenter::defaultCenter().addObserver(
        &host, AppDelegate::launchCoverWaitedOutNotification,
        [&host](const ui::Notification&) { host.dropHeldKeys(); });

    registerSignInScreen();
    registerLockScreens();
    HotlistVC::registerFactory();
    ChatlistVC::registerFactory();
    ChatRoomViewController::registerFactory();
    NoteVC::registerFactory();
    MemoVC::registerFactory();
    SettingVC::registerFactory();
    CommunicationViewController::registerFactory();
    SearchViewController::registerFactory();
    SendMessageViewController::registerFactory();
    UnifiedBoxViewController::registerFactory();
    SetupViewController::registerFactory();
    SettingsScreens::registerFactory();
    MyProfileViewController::registerFactory();
    MemberProfileViewController::registerFactory();
    PrivateAddrUserEditViewController::registerFactory();
    CallHistoryDetailViewController::registerFactory();
    VisualConferenceViewController::registerFactory();

    // The services' own prompts (the fingerprint check) go on the window the host shows.
    ui::ServiceHost::setKeyWindowProvider([] {
        const auto& shared = ui::Application::shared();
        return shared ? std::static_pointer_cast<ui::View>(shared->keyWindow()) : nullptr;
    });
    ui::URLOpener::shared().setSystemHandler(ui::URLOpener::desktopHandler());
    ui::URLOpener::shared().installInto(*application);
    application->setDelegate(std::make_shared<AppDelegate>());
    // On the desktop's notification service, or in the window where there is none.
    auto notifications = DesktopNotificationPresenter::install();
    application->launch();
    return host.run();
}
