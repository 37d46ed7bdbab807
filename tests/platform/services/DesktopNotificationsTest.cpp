// The desktop's notification service on a private session bus: python-dbusmock's notification
// daemon takes what is shown and answers with a click or a button, as a person's desktop would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/UserNotification.h"
#include "tests/support/SessionBus.h"

namespace {

using ui::DesktopNotifications;

// Each test gets its own session bus, and the process's DBUS_SESSION_BUS_ADDRESS is pointed at it,
// so connections made by the code under test, and gdbus children that inherit the environment,
// reach that bus and not the person's desktop bus.
class DesktopNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The variable is set only after the bus is up; a failed start stops the test with the
        // bus's own reason.
        ASSERT_TRUE(bus.start()) << bus.error();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    }
    void TearDown() override {
        // The connection is released before the bus it is attached to is stopped. A test that
        // switched the run loop to a virtual clock gets the real one back, so the next test's
        // waits move in real time.
        notifications.reset();
        if (ui::RunLoop::main().isVirtual())
            ui::RunLoop::main().useRealClock();
        bus.stop();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // The run loop turns (real clock) until the condition holds.
    static bool waitUntil(const std::function<bool()>& done, double seconds = 30) {
        // The deadline is measured on steady_clock, apart from whatever clock the run loop is
        // using, so the wait ends even when the loop's clock is virtual.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Each turn lets the run loop deliver pending bus messages, such as a signal the test
            // asked the mock to emit, for up to 0.02 seconds before the condition is checked
            // again.
            ui::RunLoop::main().runOnce(0.02);
        }
        return true;
    }
    void startMockService() {
        // dbusmock's notification_daemon template is started on the test bus; the capabilities
        // parameter makes it advertise body text and actions.
        ASSERT_TRUE(bus.spawn({"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon",
                               "--parameters", R"({"capabilities": "body actions"})"}));
        // The spawn returns before the Python process has claimed the well-known name, so the test
        // waits for an owner; otherwise connect() could run while nobody owns it.
        ASSERT_TRUE(waitUntil([&] { return bus.hasOwner("org.freedesktop.Notifications"); }));
    }
    std::optional<std::string> mock(const std::vector<std::string>& methodAndArgs) {
        // A gdbus command line addressed to the mock's object; --session resolves through the
        // inherited DBUS_SESSION_BUS_ADDRESS, which SetUp pointed at the test bus.
        std::vector<std::string> args{"gdbus",
                                      "call",
                                      "--session",
                                      "--dest",
                                      "org.freedesktop.Notifications",
                                      "--object-path",
                                      "/org/freedesktop/Notifications",
                                      "--method"};
        args.insert(args.end(), methodAndArgs.begin(), methodAndArgs.end());
        // Callers treat the text as gdbus's printed reply and search it for quoted argument
        // values.
        return bus.run(args);
    }
    void connect() {
        // Each answer is recorded as the notification id, one space, then the action, e.g.
        // "invite-1 accept", in arrival order.
        notifications =
            DesktopNotifications::connect("Kavro", [this](const std::string& id, const std::string& action) {
                answers.push_back(id + " " + action);
            });
    }

    testsupport::SessionBus bus;
    std::shared_ptr<DesktopNotifications> notifications;
    std::vector<std::string> answers;
};

// With nobody owning the notification name, connect yields an empty pointer.
TEST_F(DesktopNotificationsTest, WithoutAServiceOnTheBusNothingConnects) {
    connect();
    EXPECT_FALSE(notifications);
}

TEST_F(DesktopNotificationsTest, AShownNotificationCarriesItsTextsAndButtonsAndItsAnswersComeBack) {
    // The ASSERTs inside startMockService only return from that helper; ASSERT_NO_FATAL_FAILURE
    // stops the test too, instead of going on with no service.
    ASSERT_NO_FATAL_FAILURE(startMockService());
    connect();
    ASSERT_TRUE(notifications);
    // "mock-notify" is the server name the dbusmock template reports, which shows the connection
    // reached the mock.
    EXPECT_EQ(notifications->serverName(), "mock-notify");

    // The first notification has two buttons and false as its last field; the second leaves that
    // field at its default. The expiry checks below show the difference: 0 for the first, -1 for
    // the second.
    ASSERT_TRUE(notifications->show({"invite-1",
                                     "Kavro Messenger",
                                     "송우진 선임 invited you.",
                                     {{"refuse", "No"}, {"accept", "Yes"}},
                                     false}));
    ASSERT_TRUE(notifications->show({"chat-1", "Kavro Messenger", "회의 시작합니다", {}}));
    // GetCalls returns the mock's log of every call with its arguments in gdbus's text form, so
    // the checks below are substring searches over that text.
    const auto calls = mock({"org.freedesktop.DBus.Mock.GetCalls"});
    ASSERT_TRUE(calls);
    EXPECT_NE(calls->find("'Kavro Messenger'"), std::string::npos) << *calls;
    EXPECT_NE(calls->find("'송우진 선임 invited you.'"), std::string::npos) << *calls;
    // A click on the notification itself, then each button, in the service's own order.
    EXPECT_NE(calls->find("['default', 'Kavro Messenger', 'refuse', 'No', 'accept', 'Yes']"),
              std::string::npos)
        << *calls;
    // The expiry, the last argument of each Notify: 0 never, -1 as the service likes.
    auto expiry = [&](const std::string& body) {
        // Finds the body's quoted text, then the first ">]" after it, which closes the last
        // variant of that call's entry; the text between the '<' before it and ">]" is the expiry.
        // For an entry ending "<-1>]" that gives "-1". If the body is absent, both finds give npos
        // and an empty string is returned.
        const auto end = calls->find(">]", calls->find("'" + body + "'"));
        const auto start = calls->rfind('<', end);
        return end == std::string::npos ? std::string() : calls->substr(start + 1, end - start - 1);
    };
    EXPECT_EQ(expiry("송우진 선임 invited you."), "0") << "a question stays until it is answered";
    EXPECT_EQ(expiry("회의 시작합니다"), "-1");

    // Id 1 is the one the mock gave the first notification, the invitation, as the expected
    // answers below show; the two signals answer it first as a click on its body, then as its
    // "accept" button.
    for (const char* action : {"default", "accept"})
        ASSERT_TRUE(mock({"org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.Notifications",
                          "ActionInvoked", "us", std::string("[<uint32 1>, <'") + action + "'>]"}));
    // The signals reach the client asynchronously, so the run loop must turn until both answers
    // are in.
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    // The service's "default" action comes back as the library's own default-action identifier
    // rather than the raw string.
    EXPECT_EQ(answers[0], std::string("invite-1 ") + ui::NotificationResponse::defaultActionIdentifier);
    EXPECT_EQ(answers[1], "invite-1 accept");
}

// A service that starts after the program is looked for again, not sooner than the interval on the
// run loop's clock, and from then on takes the notifications and sends back what the person does.
TEST_F(DesktopNotificationsTest, AServiceThatStartsLaterIsUsedForTheNextNotification) {
    // A virtual clock lets the test step time by exact amounts, so the re-look interval is checked
    // to the unit; TearDown restores the real clock.
    ui::RunLoop::main().useVirtualClock();
    ui::DesktopNotificationsFinder finder("Kavro", [this](const std::string& id, const std::string& action) {
        answers.push_back(id + " " + action);
    });
    // No service is on the bus yet, so this first look finds nothing; the advances below count
    // from it.
    EXPECT_FALSE(finder.find());
    ASSERT_NO_FATAL_FAILURE(startMockService());

    // One unit short of the interval: the finder must not look again, even though the service is
    // now there.
    ui::RunLoop::main().advance(ui::DesktopNotificationsFinder::lookAgainAfter - 1);
    EXPECT_FALSE(finder.find()) << "looked again within the interval";
    // The last unit reaches the interval exactly, so this look is allowed and finds the service.
    ui::RunLoop::main().advance(1);
    const auto found = finder.find();
    ASSERT_TRUE(found);
    // The finder keeps what it found and hands back that same connection.
    EXPECT_EQ(finder.connection(), found);
    EXPECT_EQ(found->serverName(), "mock-notify");
    ASSERT_TRUE(found->show({"chat-1", "Kavro Messenger", "회의 시작합니다", {}}));
    const auto calls = mock({"org.freedesktop.DBus.Mock.GetCalls"});
    ASSERT_TRUE(calls);
    EXPECT_NE(calls->find("'회의 시작합니다'"), std::string::npos) << *calls;
    ASSERT_TRUE(mock({"org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.Notifications",
                      "ActionInvoked", "us", "[<uint32 1>, <'default'>]"}));
    // Bus messages still need turns of the run loop under the virtual clock; waitUntil's deadline
    // runs on steady_clock.
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], std::string("chat-1 ") + ui::NotificationResponse::defaultActionIdentifier);
}

}  // namespace
