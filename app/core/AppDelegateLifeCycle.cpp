// The application delegate's start-up and life cycle: the launch, the lock screen that is due,
// background and foreground, the launch cover, the device token and the cleaning of cached files.

#include <cstdio>

#include "core/APNSData.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CheckIdleUIApplication.h"
#include "core/LaunchVC.h"
#include "core/LockScreen.h"
#include "core/PushNotiView.h"
#include "core/ScreenFactory.h"
#include "core/StartViewController.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/quenbylib/Device.h"
#include "frameworks/securekeypad/KeypadPasswordCipher.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/RemoteNotifications.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/ReconnectingIndicator.h"

namespace {

// Brings the application up and follows it through its life cycle. didFinishLaunchingWithOptions
// sets up storage, communication, the login manager, notifications and the window, and keeps a
// launch push in __apns. The first screen waits behind a launch cover until the store's secrets
// are ready or keyringPatience runs out; showFirstScreen then puts up either the lock screen, with
// the kept session resuming behind it, or the start screen. Going to the background covers the
// window, starts lockTimer and drops the TCP link and its listeners. Becoming active stops the
// timer, registers the listeners again and reconnects when the lock had not yet come.
ui::ModalPresentationStyle startPresentationStyle() {
    return Device::getMajorVersion() > 7 ? ui::ModalPresentationStyle::overFullScreen
                                         : ui::ModalPresentationStyle::currentContext;
}

// A missing key, or a value that is not a dictionary, gives nullptr; otherwise parseAPNS decides
// the result.
std::shared_ptr<APNSData> pushFromLaunchOption(const ui::Dictionary& options, const char* key) {
    auto found = options.find(key);
    if (found == options.end())
        return nullptr;
    auto payload = found->second.asObject<ui::Dictionary>();
    return payload ? AppDelegate::parseAPNS(*payload) : nullptr;
}

}  // namespace

// Each call builds a new start controller. Its style is over full screen when the device's major
// version is above 7, and current context otherwise.
std::shared_ptr<StartViewController> AppDelegate::makeStartViewController() {
    auto start = StartViewController::make();
    start->setModalPresentationStyle(startPresentationStyle());
    return start;
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&, const ui::Dictionary& options) {
    // Opens the store and asks the desktop's keyring for its key without waiting for the answer.
    CommonFunc::initCommon(ui::Bundle::main().bundleIdentifier());
    Device::initInfo();
    // Communication, the database and sounds are set up before the data manager and login manager
    // exist. The login manager gets its cipher and reported version before CommHandler receives
    // it.
    CommHandler::initHttp("", "");
    CommHandler::initTcp(_Server::shared().hostList(), _Server::shared().portList(), "1");
    CommHandler::setTrustAnchorFile(_Server::trustAnchorFile());
    KavroDataBaseHelper::initKavroDB();
    AppFunc::loadSounds();
    makeDataManager();
    loginManager = std::make_shared<LoginManager>();
    loginManager->setPasswordCipher(std::make_shared<KeypadPasswordCipher>());
    loginManager->setAppVersion(AppFunc::reportedAppVersion());
    CommHandler::setLoginManager(loginManager);
    loadingView = std::make_shared<LoadingView>();

    auto& center = ui::UserNotificationCenter::current();
    // Local notifications still pending from an earlier run are cleared at every launch.
    center.removeAllPendingNotificationRequests();
    center.setDelegate(std::static_pointer_cast<ui::UserNotificationCenterDelegate>(shared_from_this()));
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Remote registration is requested only once the person grants notifications, and it runs on
    // the main run loop. The token reaches didRegisterForRemoteNotificationsWithDeviceToken only
    // while the delegate lives.
    center.requestAuthorization(7, [weak](bool granted, std::optional<ui::NotificationError>) {
        if (!granted)
            return;
        ui::RunLoop::main().async([weak] {
            ui::RemoteNotifications::registerForRemoteNotifications([weak](std::vector<std::uint8_t> token) {
                if (auto self = weak.lock())
                    self->didRegisterForRemoteNotificationsWithDeviceToken(token);
            });
        });
    });
    ui::NotificationAction cancel{cancelActionId, "Cancel", ui::NotificationActionOption::foreground};
    // A single category, for room invitations, carries one Cancel action that brings the
    // application to the foreground.
    center.setNotificationCategories({ui::NotificationCategory{inviteRoomCategoryId, {cancel}, {}, 0}});

    // The window must exist before the reconnecting indicator, which is built on it.
    window = std::make_shared<ui::Window>(ui::Window::mainScreenBounds());
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
    PushNotiView::install();
    reconnectingIndicator = std::make_shared<ReconnectingIndicator>(window);

    // Built now, but shown only later, by showFirstScreen, hideSplashScreen or changeLockScreen.
    rootVC = makeStartViewController();

    if (auto remote = pushFromLaunchOption(options, remoteNotificationLaunchKey))
        __apns = remote;
    // The local notification is read second, so when both options are present it replaces the
    // remote one in __apns.
    if (auto local = pushFromLaunchOption(options, localNotificationLaunchKey))
        __apns = local;

    // The lock and the session behind it are sealed with the store's key: until the keyring hands
    // it over the launch cover stands, and a keyring that keeps silent is waited for only so long.
    if (!CommonFunc::secretsReady()) {
        window->setRootViewController(std::make_shared<LaunchVC>());
        // If the keyring stays silent for keyringPatience, observers are told the cover was waited
        // out, and the first screen comes anyway.
        keyringWait = ui::RunLoop::main().asyncAfter(keyringPatience, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            ui::NotificationCenter::defaultCenter().post(launchCoverWaitedOutNotification);
            self->showFirstScreen();
        });
    }
    // Whichever of this and the timer arrives first shows the first screen. showFirstScreen
    // cancels the timer, and a readiness arriving later takes secretsBecameReady's second path.
    CommonFunc::whenSecretsReady([weak] {
        if (auto self = weak.lock())
            self->secretsBecameReady();
    });
    return true;
}

void AppDelegate::showFirstScreen() {
    // Runs once: the flag turns later calls into no-ops, and the keyring timer is cancelled so it
    // cannot show a second screen.
    if (firstScreenShown)
        return;
    firstScreenShown = true;
    if (keyringWait)
        keyringWait->invalidate();
    keyringWait.reset();
    // The session of the person still signed in, to be resumed behind the lock.
    takeKeptSession();
    // With a test server the device-management client is not started.
    if (!_Server::shared().isTest)
        startDeviceManagement();
    // A lock whose secret the keyring keeps to itself resumes nothing: the start screen's sign-in
    // asks for the password, and the idle lock comes after it.
    if (auto lock = AppFunc::isPinActive() ? lockScreenController() : nullptr) {
        window->setRootViewController(lock);
        resumeSessionBehindLock();
        return;
    }
    window->setRootViewController(rootVC);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The launch push is handled on the next run-loop turn, after the start screen is the root,
    // and is then cleared so it opens only once.
    ui::RunLoop::main().async([weak] {
        if (auto self = weak.lock()) {
            auto apns = self->__apns;
            self->launchScreenByAPNS(apns);
            self->__apns.reset();
        }
    });
    if (auto idle = CheckIdleUIApplication::shared())
        idle->resetIdleTimer(false);
}

void AppDelegate::secretsBecameReady() {
    if (!firstScreenShown) {
        showFirstScreen();
        return;
    }
    // The start screen came without the keyring's answer. While the person has not begun to sign in,
    // the lock kept from the last run still takes its place.
    if (!window || !rootVC || window->rootViewController() != rootVC || signInBegun())
        return;
    takeKeptSession();
    auto lock = lockScreenController();
    if (!lock)
        return;
    // The idle timer is stopped before the lock goes up.
    if (auto idle = CheckIdleUIApplication::shared())
        idle->stopIdleTimer();
    rootVC = makeStartViewController();  // without the sign-in the first one put up
    window->setRootViewController(lock);
    resumeSessionBehindLock();
}

void AppDelegate::takeKeptSession() {
    // A sign-in whose session id the keyring could not keep ended the kept one: put to the server,
    // it would be refused and sign the person out; the lock's own secret signs in instead.
    if (CommonFunc::getData(AppFunc::keptSessionStaleKey) == "Y")
        return;
    // Otherwise the kept session id goes to the login manager, but only when a re-login is
    // possible at all.
    if (auto session = CommonFunc::getAesPw1(); session && loginManager->isReLoginPossible())
        loginManager->setLastSessionId(*session);
}

void AppDelegate::resumeSessionBehindLock() {
    const auto& session = loginManager ? loginManager->lastSessionId() : std::nullopt;
    // Resumes only when a non-empty session id is set and no TCP link is connected. Sign-in is
    // prepared before the re-login check and the TCP start.
    if (!session || session->empty() || CommHandler::isTcpConnected())
        return;
    prepareSignIn();
    CommHandler::checkReLogin();
    if (!CommHandler::isTcpStarted())
        CommHandler::startTcp();
}

std::shared_ptr<ui::ViewController> AppDelegate::lockScreenController() {
    // Switched on, the lock comes also while the keyring keeps its secret: the window is never left
    // open, and the lock screen asks for the password instead.
    if (isLockScreenShown() || !AppFunc::isLockOn())
        return nullptr;
    // A lock with no one signed in behind it opens nothing: the start screen asks for the password.
    if (!loginManager || !loginManager->isReLoginPossible())
        return nullptr;
    // Type "0" is a PIN, "1" a pattern and "2" biometrics, which has no stored secret to check. A
    // missing secret signs the person out only when the secret is readable; an unreadable one
    // still gets its lock.
    const std::string type = AppFunc::lastPinType();
    const bool secretReadable = AppFunc::lockSecretReadable();
    LockKind kind;
    if (type == "0") {
        auto pin = CommonFunc::getPin();
        if (secretReadable && (!pin || pin->empty())) {
            onLogout();
            return nullptr;
        }
        kind = LockKind::pin;
    } else if (type == "1") {
        auto pattern = CommonFunc::getPattern();
        if (secretReadable && (!pattern || pattern->empty())) {
            // A lock without its secret cannot be passed, and no lock at all would leave the
            // session open: sign out, as for a PIN lock without its PIN.
            onLogout();
            return nullptr;
        }
        kind = LockKind::pattern;
    } else if (type == "2") {
        kind = LockKind::biometrics;
    } else {
        return nullptr;
    }
    auto& maker = ScreenFactory::shared().lockScreen;
    if (!maker) {
        ui::log("lockScreenController: no lock screens in this build");
        return nullptr;
    }
    // The maker receives the kind, the isNew flag and this delegate. Under isNew the lock also
    // covers the full screen.
    auto screen = maker(kind, _Server::shared().isNew, shared_from_this());
    if (screen && _Server::shared().isNew)
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    return screen;
}

void AppDelegate::applicationWillResignActive(ui::Application&) {
    ui::log("applicationWillResignActive");
    // Leaving the active state closes the office session, except with a test server.
    if (!_Server::shared().isTest && newzeveru)
        newzeveru->officeLogout();
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
    ui::log("applicationWillTerminate");
    if (!_Server::shared().isTest && newzeveru)
        newzeveru->officeLogout();
}

void AppDelegate::applicationDidEnterBackground(ui::Application& application) {
    _App::shared().isBackground = true;
    ui::log("applicationDidEnterBackground");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The expiry handler ends the background task and marks it invalid.
    bgTask = application.beginBackgroundTask([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        ui::Application::shared()->endBackgroundTask(self->bgTask);
        self->bgTask = ui::Application::invalidBackgroundTask;
    });
    if (auto idle = CheckIdleUIApplication::shared())
        idle->stopIdleTimer();
    // Unless a lock is already up, the window is covered at once and uncovered after coverTime,
    // and lockTimer is started to bring the lock after lockTime. For example, a return within
    // lockTime finds the timer still valid in applicationDidBecomeActive.
    if (!isLockScreenShown()) {
        showSplashScreen();
        ui::Timer::scheduledTimer(coverTime, false, [weak](ui::Timer&) {
            if (auto self = weak.lock())
                self->hideSplashScreen();
        });
        // A timer from an earlier trip to the background is cancelled, so only one can fire.
        if (lockTimer)
            lockTimer->invalidate();
        lockTimer = ui::Timer::scheduledTimer(lockTime, false, [weak](ui::Timer&) {
            if (auto self = weak.lock())
                self->changeLockScreen();
        });
    }
    CommHandler::stopCheckConnection();
    // The TCP link, its command codes and the data listeners are dropped together;
    // applicationDidBecomeActive registers the codes and listeners again.
    if (CommHandler::isTcpStarted()) {
        CommHandler::disconnectTcp();
        if (loginManager)
            loginManager->unregisterCommandCodes();
        dropDataListeners();
    }
}

void AppDelegate::applicationWillEnterForeground(ui::Application&) {
    // The idle timer restarts on return unless a lock is showing.
    if (!isLockScreenShown())
        if (auto idle = CheckIdleUIApplication::shared())
            idle->resetIdleTimer(true);
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
    ui::log("applicationDidBecomeActive");
    _App::shared().isBackground = false;
    // Device management is skipped with a test server. Once the agent check has passed, the office
    // session is reopened on the next run-loop turn; otherwise the client is started again.
    if (_Server::shared().isTest) {
        ui::log("ZEveru is not working for test!");
    } else if (zeveruComplete) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        ui::RunLoop::main().async([weak] {
            if (auto self = weak.lock(); self && self->newzeveru)
                self->newzeveru->officeLogin();
        });
    } else {
        startDeviceManagement();
    }
    // Read before cancelling: a still-valid timer means the return came before lockTime passed,
    // since changeLockScreen clears the timer once it fires.
    const bool lockTimerRunning = lockTimer && lockTimer->isValid();
    if (lockTimer)
        lockTimer->invalidate();
    lockTimer.reset();
    // Listeners and command codes are restored whenever a re-login is possible and a lock is
    // active. The TCP re-login runs only when the lock had not yet come.
    if (loginManager && loginManager->isReLoginPossible() && AppFunc::isPinActive()) {
        loginManager->setLaDelegate(std::static_pointer_cast<LoginApplicationDelegate>(shared_from_this()));
        registerDataListeners();
        loginManager->registerCommandCodes();
        if (lockTimerRunning) {
            ui::log("isAutoRelogin = true");
            if (!CommHandler::isTcpConnected()) {
                ui::log("isTcpConnected = false");
                CommHandler::reLogin();
                if (!CommHandler::isTcpStarted())
                    CommHandler::startTcp();
            }
        }
    }
    // Old cached chat and message files are pruned at each activation, before observers are told
    // the application is active.
    const std::string documents = CommonFunc::getDocumentDir();
    cleanCachedFiles(documents + "/CHATFILE");
    cleanCachedFiles(documents + "/MESSAGE");
    ui::NotificationCenter::defaultCenter().post(ui::Notification{"AppDidBecomeActive", nullptr, {}});
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token) {
    std::string text;
    text.reserve(token.size() * 2);
    // Writes each byte as two lowercase hex digits, so bytes 0x0a and 0xff give "0aff". The
    // three-byte buffer holds the two digits and the terminating null.
    for (std::uint8_t byte : token) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    CommonFunc::setData(text, AppFunc::apnsPushKey);
}

void AppDelegate::showSplashScreen() {
    if (!window)
        return;
    // Each cover is a new LaunchVC in place of whatever was the root.
    window->setRootViewController(std::make_shared<LaunchVC>());
}

void AppDelegate::hideSplashScreen() {
    // Restores the start screen only if the cover is still the root, so a lock put up in the
    // meantime stays.
    if (window && rootVC && dynamic_cast<LaunchVC*>(window->rootViewController().get()))
        window->setRootViewController(rootVC);
}

void AppDelegate::changeLockScreen() {
    // Shows the lock if one is due; otherwise the start screen, unless a lock is already shown.
    // lockTimer is cleared either way.
    if (window) {
        if (auto lock = lockScreenController())
            window->setRootViewController(lock);
        else if (rootVC && !isLockScreenShown())
            window->setRootViewController(rootVC);
    }
    if (lockTimer)
        lockTimer->invalidate();
    lockTimer.reset();
}

void AppDelegate::dismissPresentedChains() {
    if (!rootVC)
        return;
    // For each controller of the start screen, counts the chain of presented controllers and calls
    // dismiss on that controller once per level counted, without animation.
    for (const auto& controller : rootVC->viewControllers()) {
        int depth = 0;
        for (auto presented = controller->presentedViewController(); presented;
             presented = presented->presentedViewController())
            ++depth;
        for (int i = 0; i < depth; ++i)
            controller->dismiss(false);
    }
}

void AppDelegate::cleanCachedFiles(const std::string& folder) {
    // Removes files created more than cachedFileDays days ago, descending into subfolders but
    // leaving the folders themselves. With cachedFileDays 7, a file created 8 days ago goes and
    // one 6 days old stays. A missing folder does nothing.
    const ui::Date cutOff =
        ui::Calendar::current().dateByAdding(ui::CalendarUnit::Day, -cachedFileDays, ui::now());
    auto entries = ui::FileManager::contentsOfDirectory(folder);
    if (!entries)
        return;
    for (const auto& entry : *entries) {
        const std::string path = folder + "/" + entry.name;
        if (entry.isDirectory) {
            cleanCachedFiles(path);
            continue;
        }
        auto attributes = ui::FileManager::attributes(path);
        // A file whose attributes cannot be read, or whose removal fails, ends the pass over this
        // folder; a parent folder's pass goes on.
        if (!attributes)
            return;
        // A file created exactly at the cut-off is removed.
        if (cutOff < attributes->creationDate)
            continue;
        if (!ui::FileManager::removeItem(path))
            return;
    }
}
