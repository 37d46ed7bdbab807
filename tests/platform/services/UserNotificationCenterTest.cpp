/*
 * Exercises the notification center on the run loop's virtual clock. Requests wait in a pending
 * list until their time trigger fires, then are presented through the delegate or directly, move
 * to the delivered list, and can be answered with a response. Authorisation is asked once, and its
 * completions arrive only when the main run loop advances, which is why tests call advance(0)
 * after requesting. The fixture swaps in a virtual clock, a log sink and a recording delegate, and
 * TearDown restores them because all three are shared. Later tests cover remote device tokens and
 * system sounds, both checked through ServiceLog.
 */
#include "platform/services/UserNotificationCenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/RemoteNotifications.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/SystemSound.h"
#include "platform/uikit/Application.h"

namespace ui {
namespace {

// Presents as the application tells it to and writes down every call.
class RecordingDelegate : public UserNotificationCenterDelegate {
  public:
    // Options handed back from every willPresent call; alert alone shows the notification with no
    // sound and no badge change.
    unsigned presentOptions = NotificationOption::alert;
    std::vector<std::string> presented;
    std::vector<std::string> responses;

    void willPresentNotification(UserNotificationCenter&, const UserNotification& notification,
                                 std::function<void(unsigned)> completion) override {
        // Entries take the form identifier:body, so one vector comparison checks both order and
        // content.
        presented.push_back(notification.request.identifier + ":" + notification.request.content.body);
        // The completion is called at once, so the presentation is decided inside the delegate
        // call itself.
        completion(presentOptions);
    }
    void didReceiveNotificationResponse(UserNotificationCenter&, const NotificationResponse& response,
                                        std::function<void()> completion) override {
        // Entries take the form identifier:actionIdentifier.
        responses.push_back(response.notification.request.identifier + ":" + response.actionIdentifier);
        completion();
    }
};

NotificationRequest request(std::string identifier, std::string body, double after = 0.01) {
    NotificationRequest r;
    r.identifier = std::move(identifier);
    r.content.body = std::move(body);
    r.content.sound = NotificationSound::defaultSound();
    r.content.categoryIdentifier = "inviteRoom";
    // The second field is the repeat flag; a test sets repeats to true on its copy to make the
    // request repeat.
    r.trigger = TimeIntervalNotificationTrigger{after, false};
    return r;
}

class UserNotificationCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The virtual clock must be in place before any request is added, or triggers would be
        // timed on real time.
        RunLoop::main().useVirtualClock();
        center().reset();
        ServiceLog::clear();
        // The sink captures this, so TearDown clears it before the fixture is destroyed.
        Log::setSink([this](const std::string& line) { console.push_back(line); });
        center().setDelegate(delegate);
    }
    void TearDown() override {
        center().reset();
        Log::setSink({});
        RunLoop::main().useRealClock();
    }
    static UserNotificationCenter& center() { return UserNotificationCenter::current(); }
    // Requests authorisation with no completion, then runs the queued answer, so the center is
    // authorised before the test adds requests.
    void grant() {
        center().requestAuthorization(7, {});
        RunLoop::main().advance(0);
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> console;
};

TEST_F(UserNotificationCenterTest, AuthorisationAnswersOnceAndKeepsTheDecision) {
    std::vector<bool> answers;
    // Trace: the first request is answered false. Setting the answer to true afterwards changes
    // nothing, because the first decision is kept, so both completions report false and the status
    // is denied.
    center().setAuthorizationAnswer(false);
    center().requestAuthorization(7, [&](bool granted, auto) { answers.push_back(granted); });
    center().setAuthorizationAnswer(true);  // asked only once: the refusal stands
    center().requestAuthorization(7, [&](bool granted, auto) { answers.push_back(granted); });
    EXPECT_TRUE(answers.empty());  // completions come on the main queue
    RunLoop::main().advance(0);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::denied);

    // With authorisation denied, an added request delivers nothing, even a full second later.
    center().addNotificationRequest(request("chatting", "hello"));
    RunLoop::main().advance(1);
    EXPECT_TRUE(delegate->presented.empty());
    EXPECT_TRUE(center().deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, TimeIntervalTriggerFiresOnTheVirtualClock) {
    grant();
    // Trace: the request is due at 10 s. After 9.5 s it is still pending; the next 0.5 s reaches
    // 10, so it fires, moves from pending to delivered, and writes one console line.
    center().addNotificationRequest(request("message", "a note arrived", 10));
    RunLoop::main().advance(9.5);
    EXPECT_TRUE(delegate->presented.empty());
    ASSERT_EQ(center().pendingNotificationRequests().size(), 1u);

    RunLoop::main().advance(0.5);
    EXPECT_EQ(delegate->presented, std::vector<std::string>{"message:a note arrived"});
    EXPECT_TRUE(center().pendingNotificationRequests().empty());
    ASSERT_EQ(center().deliveredNotifications().size(), 1u);
    EXPECT_EQ(console, std::vector<std::string>{"notification a note arrived"});

    auto repeating = request("tick", "again", 60);
    repeating.trigger->repeats = true;
    center().addNotificationRequest(repeating);
    // Trace: a request repeating every 60 s fires at 60 and at 120 during these 120 s. That adds
    // two presentations to the earlier one, for three in all.
    RunLoop::main().advance(120);
    EXPECT_EQ(delegate->presented.size(), 3u);
    EXPECT_EQ(center().pendingNotificationRequests().size(), 1u);  // a repeating request stays
}

TEST_F(UserNotificationCenterTest, SameIdentifierReplacesThePendingRequest) {
    grant();
    // A request with an existing identifier replaces the old one and moves to the end, so the
    // order becomes message, then chatting.
    center().addNotificationRequest(request("chatting", "first", 0.01));
    center().addNotificationRequest(request("message", "other", 0.01));
    center().addNotificationRequest(request("chatting", "second", 0.01));

    auto pending = center().pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].identifier, "message");
    EXPECT_EQ(pending[1].content.body, "second");

    RunLoop::main().advance(0.02);
    // Presentation follows the order of the pending list.
    EXPECT_EQ(delegate->presented, (std::vector<std::string>{"message:other", "chatting:second"}));

    // Delivered again under the same identifier: the newer one replaces the older in the list.
    center().addNotificationRequest(request("chatting", "third", 0.01));
    RunLoop::main().advance(0.02);
    auto delivered = center().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].request.content.body, "third");
}

TEST_F(UserNotificationCenterTest, RemovedRequestsNeverFire) {
    grant();
    center().addNotificationRequest(request("a", "x", 1));
    center().addNotificationRequest(request("b", "y", 1));
    center().addNotificationRequest(request("c", "z", 1));
    // Removing by identifier drops only "b", leaving two; removing all then leaves nothing to fire
    // within the 5 s.
    center().removePendingNotificationRequests({"b"});
    EXPECT_EQ(center().pendingNotificationRequests().size(), 2u);
    center().removeAllPendingNotificationRequests();
    RunLoop::main().advance(5);
    EXPECT_TRUE(delegate->presented.empty());
}

TEST_F(UserNotificationCenterTest, PresentationOptionsDecideAlertSoundAndBadge) {
    grant();
    delegate->presentOptions = NotificationOption::alert;  // what the application answers: no sound, no badge
    auto withBadge = request("chatting", "hi", 0.01);
    withBadge.content.badge = 5;
    center().addNotificationRequest(withBadge);
    RunLoop::main().advance(0.02);
    // The content's badge of 5 is not applied, because the delegate's options lack badge; the last
    // notifications log entry is "show".
    EXPECT_EQ(center().badgeCount(), 0);
    EXPECT_TRUE(ServiceLog::entries("notifications").back().action == "show");

    // An inactive application shows what was granted, without asking the delegate.
    center().setApplicationActive(false);
    center().addNotificationRequest(withBadge);
    RunLoop::main().advance(0.02);
    // Still one presentation, so the second delivery did not pass through willPresent.
    EXPECT_EQ(delegate->presented.size(), 1u);
    // This time the badge 5 is applied and logged under notifications as "badge 5".
    EXPECT_EQ(center().badgeCount(), 5);
    EXPECT_EQ(ServiceLog::entries("notifications").back(), (ServiceRecord{"notifications", "badge", "5"}));
}

TEST_F(UserNotificationCenterTest, BadgeIsTheApplicationsIconBadgeNumber) {
    // The center's badge and the application's icon badge number are one value, and each side
    // reads what the other sets.
    const auto& application = Application::shared();
    center().setBadgeCount(3);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 3);
    application->setApplicationIconBadgeNumber(8);
    EXPECT_EQ(center().badgeCount(), 8);
    center().setBadgeCount(-2);  // the application keeps no negative badge
    EXPECT_EQ(center().badgeCount(), 0);
    EXPECT_EQ(ServiceLog::entries("notifications").back(), (ServiceRecord{"notifications", "badge", "0"}));
    center().setBadgeCount(4);
    // reset also returns the application's badge to 0.
    center().reset();
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
}

TEST_F(UserNotificationCenterTest, ResponsesReachTheDelegateWithTheirActionIdentifier) {
    grant();
    // One category, inviteRoom, with a single foreground cancel action; its other fields are left
    // empty and zero.
    center().setNotificationCategories(
        {{"inviteRoom", {{"cancel", "Cancel", NotificationActionOption::foreground}}, {}, 0}});
    center().addNotificationRequest(request("inviteRoom", "join us?"));
    center().addNotificationRequest(request("chatting", "hello"));
    RunLoop::main().advance(0.02);

    // respond looks up a delivered notification by identifier. The second argument is the action,
    // and NotificationResponse::defaultActionIdentifier is used when it is omitted.
    EXPECT_TRUE(center().respond("inviteRoom", "cancel"));
    EXPECT_TRUE(center().respond("chatting"));
    // A notification answered once leaves the delivered list, so a second response finds nothing.
    EXPECT_FALSE(center().respond("chatting"));  // already taken off the list
    EXPECT_FALSE(center().respond("unknown", "cancel"));

    EXPECT_EQ(
        delegate->responses,
        (std::vector<std::string>{"inviteRoom:cancel",
                                  std::string("chatting:") + NotificationResponse::defaultActionIdentifier}));
    ASSERT_EQ(center().notificationCategories().size(), 1u);
    EXPECT_EQ(center().notificationCategories()[0].actions[0].identifier, "cancel");
}

// The first registration creates a token, stores it under the documents directory, and deviceToken
// returns it again. Deleting the stored file makes deviceToken produce a different token.
TEST(RemoteNotificationsTest, DeviceTokenIsStablePerInstallation) {
    auto folder = std::filesystem::temp_directory_path() / ("kavro-token-test-" + std::to_string(::getpid()));
    // Clears any folder from an earlier run, so the first registration starts without a stored
    // token.
    std::filesystem::remove_all(folder);
    FileManager::setDocumentsDirectory(folder);
    RunLoop::main().useVirtualClock();

    std::vector<std::uint8_t> registered;
    RemoteNotifications::registerForRemoteNotifications([&](auto token) { registered = token; });
    // The registration callback runs only when the run loop advances.
    RunLoop::main().advance(0);
    ASSERT_EQ(registered.size(), RemoteNotifications::tokenLength);
    EXPECT_EQ(RemoteNotifications::deviceToken(), registered);

    std::filesystem::remove(RemoteNotifications::tokenFile());  // a new installation
    EXPECT_NE(RemoteNotifications::deviceToken(), registered);

    // Restores the default documents directory and the real clock, since both are process-wide.
    FileManager::setDocumentsDirectory(std::nullopt);
    RunLoop::main().useRealClock();
    std::filesystem::remove_all(folder);
}

// create returns an id only for an existing file. play logs known sounds and the vibrate id.
TEST(SystemSoundTest, PlaysAndVibrationsAreRecorded) {
    auto folder = std::filesystem::temp_directory_path() / ("kavro-sound-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FileManager::writeAtomically(folder / "absencecall.m4r", "sound");
    ServiceLog::clear();

    auto id = SystemSound::create(folder / "absencecall.m4r");
    ASSERT_TRUE(id);
    EXPECT_FALSE(SystemSound::create(folder / "missing.m4r"));
    SystemSound::play(*id);
    SystemSound::play(SystemSound::vibrate);
    SystemSound::play(12345);  // unknown: ignored

    auto records = ServiceLog::entries("sound");
    // The unknown id adds no record, so the last two records are the play and the vibration.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2], (ServiceRecord{"sound", "play", "absencecall.m4r"}));
    EXPECT_EQ(records[3], (ServiceRecord{"sound", "vibrate", ""}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ui
