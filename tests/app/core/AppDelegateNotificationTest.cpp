// Remote and local notifications, the banner, and the URL hand-offs.

#include "AppDelegateFixture.h"
#include "core/APNSData.h"
#include "core/AppFunc.h"
#include "core/DesktopNotificationPresenter.h"
#include "core/HubScreen.h"
#include "core/LocalizedMessage.h"
#include "core/MainVC.h"
#include "core/PushNotiView.h"
#include "core/StartViewController.h"
#include "core/TopViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "platform/foundation/SystemText.h"
#include "platform/foundation/URL.h"
#include "platform/services/OpeningAlert.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/NavigationController.h"
#include "tests/platform/services/DesktopStandIn.h"

using namespace appdelegatetest;

namespace {

// Builds a push payload shaped like the APNs one. The caller's top-level entries are kept, and an
// "aps" dictionary is added that holds badge "3" as text, sound "default", and an alert whose
// loc-key is the kind and whose loc-args is the single argument. Each call creates new shared
// dictionaries, so one test's payload never shares nested state with another's.
ui::Dictionary payload(const std::string& kind, ui::Dictionary top = {},
                       const ui::Value& arg = ui::Value("김민수")) {
    auto alert = std::make_shared<ui::Dictionary>();
    (*alert)["loc-key"] = kind;
    (*alert)["loc-args"] = ui::Value::List{arg};
    auto aps = std::make_shared<ui::Dictionary>();
    (*aps)["alert"] = alert;
    (*aps)["badge"] = "3";
    (*aps)["sound"] = "default";
    // Any "aps" entry the caller put in top is replaced here, so callers can only add fields
    // beside it.
    top["aps"] = aps;
    return top;
}

}  // namespace

// Checks how parseAPNS turns a payload into APNSData. The badge arrives as the text "3" and is
// read as the number 3. The message is the kind's template followed by the first loc-args entry. A
// msgId is accepted as digits in a string or as an int64.
TEST_F(AppDelegateTest, APayloadIsReadIntoAPNSData) {
    auto chat = AppDelegate::parseAPNS(payload("RP1", {{"roomId", "R000004"}}));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->argKey, "RP1");
    EXPECT_EQ(chat->badge, 3);
    EXPECT_EQ(chat->sound, "default");
    EXPECT_EQ(chat->roomId, "R000004");
    EXPECT_EQ(chat->message, "New chat: 김민수");
    EXPECT_EQ(AppDelegate::parseAPNS(payload("RP2", {{"msgId", "12"}}))->msgId, 12);
    EXPECT_EQ(AppDelegate::parseAPNS(payload("RP2", {{"msgId", std::int64_t(9)}}))->msgId, 9);
    // "12a" is not all digits, so msgId comes back empty. The record itself still parses, which is
    // why the -> on the result is valid here.
    EXPECT_FALSE(AppDelegate::parseAPNS(payload("RP2", {{"msgId", "12a"}}))->msgId);
    auto invite =
        AppDelegate::parseAPNS(payload("RP5", {{"roomId", "R1"}, {"inviteChatterId", "soyeon.kwon"}}));
    EXPECT_EQ(invite->inviteChatterId, "soyeon.kwon");
    // Nothing from a plain-text alert, an unknown kind, or a first argument that is no text.
    ui::Dictionary plain = payload("RP1");
    // Builds an aps whose alert is a plain string instead of a dictionary, so there is no loc-key
    // to read and parsing must return nothing.
    auto aps = std::make_shared<ui::Dictionary>();
    (*aps)["alert"] = "hello";
    plain["aps"] = aps;
    EXPECT_FALSE(AppDelegate::parseAPNS(plain));
    EXPECT_FALSE(AppDelegate::parseAPNS(payload("RP9")));
    // The first loc-arg is an int32 rather than text, so the message can't be composed and the
    // whole record is refused.
    EXPECT_FALSE(AppDelegate::parseAPNS(payload("RP1", {}, ui::Value(std::int32_t(3)))));
    EXPECT_FALSE(AppDelegate::parseAPNS({}));
}

// One row of the routing table: the kind pushed, the application's state when the push arrives,
// and the expected outcome. Apart from "repost" and "banner", the outcome is compared with
// whatever the screen hooks wrote, for example "note" or "box 1".
struct RouteCase {
    const char* kind;
    ui::ApplicationState state;
    const char* expected;  // "repost", "banner", "open", "nothing"
};

class RouteTest : public AppDelegateTest, public ::testing::WithParamInterface<RouteCase> {};

// Each screen hook writes what it opened into `opened`. The push carries roomId, msgId and
// inviteChatterId together, so every kind finds the fields it needs. In the active state, RP1, RP2
// and RP5 are reposted as one local notification, while RP3 and RP4 show the in-window banner. In
// the background, the push opens its screen directly and leaves no pending push behind.
TEST_P(RouteTest, EveryKindIsRoutedByTheApplicationsState) {
    const RouteCase& c = GetParam();
    launch();
    std::string opened;
    ScreenFactory::shared().unifiedBox = [&](const std::shared_ptr<ui::NavigationController>&, int page) {
        opened = "box " + std::to_string(page);
    };
    ScreenFactory::shared().chatRoom = [&](const std::string& roomId) {
        opened = "room " + roomId;
        return std::make_shared<ui::ViewController>();
    };
    ui::NotificationCenter::defaultCenter().addObserver(this, "TO_NOTE_DETAIL_BY_NOTI",
                                                        [&](const ui::Notification&) { opened = "note"; });
    // Going to the background needs both calls, in this order: resign active, then enter
    // background.
    if (c.state == ui::ApplicationState::background) {
        application->simulateResignActive();
        application->simulateEnterBackground();
        ui::RunLoop::main().advance(1);  // the cover goes
    }
    app->handleRemoteNotification(
        *application,
        payload(c.kind, {{"roomId", "R000004"}, {"msgId", "5"}, {"inviteChatterId", "soyeon.kwon"}}));
    settle();
    // The repost is read from the pending requests, before the 0.01 s trigger has a chance to
    // deliver it.
    const auto pending = ui::UserNotificationCenter::current().pendingNotificationRequests();
    bool banner = false;
    // A banner is any PushNotiView directly under the window.
    for (const auto& view : app->window->subviews())
        banner = banner || std::dynamic_pointer_cast<PushNotiView>(view) != nullptr;
    const std::string expected = c.expected;
    if (expected == "repost") {
        ASSERT_EQ(pending.size(), 1u);
        // A repost of any kind uses the inviteRoom category, fires after 0.01 s, and keeps the
        // push in __apns until it is clicked.
        EXPECT_EQ(pending[0].content.categoryIdentifier, "inviteRoom");
        EXPECT_EQ(pending[0].trigger->timeInterval, 0.01);
        EXPECT_TRUE(app->__apns);
    } else if (expected == "banner") {
        EXPECT_TRUE(banner);
        EXPECT_TRUE(pending.empty());
    } else {
        EXPECT_TRUE(pending.empty());
        EXPECT_FALSE(banner);
        EXPECT_FALSE(app->__apns);
        // An empty `opened` is compared as "nothing", so a row can also expect that no screen
        // opened.
        EXPECT_EQ(opened.empty() ? "nothing" : opened, expected);
    }
    // The observer's lambda captures this test's locals by reference. It must be removed before
    // they go out of scope, or a later post would write into a dead frame.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

INSTANTIATE_TEST_SUITE_P(Table, RouteTest,
                         ::testing::Values(RouteCase{"RP1", ui::ApplicationState::active, "repost"},
                                           RouteCase{"RP2", ui::ApplicationState::active, "repost"},
                                           RouteCase{"RP5", ui::ApplicationState::active, "repost"},
                                           RouteCase{"RP3", ui::ApplicationState::active, "banner"},
                                           RouteCase{"RP4", ui::ApplicationState::active, "banner"},
                                           RouteCase{"RP2", ui::ApplicationState::background, "note"},
                                           // The storage box has two pages: a message push opens the first.
                                           RouteCase{"RP3", ui::ApplicationState::background, "box 1"},
                                           RouteCase{"RP4", ui::ApplicationState::background, "box 1"}));

TEST_F(AppDelegateTest, AChatPushInTheBackgroundOpensTheRoomOnTheChatTab) {
    launch();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ScreenFactory::shared().chatListNavigation = [&] { return navigation; };
    ScreenFactory::shared().chatRoom = [](const std::string&) {
        return std::make_shared<ui::ViewController>();
    };
    application->simulateResignActive();
    application->simulateEnterBackground();
    ui::RunLoop::main().advance(1);
    app->handleRemoteNotification(*application, payload("RP1", {{"roomId", "R000004"}}));
    ASSERT_TRUE(MainVC::current());
    EXPECT_EQ(MainVC::current()->selectedTab, MainVC::chatListTab);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ui::RunLoop::main().advance(0.3);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// Pushing the same invitation twice must give two distinct pending identifiers, so both stay
// pending. Advancing 0.02 s passes their 0.01 s trigger, which delivers both.
TEST_F(AppDelegateTest, RepostedPushesKeepDistinctIdentifiersAndCancelOpensNothing) {
    launch();
    auto invite = payload("RP5", {{"roomId", "R000004"}, {"inviteChatterId", "soyeon.kwon"}});
    app->handleRemoteNotification(*application, invite);
    app->handleRemoteNotification(*application, invite);
    auto& center = ui::UserNotificationCenter::current();
    auto pending = center.pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_NE(pending[0].identifier, pending[1].identifier);
    ui::RunLoop::main().advance(0.02);
    ASSERT_EQ(center.deliveredNotifications().size(), 2u);
    // Answering with "cancel" must record no room, so no invitation dialog follows.
    ASSERT_TRUE(center.respond(center.deliveredNotifications()[0].request.identifier, "cancel"));
    settle();
    EXPECT_FALSE(app->notiRoomId);  // no invitation asked
    // Responding with no action identifier is the plain click. It stores the room and the inviter
    // that the invitation dialog will use.
    ASSERT_TRUE(center.respond(center.deliveredNotifications()[0].request.identifier));
    settle();
    EXPECT_EQ(app->notiRoomId, "R000004");
    EXPECT_EQ(app->notiInviteChatterId, "soyeon.kwon");
}

// onDialogResult's first argument picks the answer: 1 sends one acceptInvitation and 0 sends one
// rejectInvitation. The accept body carries the room, the signed-in chatter and the inviter, but
// no chatterInfo. The reject body carries chatterInfo set to the user name, or "?" when there is
// none.
TEST_F(AppDelegateTest, TheInvitationAnswersCarryTheRightBodies) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    app->showInvitationDialog(std::string("R000004"), std::string("soyeon.kwon"));
    app->onDialogResult(1, 1);
    app->onDialogResult(0, 1);
    auto accept = channel->byKey("acceptInvitation");
    auto reject = channel->byKey("rejectInvitation");
    ASSERT_EQ(accept.size(), 1u);
    ASSERT_EQ(reject.size(), 1u);
    EXPECT_EQ(accept[0].code, 0x09000033u);
    EXPECT_EQ(accept[0].body["roomId"], "R000004");
    EXPECT_EQ(accept[0].body["chatterId"], "jiwoo.han");
    EXPECT_EQ(accept[0].body["inviteChatterId"], "soyeon.kwon");
    EXPECT_FALSE(accept[0].body.contains("chatterInfo"));
    EXPECT_EQ(reject[0].code, 0x09000034u);
    EXPECT_EQ(reject[0].body["chatterInfo"], app->loginManager->getUserName().value_or("?"));
}

// With the PIN set to "Y", the last PIN type "2" and a remembered user, launch lands on the lock
// screen. While the lock is shown, a push neither opens its screen nor shows a banner; show
// returns null.
TEST_F(AppDelegateTest, NothingOpensWhileALockScreenIsShown) {
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("2", AppFunc::lastPinTypeKey);
    rememberSignedInUser("jiwoo.han");
    launch();
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    bool opened = false;
    ScreenFactory::shared().unifiedBox = [&](const std::shared_ptr<ui::NavigationController>&, int) {
        opened = true;
    };
    app->launchScreenByAPNS(AppDelegate::parseAPNS(payload("RP3")));
    EXPECT_FALSE(opened);
    // No banner over a lock screen either.
    EXPECT_FALSE(PushNotiView::show(AppDelegate::parseAPNS(payload("RP3"))));
}

TEST_F(AppDelegateTest, TheBannerGrowsForTwoLinesAndClosesAfterThreeSeconds) {
    launch();
    auto one = PushNotiView::show(AppDelegate::parseAPNS(payload("RP3", {}, ui::Value("짧은 글"))));
    ASSERT_TRUE(one);
    EXPECT_EQ(findLayoutParams(one.get(), one->messageView.get())->height, 15);
    EXPECT_EQ(one->frame().height(), 63);
    EXPECT_TRUE(app->window->isStatusBarHidden());
    auto two =
        PushNotiView::show(AppDelegate::parseAPNS(payload("RP3", {}, ui::Value(std::string(120, 'w')))));
    ASSERT_TRUE(two);
    EXPECT_EQ(findLayoutParams(two.get(), two->messageView.get())->height, 30);
    ui::RunLoop::main().advance(0.35);
    EXPECT_EQ(one->frame().y(), 0);
    ui::RunLoop::main().advance(3.0 + 0.35 + 0.01);
    EXPECT_FALSE(one->superview());
    EXPECT_FALSE(app->window->isStatusBarHidden());
}

// A tap removes the banner and opens the push at once. The close timer still fires later, but it
// must not bring the banner back or fail on a removed view.
TEST_F(AppDelegateTest, TappingTheBannerOpensThePushAtOnce) {
    launch();
    bool opened = false;
    ScreenFactory::shared().unifiedBox = [&](const std::shared_ptr<ui::NavigationController>&, int) {
        opened = true;
    };
    auto banner = PushNotiView::show(AppDelegate::parseAPNS(payload("RP4")));
    ui::RunLoop::main().advance(0.4);
    banner->openProperView();
    EXPECT_FALSE(banner->superview());
    EXPECT_TRUE(opened);
    ui::RunLoop::main().advance(4);  // the close timer changes nothing visible
    EXPECT_FALSE(banner->superview());
}

namespace {

// Encrypts with the keypad's secure key. The dereference assumes encryption always succeeds for
// these inputs.
std::string cipherOf(const std::string& plain) {
    return *SecureCipher::encrypt(SecureKeypadSettings::secureKey(), plain);
}

// Builds the office application's login hand-off URL. The cipher is percent-encoded with the
// unreserved set, so characters such as + or = are not misread inside the query.
std::string handOff(const std::string& empId, const std::string& cipher) {
    return "trelmo-messenger://login?empId=" + empId +
           "&encPw=" + ui::percentEncode(cipher, ui::URLCharacters::Unreserved);
}

}  // namespace

// The PIN is on and a user id and encrypted password are stored, so launch lands on the lock
// screen. A hand-off is acted on only when the source application is the office application's
// bundle id. A URL from another sender is accepted by the system call but leaves the lock in
// place.
TEST_F(AppDelegateTest, TheOfficeHandOffIsTakenOnlyFromTheOfficeApplication) {
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("2", AppFunc::lastPinTypeKey);
    CommonFunc::saveUserId("jiwoo.han");
    CommonFunc::saveUserPw(cipherOf("kavro1234!"));
    rememberSignedInUser("jiwoo.han");
    launch();
    auto lock = std::dynamic_pointer_cast<FakeLock>(root());
    ASSERT_TRUE(lock);
    const ui::Dictionary fromOffice{{"UIApplicationOpenURLOptionsSourceApplicationKey", "com.kavro.trelmo"}};
    const ui::Dictionary fromOther{{"UIApplicationOpenURLOptionsSourceApplicationKey", "com.example.other"}};

    // Another sender is ignored, whatever it carries.
    EXPECT_TRUE(application->simulateOpenURL(handOff("someone.else", cipherOf("x")), fromOther));
    settle();
    EXPECT_EQ(root(), lock);
    // A wrong password changes nothing.
    auto components = *ui::URLComponents::fromString(handOff("jiwoo.han", cipherOf("wrong")));
    // With a password that doesn't match the stored one, dispatchOpenedURL returns false and the
    // lock stays.
    EXPECT_FALSE(app->dispatchOpenedURL(components, std::string("com.kavro.trelmo")));
    // The right one makes the lock screen sign in with its stored secret.
    EXPECT_TRUE(application->simulateOpenURL(handOff("jiwoo.han", cipherOf("kavro1234!")), fromOffice));
    settle();
    EXPECT_EQ(lock->reLogins, 1);
    // Another user signs the current one out.
    components = *ui::URLComponents::fromString(handOff("yuna.jung", cipherOf("kavro1234!")));
    // A different user in the hand-off returns true and signs the current user out, so the root is
    // the start navigation again.
    EXPECT_TRUE(app->dispatchOpenedURL(components, std::string("com.kavro.trelmo")));
    EXPECT_EQ(root(), app->rootVC);
}

// Checks answers from the device-management agent, which arrive without a source application. A
// check result holding deviceId stores that value under MDMDEVICEID and returns true. An answer
// without command=check returns false and leaves the stored id alone. A result of "no" returns
// false and opens the server page over https.
TEST_F(AppDelegateTest, TheAgentsAnswerStoresTheDeviceIdOrOpensTheServerPage) {
    launch();
    auto answer = [&](const std::string& url) {
        return app->dispatchOpenedURL(*ui::URLComponents::fromString(url), std::nullopt);
    };
    EXPECT_TRUE(answer("messenger://response?command=check&result=deviceId$D-42,os$linux"));
    EXPECT_EQ(CommonFunc::getData("MDMDEVICEID"), "D-42");
    EXPECT_FALSE(answer("messenger://response?result=deviceId$D-43"));
    EXPECT_EQ(CommonFunc::getData("MDMDEVICEID"), "D-42");
    // Registers an https handler that reports success, so the server page opens without any
    // fallback dialog.
    ui::URLOpener::shared().registerHandler("https", [](const ui::URL&) { return true; });
    EXPECT_FALSE(answer("messenger://response?command=check&result=no"));
    settle();
    auto history = ui::URLOpener::shared().history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().target, "https://mdm.kavro.kr");
    // The result is read as comma-separated name$value pairs. "a$1,b,a$2$x" yields a = "2": the
    // later pair wins, the segment after its second $ is dropped, and "b" has no value.
    EXPECT_EQ(AppDelegate::parseAgentResult("a$1,b,a$2$x").at("a"), "2");
}

// When nothing on the computer can open the server page, the URL is still handed to the desktop.
// An alert then shows the link message with a single OK.
TEST_F(AppDelegateTest, TheServerPageNoBrowserOpensIsTold) {
    launch();
    ui::test::DesktopStandIn desktop;  // no browser on the computer
    EXPECT_FALSE(app->dispatchOpenedURL(
        *ui::URLComponents::fromString("messenger://response?command=check&result=no"), std::nullopt));
    settle();
    EXPECT_EQ(desktop.handed, std::vector<std::string>{"https://mdm.kavro.kr"});
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(topViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->visibleTexts(),
              (std::vector<std::string>{ui::OpeningAlert::linkMessage("https://mdm.kavro.kr"),
                                        ui::systemText("OK")}));
}

// The stored password is sent as-is, only percent-encoded. "ab+/=" becomes "ab%2B%2F%3D". Once the
// trelmo handler is removed the URL can't open, so a dialog is presented instead.
TEST_F(AppDelegateTest, TheOfficeApplicationGetsThePercentEncodedCipher) {
    launch();
    CommonFunc::saveUserId("jiwoo.han");
    CommonFunc::saveUserPw("ab+/=");
    std::string opened;
    ui::URLOpener::shared().registerHandler("trelmo", [&](const ui::URL& url) {
        opened = url.absoluteString();
        return true;
    });
    app->openTrelmoApp();
    settle();
    EXPECT_EQ(opened, "trelmo://?empId=jiwoo.han&encPw=ab%2B%2F%3D");
    ui::URLOpener::shared().removeHandler("trelmo");
    app->openTrelmoApp();  // not installed: the dialog
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::AlertController>(topViewController()));
}

TEST_F(AppDelegateTest, DeviceManagementChecksTheAgentThenSignsTheOfficeSessionInAndOut) {
    // Turning isTest off enables the device-management path. These are EXPECTs, which don't return
    // early, so the reset at the end always runs for the shared server state.
    _Server::shared().isTest = false;
    launch();
    auto client = DeviceManagementClient::shared();
    // Launch starts the client and checks the agent first, and a passed check sets zeveruComplete.
    EXPECT_EQ(std::vector<std::string>(client->calls().begin(), client->calls().begin() + 2),
              (std::vector<std::string>{"start", "checkAgent"}));
    EXPECT_TRUE(app->zeveruComplete);
    const auto before = client->calls().size();
    application->simulateResignActive();
    application->simulateEnterBackground();
    application->simulateBecomeActive();
    settle();
    // Once the agent passed, returning repeats only the office sign-in.
    EXPECT_EQ(std::vector<std::string>(client->calls().begin() + before, client->calls().end()),
              (std::vector<std::string>{"officeLogout", "officeLogin"}));
    _Server::shared().isTest = true;
}

// The client is set so the agent check fails. Launch then shows an alert naming the agent error
// and leaves zeveruComplete unset.
TEST_F(AppDelegateTest, AFailedJobShowsItsDialog) {
    _Server::shared().isTest = false;
    DeviceManagementClient::shared()->setJobOutcome(0, false, 5);
    launch();
    settle();
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(topViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "MDM Check Agent 오류");
    EXPECT_FALSE(app->zeveruComplete);
    _Server::shared().isTest = true;
}

namespace {

// The older generation's hub as the root of the start navigation.
class FakeHub : public ui::ViewController, public HubScreen {
  public:
    // Empty HubScreen overrides, so the older generation's hub can be the root without acting on
    // anything.
    void requestCreateChatRoom(const Groups&, const Users&, const Users&) override {}
    void addBuddies(const std::string&, const std::string&) override {}
    void presentSendMessage(const Groups&, const Users&) override {}
    void openMenu() override {}
};

}  // namespace

// kind is the pushed kind, isNew is the server's screen-generation flag, and opens is the text the
// click should leave in `opened`.
struct ClickCase {
    const char* kind;
    bool isNew;
    const char* opens;
};

// Records what a delivered notification's click opens, in either screen generation.
class ClickFixture : public AppDelegateTest {
  protected:
    // Must run before launch, because isNew and the factory hooks decide which screens launch
    // builds. Every hook writes into `opened`: "room <id>", "older room <id> <name>", "box <page>"
    // or "note <msgId>". A new navigation is made each time, so stack sizes start at one.
    void recordWhatOpens(bool isNew) {
        _Server::shared().isNew = isNew;
        auto& factory = ScreenFactory::shared();
        factory.olderHub = [](const std::weak_ptr<LoginViewDelegate>&) {
            return std::make_shared<FakeHub>();
        };
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        factory.chatListNavigation = [this] { return navigation; };
        factory.chatRoom = [this](const std::string& roomId) {
            opened = "room " + roomId;
            return std::make_shared<ui::ViewController>();
        };
        factory.olderChatRoom = [this](const RP_CreateChatRoom_R& room) {
            // The older room's text includes its name, which comes from the room's description and
            // not from the push.
            opened = "older room " + room.roomId().value_or("") + " " + room.roomName().value_or("");
            return std::make_shared<ui::ViewController>();
        };
        factory.unifiedBox = [this](const std::shared_ptr<ui::NavigationController>&, int page) {
            opened = "box " + std::to_string(page);
        };
        ui::NotificationCenter::defaultCenter().addObserver(
            this, "TO_NOTE_DETAIL_BY_NOTI", [this](const ui::Notification& n) {
                // -1 marks a msgId that is missing or not an integer.
                opened = "note " + std::to_string(n.userInfo.at("msgId").asInt64().value_or(-1));
            });
    }
    // The note observer's lambda captures this, so it is removed before the base teardown ends the
    // fixture.
    void TearDown() override {
        ui::NotificationCenter::defaultCenter().removeObserver(this);
        AppDelegateTest::TearDown();
    }
    // A notification of the kind delivered to the desktop, as the push listeners raise one.
    void deliver(const std::string& identifier, const char* kind, const std::string& roomId = "R000004",
                 const std::string& msgId = "5") {
        ui::NotificationRequest request;
        request.identifier = identifier;
        request.content.userInfo =
            payload(kind, {{"roomId", roomId}, {"msgId", msgId}, {"inviteChatterId", "soyeon.kwon"}});
        request.trigger = ui::TimeIntervalNotificationTrigger{0.01, false};
        ui::UserNotificationCenter::current().addNotificationRequest(request);
        ui::RunLoop::main().advance(0.02);
    }

    std::string opened;
    std::shared_ptr<ui::NavigationController> navigation;
};

class ClickTest : public ClickFixture, public ::testing::WithParamInterface<ClickCase> {};

// After sign-in, one delivered notification is clicked. RP5 opens no screen: it stores the room
// and the inviter and presents the question over the root. Other kinds are polled until a hook
// writes into `opened`.
TEST_P(ClickTest, ClickingADeliveredNotificationOpensTheScreenOfItsKind) {
    const ClickCase& c = GetParam();
    recordWhatOpens(c.isNew);
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");

    deliver("clicked", c.kind);
    ASSERT_TRUE(ui::UserNotificationCenter::current().respond("clicked"));
    // The newer room is pushed a moment later; the older one after the room's description.
    ui::RunLoop::main().advance(0.3);
    if (std::string(c.kind) == "RP5") {
        EXPECT_EQ(app->notiRoomId, "R000004");
        EXPECT_EQ(app->notiInviteChatterId, "soyeon.kwon");
        EXPECT_TRUE(std::dynamic_pointer_cast<ui::AlertController>(root()->presentedViewController()));
    } else {
        EXPECT_TRUE(waitFor([&] { return !opened.empty(); })) << "nothing opened";
        EXPECT_EQ(opened, c.opens);
    }
    // The newer room is pushed onto the chat list navigation. The older room is instead presented
    // over the first controller of the start navigation.
    if (std::string(c.opens) == "room R000004") {
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
    }
    if (std::string(c.opens).starts_with("older room")) {
        EXPECT_TRUE(app->rootVC->viewControllers().front()->presentedViewController());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ClickTest,
                         ::testing::Values(ClickCase{"RP1", true, "room R000004"},
                                           ClickCase{"RP1", false, "older room R000004 권소연"},
                                           ClickCase{"RP2", true, "note 5"}, ClickCase{"RP3", true, "box 1"},
                                           ClickCase{"RP4", false, "box 1"}, ClickCase{"RP5", true, ""}));

class LockedClickTest : public ClickFixture, public ::testing::WithParamInterface<ClickCase> {};

// The user signs in and the PIN is turned on, then the idle timeout locks the app. Two
// notifications arrive under the lock and only the first is clicked. Nothing opens until
// onAuthSuccess. Then the clicked one (R000004, msgId 5) opens, not the later one (R000001, msgId
// 6), and the kept push is cleared.
TEST_P(LockedClickTest, TheNotificationClickedUnderTheLockOpensAfterTheUnlock) {
    const ClickCase& c = GetParam();
    recordWhatOpens(c.isNew);
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("2", AppFunc::lastPinTypeKey);
    application->idleTimerExceeded();
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));

    // Two arrive under the lock; the person clicks the first.
    deliver("clicked", c.kind);
    deliver("later", c.kind, "R000001", "6");
    ASSERT_TRUE(ui::UserNotificationCenter::current().respond("clicked"));
    ui::RunLoop::main().advance(0.3);
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeLock>(root()));
    EXPECT_EQ(opened, "") << "nothing opens over the lock";

    app->onAuthSuccess();
    settle();
    ui::RunLoop::main().advance(0.3);
    EXPECT_TRUE(waitFor([&] { return !opened.empty(); })) << "the clicked notification was forgotten";
    EXPECT_EQ(opened, c.opens);
    EXPECT_FALSE(app->__apns);
}

INSTANTIATE_TEST_SUITE_P(Table, LockedClickTest,
                         ::testing::Values(ClickCase{"RP1", true, "room R000004"},
                                           ClickCase{"RP1", false, "older room R000004 권소연"},
                                           ClickCase{"RP2", true, "note 5"}));

namespace {

// Builds a delivered notification with a fixed body. It always uses the invite category, whatever
// the payload's kind.
ui::UserNotification delivered(const std::string& identifier, const ui::Dictionary& userInfo) {
    ui::UserNotification notification;
    notification.request.identifier = identifier;
    notification.request.content.body = "본문";
    notification.request.content.userInfo = userInfo;
    notification.request.content.categoryIdentifier = AppDelegate::inviteRoomCategoryId;
    return notification;
}

}  // namespace

// Both notifications carry the invite category, so the actions must follow the payload's kind. An
// invitation appends the question to its body, offers refuse then accept, and never expires. A
// chat keeps its body, offers only cancel, and expires.
TEST_F(AppDelegateTest, OnTheDesktopAnInvitationAsksItsQuestionWithItsAnswersAndAChatOffersCancel) {
    launch();
    auto invite = DesktopNotificationPresenter::describe(
        delivered("i", payload("RP5", {{"roomId", "R000004"}, {"inviteChatterId", "soyeon.kwon"}})));
    EXPECT_EQ(invite.identifier, "i");
    EXPECT_EQ(invite.title, localizedMessage("APPNAME"));
    EXPECT_EQ(invite.body, "본문\n" + localizedMessage("TEXTCHATROOMINVITATIONACCEPTQUESTION"));
    ASSERT_EQ(invite.actions.size(), 2u);
    EXPECT_EQ(invite.actions[0].identifier, AppDelegate::refuseInvitationActionId);
    EXPECT_EQ(invite.actions[0].title, localizedMessage("COMMON_NO"));
    EXPECT_EQ(invite.actions[1].identifier, AppDelegate::acceptInvitationActionId);
    EXPECT_EQ(invite.actions[1].title, localizedMessage("COMMON_YES"));
    EXPECT_FALSE(invite.expires) << "the question waits for its answer";

    auto chat = DesktopNotificationPresenter::describe(delivered("c", payload("RP1", {{"roomId", "R1"}})));
    EXPECT_EQ(chat.body, "본문");
    ASSERT_EQ(chat.actions.size(), 1u);
    EXPECT_EQ(chat.actions[0].identifier, AppDelegate::cancelActionId);
    EXPECT_TRUE(chat.expires);
}

// Each request's identifier equals the action it is answered with. Answering on the notification
// sends exactly one accept and one reject, and never presents the question dialog.
TEST_F(AppDelegateTest, AnInvitationAnsweredOnItsNotificationSendsTheAnswerWithoutTheQuestion) {
    launch();
    ASSERT_EQ(signIn("jiwoo.han"), "success");
    auto& center = ui::UserNotificationCenter::current();
    for (const char* action :
         {AppDelegate::acceptInvitationActionId, AppDelegate::refuseInvitationActionId}) {
        ui::NotificationRequest request =
            delivered(action, payload("RP5", {{"roomId", "R000004"}, {"inviteChatterId", "soyeon.kwon"}}))
                .request;
        request.trigger = ui::TimeIntervalNotificationTrigger{0.01, false};
        center.addNotificationRequest(request);
        ui::RunLoop::main().advance(0.02);
        ASSERT_TRUE(center.respond(action, action));
        settle();
    }
    EXPECT_FALSE(root()->presentedViewController()) << "no question asked";
    auto accept = channel->byKey("acceptInvitation");
    auto refuse = channel->byKey("rejectInvitation");
    ASSERT_EQ(accept.size(), 1u);
    ASSERT_EQ(refuse.size(), 1u);
    EXPECT_EQ(accept[0].body["roomId"], "R000004");
    EXPECT_EQ(accept[0].body["inviteChatterId"], "soyeon.kwon");
    EXPECT_EQ(refuse[0].body["roomId"], "R000004");
    EXPECT_EQ(refuse[0].body["chatterId"], "jiwoo.han");
}

TEST_F(AppDelegateTest, WithoutADesktopServiceANotificationIsShownInTheWindowAndItsTapOpensIt) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (documents / "no-bus").string()).c_str(), 1);
    launch();
    auto presenter = DesktopNotificationPresenter::install();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(presenter->onDesktop());
    std::string opened;
    ScreenFactory::shared().unifiedBox = [&](const std::shared_ptr<ui::NavigationController>&, int page) {
        opened = "box " + std::to_string(page);
    };
    // Only resigning active, without entering the background, is enough for the request to show as
    // a banner in the window. A tap on that banner opens the storage box's first page.
    application->simulateResignActive();
    ui::NotificationRequest request = delivered("m", payload("RP3")).request;
    ui::UserNotificationCenter::current().addNotificationRequest(request);
    settle();
    std::shared_ptr<PushNotiView> banner;
    for (const auto& view : app->window->subviews())
        if (auto found = std::dynamic_pointer_cast<PushNotiView>(view))
            banner = found;
    ASSERT_TRUE(banner);
    banner->openProperView();
    EXPECT_EQ(opened, "box 1");
}
