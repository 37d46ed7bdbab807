#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AuthDelegates.h"
#include "frameworks/communication/LoginApplicationDelegate.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "frameworks/devicemanagement/DeviceManagementClient.h"
#include "platform/foundation/URL.h"
#include "platform/services/UserNotificationCenterDelegate.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "ui/popup/CommonDialog.h"

class APNSData;
class DataManager;
class DeviceManagementClient;
class LoadingView;
class LoginManager;
class ReconnectingIndicator;
class RP_CreateChatRoom_R;
class RP_DptGrp_R;
class RP_DptUser_R;
class StartViewController;

namespace ui {
class AlertController;
class Timer;
class ViewController;
class Window;
}  // namespace ui

// The one long-lived object of the application: it owns the window, the chat data model, the
// login manager, the loading overlay and the start navigation controller. Every screen reaches it
// through the shared application object.
class AppDelegate : public ui::ApplicationDelegate,
                    public LoginApplicationDelegate,
                    public TcpReceiverDelegate,
                    public ui::UserNotificationCenterDelegate,
                    public DeviceManagementClientDelegate,
                    public CommonDialogDelegate,
                    public PinViewControllerDelegate,
                    public PatternViewControllerDelegate,
                    public FingerPrintViewControllerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    // Identifiers of the local notifications, the one notification category and its action.
    static constexpr const char* chatNotificationId = "chatting";
    static constexpr const char* messageNotificationId = "message";
    static constexpr const char* inviteRoomCategoryId = "inviteRoom";
    static constexpr const char* cancelActionId = "cancel";
    // The invitation answered on the desktop's notification itself, without the question.
    static constexpr const char* acceptInvitationActionId = "acceptInvitation";
    static constexpr const char* refuseInvitationActionId = "refuseInvitation";
    // The tag of the invitation's question.
    static constexpr int invitationDialogTag = 1;

    // The shared application object's delegate; none when it is not an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();
    // The shared delegate's data manager, login manager and window; none without one.
    static std::shared_ptr<DataManager> sharedDataManager();
    static std::shared_ptr<LoginManager> sharedLoginManager();
    static std::shared_ptr<ui::Window> sharedWindow();
    // The signed-in user's id from the login manager; none before a sign-in.
    static std::optional<std::string> signedInUserId();
    // Signed in, and the application in the foreground: the time to ask the server.
    static bool isSignedInAndActive();

    AppDelegate() = default;
    ~AppDelegate() override;

    // True when the window's root controller is one of the lock screens (a LockScreen).
    virtual bool isLockScreenShown() const;

    // --- life cycle (AppDelegateLifeCycle.cpp)
    static constexpr double lockTime = 600.0;
    static constexpr double coverTime = 1.0;
    static constexpr int cachedFileDays = 7;
    // How long the launch cover waits for the desktop's keyring before the start screen comes
    // without the secrets.
    static constexpr double keyringPatience = 1.0;
    // Posted when the launch cover gives way to the start screen because the keyring kept silent:
    // keys typed under the cover were meant for what its answer brings (a PIN for the lock), not
    // for a sign-in without the secrets.
    static constexpr const char* launchCoverWaitedOutNotification = "LaunchCoverWaitedOut";
    // Launch options: the payload (a std::shared_ptr<ui::Dictionary>) of the notification that
    // started the application.
    static constexpr const char* remoteNotificationLaunchKey =
        "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* localNotificationLaunchKey =
        "UIApplicationLaunchOptionsLocalNotificationKey";
    // A start navigation controller as the launch and the sign-out make it.
    static std::shared_ptr<StartViewController> makeStartViewController();
    bool didFinishLaunchingWithOptions(ui::Application& application, const ui::Dictionary& options) override;
    void applicationWillResignActive(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillEnterForeground(ui::Application& application) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;
    // Stores the token as lower-case hexadecimal under "APNSPushKey".
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    // The lock screen due now, ready to become the window's root; none when no lock is due.
    virtual std::shared_ptr<ui::ViewController> lockScreenController();
    virtual void showSplashScreen();
    virtual void hideSplashScreen();
    // The due lock screen becomes the window's root, else the start navigation; clears lockTimer.
    virtual void changeLockScreen();
    // Dismisses, without animation, what each controller of the start navigation presents.
    void dismissPresentedChains();
    // Removes files created more than seven days ago below the folder (sub-folders stay).
    virtual void cleanCachedFiles(const std::string& folder);

    // --- sign-in outcomes (AppDelegateSignIn.cpp)
    virtual void doLogin();
    virtual void doCheckLogin();
    void onLogined() override;
    // The sign-out: the session ends at the server when it is up and the start screen shows the
    // password sign-in. Nothing the person keeps on the device is removed.
    void onLogout() override;
    void onLogoutWithAlert() override {}
    void setCheckLogin() override;
    void onShouldUpgrade(const std::optional<std::string>& upgradeUrl,
                         const std::optional<std::string>& appVersion) override;
    virtual void setUserMobileInfo(const std::string& deviceToken);
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    // The lock screens' reports.
    void onAuthSuccess() override;
    void onAuthCancel() override;
    void finishUnlock();
    void onDialogResult(int buttonIndex, int tag) override;

    // --- device management and hand-offs (AppDelegateDeviceManagement.cpp)
    virtual void startDeviceManagement();
    void onDeviceManagementSuccess(int job, const ui::Dictionary& result) override;
    void onDeviceManagementFailure(int job, const ui::Dictionary& result) override;
    bool openURL(ui::Application& application, const std::string& url,
                 const ui::Dictionary& options) override;
    // Queues the URL's handling on the main queue; answers true at once.
    bool handleOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication);
    bool dispatchOpenedURL(const ui::URLComponents& components,
                           const std::optional<std::string>& sourceApplication);
    bool handleAgentAnswer(const ui::URLComponents& components);
    virtual bool handleTrelmoHandOff(const ui::URLComponents& components);
    virtual void openTrelmoApp();
    // "k1$v1,k2$v2": a later key wins; a piece without "$" has no value.
    static std::map<std::string, std::string> parseAgentResult(const std::string& result);

    // --- notifications (AppDelegateNotifications.cpp)
    static std::shared_ptr<APNSData> parseAPNS(const ui::Dictionary& userInfo);
    static std::optional<std::string> pushMessageText(const std::optional<std::string>& key,
                                                      const std::optional<std::vector<std::string>>& args);
    virtual void handleRemoteNotification(ui::Application& application, const ui::Dictionary& userInfo);
    virtual void handleLocalNotification(ui::Application& application,
                                         const std::optional<ui::Dictionary>& userInfo);
    void willPresentNotification(ui::UserNotificationCenter& center, const ui::UserNotification& notification,
                                 std::function<void(unsigned)> completion) override;
    void didReceiveNotificationResponse(ui::UserNotificationCenter& center,
                                        const ui::NotificationResponse& response,
                                        std::function<void()> completion) override;
    void handleNotificationResponse(const ui::NotificationResponse& response,
                                    std::function<void()> completion);
    virtual void repostAsLocalNotification(const std::shared_ptr<APNSData>& apns,
                                           const ui::Dictionary& userInfo);
    virtual void launchScreenByAPNS(const std::shared_ptr<APNSData>& apns);
    virtual void openChatRoomByPush(const std::string& roomId);
    virtual void requestRoomInfo(const std::string& roomId);
    virtual void presentChatRoom(const RP_CreateChatRoom_R& model);
    virtual void openNoteByPush(std::int64_t msgId);
    virtual void openUnifiedBox();
    virtual void showInvitationDialog(const std::optional<std::string>& roomId,
                                      const std::optional<std::string>& inviteChatterId);
    using Groups = std::vector<std::shared_ptr<RP_DptGrp_R>>;
    using Users = std::vector<std::shared_ptr<RP_DptUser_R>>;
    virtual void createChatRoomOnHome(const Users& users);
    virtual void sendMessageOnHome(const Groups& groups, const Users& users);
    virtual void addBuddiesOnHome(const std::string& groupIds, const std::string& userIds);
    // Dismisses the presented chains and pops the start navigation to its root.
    void returnToRoot();

  private:
    // The chat data model's push listeners: made at launch, registered before every sign-in and
    // dropped with the session.
    void makeDataManager();
    void registerDataListeners();
    void dropDataListeners();
    void sendRequest(std::string_view key, const std::optional<std::string>& body);
    void sendMyStatus(std::int32_t status);
    // Signs the session out at the server (when it is up) and drops it here.
    void endSignedInSession();
    // A new start navigation becomes the window's root.
    void showFreshStart();
    // The server no longer knows the session: the sign-in screen says so and asks for the password.
    void signOutAfterEndedSession();
    // At launch behind a lock: the stored session is resumed, so the unlock finds it standing (or
    // the server's refusal signs out).
    void resumeSessionBehindLock();
    // The session kept from the last run, to be resumed behind the lock, while it is the last one.
    void takeKeptSession();
    // The lock due, else the start navigation: once the store's key is known, or when the keyring
    // kept the launch waiting too long.
    void showFirstScreen();
    // The store's key came: the first screen, or the lock in place of an untouched start screen.
    void secretsBecameReady();
    void prepareSignIn();
    // Opens the device-management server's page.
    void openDeviceManagementServer();

  public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<LoginManager> loginManager;
    std::shared_ptr<StartViewController> rootVC;
    std::shared_ptr<LoadingView> loadingView;
    // Tells, on the window, that a lost connection is being made again.
    std::shared_ptr<ReconnectingIndicator> reconnectingIndicator;
    // The chat room on screen.
    std::optional<std::string> currentRoomId;
    // A parsed push waiting to be acted on.
    std::shared_ptr<APNSData> __apns;
    std::shared_ptr<DeviceManagementClient> newzeveru;
    // Started when the application goes to the background.
    std::shared_ptr<ui::Timer> lockTimer;
    // Ends the launch's wait for the keyring.
    std::shared_ptr<ui::Timer> keyringWait;
    bool firstScreenShown = false;
    // A secret written was not kept (the keyring has not handed over the store's key): the person
    // is told once a run, in an alert they close, once the start screen shows with nothing over it.
    void secretNotKept();
    // Shows that alert when it is due and nothing (a sign-in, a lock choice) stands over the start
    // screen: what goes down with such a screen would be gone before it was read.
    void tellSecretsNotKept();
    bool secretsNotKeptTold = false;
    bool secretsNotKeptDue = false;
    // The start screen's sign-in was typed into or sent: a lock the keyring hands over late no
    // longer takes its place. A sign-in screen's fields count as typed into once they change.
    bool signInBegun() const;
    bool signInTyped = false;
    static void beginsSignInWhenTyped(ui::Control& field);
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
