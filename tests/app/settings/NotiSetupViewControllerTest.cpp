/*
 * Drives the notification settings screen through the test harness: each test presents it full
 * screen over a bare host controller, then checks its rows, its switches and the requests those
 * switches send through the test channel. The chat and message switches go through a server
 * request and store their local flag only once the answer is taken. The vibration and master
 * switches flip local flags and send nothing. Tests that touch the server call signIn before
 * presentScreen and settleRequests after, so the screen's own start-up requests are done before
 * sent requests are cleared and counted.
 */
#include "profile/settings/NotiSetupViewController.h"

#include <nlohmann/json.hpp>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "tests/app/settings/SettingsTestSupport.h"

namespace {

using settingstest::SettingsTest;

class NotiSetupViewControllerTest : public SettingsTest {
  protected:
    // No screen opens it: presented, as its back button expects.
    void presentScreen() {
        // The host is shown in the window first, so the screen has a controller to be presented
        // from and the back button has one to return to.
        host = std::make_shared<ui::ViewController>();
        app->harness.show(host);
        screen = std::make_shared<NotiSetupViewController>();
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(screen, false);
        // Ends the presentation animation and lets layout run, so the frames and hidden states
        // read afterwards are final.
        app->harness.finishTransitions();
        app->harness.settle();
    }
    // Expected body of one switch request, a one-element pushNotiConfigs array: itemBody("1", 1)
    // is {"pushNotiConfigs":[{"type":"1","pushOff":1}]}, the chat row turned off.
    static nlohmann::json itemBody(const char* type, int pushOff) {
        return nlohmann::json({{"pushNotiConfigs", {{{"type", type}, {"pushOff", pushOff}}}}});
    }

    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<NotiSetupViewController> screen;
};

TEST_F(NotiSetupViewControllerTest, TwoSwitchRowsUnderTheTitleAndNothingElseShows) {
    // Whatever the master flag holds, the notice and the master switch stay hidden.
    for (bool active : {false, true}) {
        // Both passes run the same assertions, so each failure is tagged with the flag value.
        SCOPED_TRACE(active);
        AppFunc::setNotiActive(active);
        presentScreen();
        EXPECT_EQ(screen->titleBar->titleTextView->text(), localizedMessage("TEXTAPPALARMTITLE"));
        EXPECT_TRUE(app->harness.findByText(localizedMessage("TEXTAPPCHATALARMTITLE")));
        EXPECT_TRUE(app->harness.findByText(localizedMessage("TEXTAPPMESSAGEALARMTITLE")));
        EXPECT_FALSE(app->harness.findByText(localizedMessage("TEXTAPPVIBRATEALARMTITLE"), false));
        // The vibration row is not just hidden: it has no superview at all.
        EXPECT_FALSE(screen->vibrationLayout->superview());
        EXPECT_FALSE(app->harness.findByText(localizedMessage("TEXTAPPALARMONNOTICE")));
        EXPECT_TRUE(screen->centerLayout->isHidden());
        EXPECT_TRUE(screen->titleBar->onOffButton->isHidden());
        // Rows stack from the top with no gap: chat at y 0 and 60 high, so the message row starts
        // at 0 + 60 = 60.
        EXPECT_EQ(screen->chattingLayout->frame().minY(), 0);
        EXPECT_EQ(screen->messageLayout->frame().minY(), 60);
        EXPECT_EQ(screen->chattingLayout->frame().height(), 60);
        // Dismissed without animation, so the next pass presents a fresh screen on a fresh host.
        host->dismiss(false);
        app->harness.finishTransitions();
    }
}

TEST_F(NotiSetupViewControllerTest, ANeverStoredChatFlagShowsOnAndATapSwitchesItOffAtTheServerFirst) {
    signIn();
    presentScreen();
    settleRequests();
    // Cleared after the start-up requests settle, so only the tap's request is left to check.
    channel->sent.clear();
    EXPECT_TRUE(screen->chattingLayout->onoffButton->isSelected());
    EXPECT_TRUE(screen->messageLayout->onoffButton->isSelected());
    ASSERT_TRUE(app->harness.tap(screen->chattingLayout->onoffButton));
    // Waits on the stored flag rather than the request, because the flag is written only when the
    // answer is taken.
    ASSERT_TRUE(pumpUntil([] { return CommonFunc::getData(AppFunc::notiChattingKey).has_value(); }));
    settleRequests();
    ASSERT_EQ(channel->keys(), std::vector<std::string>{"notiChatting"});
    EXPECT_EQ(channel->sent[0].code, 0x08000020u);
    // Compared as parsed JSON, so key order and spacing do not matter; a missing body parses as
    // null and fails.
    EXPECT_EQ(nlohmann::json::parse(channel->sent[0].body.value_or("null")), itemBody("1", 1));
    EXPECT_EQ(CommonFunc::getData(AppFunc::notiChattingKey), "N");
    EXPECT_FALSE(screen->chattingLayout->onoffButton->isSelected());

    // The message switch asks for the opposite of its stored state: on again.
    AppFunc::setNotiMessage(false);
    // Rereads the stored flags into the buttons, so the message switch shows off before it is
    // tapped.
    screen->refreshSwitches();
    channel->sent.clear();
    ASSERT_TRUE(app->harness.tap(screen->messageLayout->onoffButton));
    ASSERT_TRUE(pumpUntil([] { return AppFunc::isNotiMessage(); }));
    settleRequests();
    // Type "2" is the message row; pushOff 0 asks for on.
    EXPECT_EQ(nlohmann::json::parse(channel->sent.at(0).body.value_or("null")), itemBody("2", 0));
    EXPECT_TRUE(screen->messageLayout->onoffButton->isSelected());
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(NotiSetupViewControllerTest, ARefusedAnswerChangesNothingAndSaysSo) {
    // Signed out at the server while still connected: it refuses every request ("sve2", status 0).
    signIn();
    auto probe = std::make_shared<settingstest::AnswerProbe>();
    // Sent straight through the handler under the key "logout", not through the screen, so the
    // session ends at the server while the connection stays up.
    ASSERT_TRUE(CommHandler::requestTcp(probe, 0x01000002, 0, std::string(), std::nullopt,
                                        RequestKey("logout"), false));
    ASSERT_TRUE(pumpUntil([&] { return probe->answered; }));
    presentScreen();
    settleRequests();
    ASSERT_TRUE(app->harness.tap(screen->chattingLayout->onoffButton));
    ASSERT_TRUE(pumpUntil([&] { return !alertTexts().empty(); }));
    const auto texts = alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), BaseViewController::errorMessageKey(0)), texts.end());
    // The refusal leaves the flag unstored and the switch still on.
    EXPECT_FALSE(CommonFunc::getData(AppFunc::notiChattingKey));
    EXPECT_TRUE(screen->chattingLayout->onoffButton->isSelected());
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    settleRequests();
    // Once the alert is closed, the loading overlay's count is back to zero.
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

TEST_F(NotiSetupViewControllerTest, TwoQuickTapsEndInTheStateTheyAskedFor) {
    signIn();
    presentScreen();
    settleRequests();
    // The second touch-up comes before the first answer is taken (and before the overlay is up):
    // answers are taken only when the main queue runs, which it does not between the two.
    const auto& button = screen->chattingLayout->onoffButton;
    const auto centre = button->convertPointTo(button->bounds().center(), app->harness.window().get());
    // The button must be the topmost view at its own centre in window coordinates, so a real touch
    // there would reach it.
    ASSERT_TRUE(app->harness.viewAt(centre)->isDescendantOf(button.get()));
    button->sendActions(ui::ControlEvent::touchUpInside);
    button->sendActions(ui::ControlEvent::touchUpInside);
    settleRequests();
    // Both touches together leave the flag at "N" and the switch off.
    EXPECT_EQ(CommonFunc::getData(AppFunc::notiChattingKey), "N");
    EXPECT_FALSE(screen->chattingLayout->onoffButton->isSelected());
}

TEST_F(NotiSetupViewControllerTest, TheHiddenRowsActLocallyAndTheBackButtonDismisses) {
    presentScreen();
    // The vibration row flips its local flag at once, without a request.
    channel->sent.clear();
    // Called directly, since the vibration row is not in the view tree and cannot be tapped.
    screen->vibrationLayout->onOffClick();
    EXPECT_TRUE(AppFunc::isNotiVibration());
    EXPECT_TRUE(screen->vibrationLayout->onoffButton->isSelected());
    // The master switch flips its flag and tells the settings screens.
    int posted = 0;
    ui::NotificationCenter::defaultCenter().addObserver(this, "NotiToggleNotiActive",
                                                        [&](const ui::Notification&) { ++posted; });
    screen->titleBar->onOffClick();
    // Removed before the lambda's captured local goes out of scope.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(AppFunc::isNotiActive());
    EXPECT_EQ(posted, 1);
    // Even with the master flag now on, the centre layout stays hidden.
    EXPECT_TRUE(screen->centerLayout->isHidden());
    EXPECT_TRUE(channel->sent.empty());

    // The back button dismisses the screen from its host.
    ASSERT_TRUE(app->harness.tap(screen->titleBar->backButton));
    app->harness.finishTransitions();
    EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
