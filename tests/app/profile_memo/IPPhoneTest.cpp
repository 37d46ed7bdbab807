/*
 * Tests the IP phone settings screen against the test server: alarm switches, call forwarding on
 * and off, the forwarding-number popup, and how reported numbers fill the stored history. The
 * IPPhoneTest fixture shows an IPPhoneViewController and settles its requests. Its popup helper
 * finds the EnterSwitchNumberViewController the screen presents, tap finishes transitions and
 * server answers before returning, and stored reads a saved value. The fourth row is the
 * forwarding-number row; its help text and grey background show whether forwarding is on.
 */
#include <memory>
#include <optional>
#include <string>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Keyboard.h"
#include "profile/ipphone/EnterSwitchNumberViewController.h"
#include "profile/ipphone/IPPhoneViewController.h"
#include "profile_memo/ServerScreenTest.h"

namespace memotest {
namespace {

class IPPhoneTest : public ServerScreenTest {
  protected:
    void TearDown() override {
        screen.reset();
        ServerScreenTest::TearDown();
    }
    void showScreen() {
        screen = std::make_shared<IPPhoneViewController>();
        app->harness.show(screen);
        settleRequests();
    }
    // Null when nothing is presented, or when something else is.
    std::shared_ptr<EnterSwitchNumberViewController> popup() const {
        return std::dynamic_pointer_cast<EnterSwitchNumberViewController>(screen->presentedViewController());
    }
    // Each tap runs through transitions and server answers, so the next check sees the settled
    // screen.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(app->harness.tap(view));
        app->harness.finishTransitions();
        settleRequests();
    }
    // "(none)" tells an absent value apart from a stored empty string.
    static std::string stored(const char* key) { return CommonFunc::getData(key).value_or("(none)"); }
    std::string rowFourText() const { return screen->transferNumberSetupLayout->helpTextView->text(); }
    // Grey 238 is the row's look while forwarding is off.
    bool rowFourGrey() const {
        return screen->transferNumberSetupLayout->backgroundColor() == ui::Color::fromRGB255(238, 238, 238);
    }

    std::shared_ptr<IPPhoneViewController> screen;
};

TEST_F(IPPhoneTest, DefaultsWithNothingStored) {
    showScreen();
    // Showing the screen asks for forwarding once; both alarms start on and forwarding starts off.
    EXPECT_EQ(channel->count("getCallForwarding"), 1);
    EXPECT_TRUE(screen->phoneAlarmLayout->onoffButton->isSelected());
    EXPECT_TRUE(screen->absenceAlarmLayout->onoffButton->isSelected());
    EXPECT_FALSE(screen->switchSetupLayout->onoffButton->isSelected());
    EXPECT_TRUE(rowFourGrey());
    EXPECT_EQ(rowFourText(), localizedMessage("TEXTTURNONTRANSFERFUNCTION"));
    EXPECT_EQ(screen->transferNumberSetupLayout->frame().minY(), 180);
    // Forwarding off: a tap on the number row opens nothing.
    tap(screen->transferNumberSetupLayout);
    EXPECT_FALSE(popup());
    picture("ipphone_phone");
}

TEST_F(IPPhoneTest, ForwardingOnSetsTheNumberAndOffSendsNothing) {
    showScreen();
    // Switching forwarding on asks the server again and stores the on status; the number row
    // becomes usable and says that no number is set.
    tap(screen->switchSetupLayout->onoffButton);
    EXPECT_EQ(channel->count("getCallForwarding"), 2);
    EXPECT_TRUE(AppFunc::isIPPSwitchStatus());
    EXPECT_FALSE(rowFourGrey());
    EXPECT_EQ(rowFourText(), localizedMessage("TEXTNOTRANSFERNUMBER"));

    tap(screen->transferNumberSetupLayout);
    auto entry = popup();
    ASSERT_TRUE(entry);
    picture("ipphone_forwarding_popup_phone");
    ASSERT_TRUE(app->harness.tap(entry->numEditText));
    ASSERT_TRUE(app->harness.type("010-5555-6666"));
    // Confirming closes the popup and sends the typed number, which then shows in the row and is
    // stored as the current number.
    tap(entry->confirmButton);
    EXPECT_FALSE(popup());
    ASSERT_EQ(channel->count("setCallForwarding"), 1);
    EXPECT_EQ(channel->lastJson("setCallForwarding")["tel"], "010-5555-6666");
    EXPECT_EQ(rowFourText(), "010-5555-6666");
    EXPECT_EQ(stored("IPPSwitchNumber"), "010-5555-6666");

    // Leaving the screen and coming back reads the server's number again.
    screen->viewWillAppear(false);
    settleRequests();
    EXPECT_EQ(rowFourText(), "010-5555-6666");

    // Counting everything sent shows that switching off makes no request at all.
    const auto sent = channel->sent.size();
    tap(screen->switchSetupLayout->onoffButton);
    EXPECT_EQ(channel->sent.size(), sent);
    EXPECT_TRUE(rowFourGrey());
    EXPECT_EQ(rowFourText(), localizedMessage("TEXTTURNONTRANSFERFUNCTION"));
}

TEST_F(IPPhoneTest, ForwardingHistoryKeepsRealNumbersOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> current, prev, prevPrev;
        std::string reported;
        std::string expectCurrent, expectPrev, expectPrevPrev;
    };
    // A non-empty current that differs from the report moves down one step: 111, 100 with report
    // 222 become 222, 111, 100. The same number shifts nothing. An empty or missing current is
    // replaced without shifting. An empty report still pushes the current down.
    const Case cases[] = {
        {"new number", "111", "100", std::nullopt, "222", "222", "111", "100"},
        {"same number", "222", "111", "100", "222", "222", "111", "100"},
        {"no current", std::nullopt, "100", std::nullopt, "222", "222", "100", ""},
        {"empty current", "", "100", "90", "222", "222", "100", "90"},
        {"empty reported", "111", "100", std::nullopt, "", "", "111", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"IPPSwitchNumber", "PrevIPPSwitchNumber", "PrevPrevIPPSwitchNumber"})
            CommonFunc::setData("", key);  // as good as none: the screen reads both alike
        if (c.current)
            CommonFunc::setData(*c.current, "IPPSwitchNumber");
        if (c.prev)
            CommonFunc::setData(*c.prev, "PrevIPPSwitchNumber");
        if (c.prevPrev)
            CommonFunc::setData(*c.prevPrev, "PrevPrevIPPSwitchNumber");
        // Static, so it runs without any screen shown.
        IPPhoneViewController::applyReportedNumber(c.reported);
        EXPECT_EQ(stored("IPPSwitchNumber"), c.expectCurrent);
        EXPECT_EQ(stored("PrevIPPSwitchNumber"), c.expectPrev);
        EXPECT_EQ(stored("PrevPrevIPPSwitchNumber"), c.expectPrevPrev);
    }
}

TEST_F(IPPhoneTest, AlarmTakesTheRequestedStateOnlyWhenAccepted) {
    showScreen();
    auto& button = *screen->phoneAlarmLayout->onoffButton;
    // The next phoneAlarm answer fails with status 0 and code sve1; the switch must stay as it was
    // and nothing is stored.
    channel->fail["phoneAlarm"] = {0, std::string("sve1")};
    tap(screen->phoneAlarmLayout->onoffButton);
    ASSERT_EQ(channel->count("phoneAlarm"), 1);
    // Turning the phone alarm off sends type "4" with pushOff 1.
    EXPECT_EQ(channel->lastJson("phoneAlarm")["pushNotiConfigs"][0]["type"], "4");
    EXPECT_EQ(channel->lastJson("phoneAlarm")["pushNotiConfigs"][0]["pushOff"], 1);
    EXPECT_TRUE(app->harness.findByText(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR")));
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(stored("IPPNoticeYN"), "(none)");
    // The error alert is dismissed before the second try, which succeeds and stores N.
    ASSERT_TRUE(app->harness.tapText(localizedMessage("COMMON_OK")));
    app->harness.finishTransitions();

    tap(screen->phoneAlarmLayout->onoffButton);
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(stored("IPPNoticeYN"), "N");
    tap(screen->absenceAlarmLayout->onoffButton);
    // The absence alarm uses type "3" and stores under its own key.
    EXPECT_EQ(channel->lastJson("absenceAlarm")["pushNotiConfigs"][0]["type"], "3");
    EXPECT_FALSE(screen->absenceAlarmLayout->onoffButton->isSelected());
    EXPECT_EQ(stored("IPPAbsenceNotiYN"), "N");
}

TEST_F(IPPhoneTest, PopupClosesOutsideAndOnBackgroundWithoutSending) {
    // Forwarding is on, with one previous number and no older one.
    AppFunc::setIPPSwitchStatus(true);
    CommonFunc::setData("1234", "PrevIPPSwitchNumber");
    showScreen();
    tap(screen->transferNumberSetupLayout);
    auto entry = popup();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->prevNumTextView->text(), "1234");
    // The missing older number shows the no-recent text.
    EXPECT_EQ(entry->prevPrevNumTextView->text(), localizedMessage("TEXTNORECENTTRANSFERNUMBER"));
    // Inside the white box: stays.
    for (const auto& inside : {entry->prevNumTextView, entry->titleTextView, entry->prevPrevNumTextView}) {
        const auto r = inside->convertRectTo(inside->bounds(), app->harness.window().get());
        app->harness.tap(ui::Point{r.midX(), r.midY()});
        app->harness.finishTransitions();
    }
    EXPECT_EQ(popup(), entry);
    // On the dimmed area: closes, sends nothing.
    const auto box =
        entry->baseLayout->convertRectTo(entry->baseLayout->bounds(), app->harness.window().get());
    // 40 points below the white box lies on the dimmed area.
    ASSERT_TRUE(app->harness.tap(ui::Point{box.midX(), box.maxY() + 40}));
    app->harness.finishTransitions();
    EXPECT_FALSE(popup());
    EXPECT_EQ(channel->count("setCallForwarding"), 0);

    tap(screen->transferNumberSetupLayout);
    ASSERT_TRUE(popup());
    // Going to the background also closes the popup, still without sending.
    ui::NotificationCenter::defaultCenter().post("AppDidEnterBackground");
    app->harness.finishTransitions();
    EXPECT_FALSE(popup());
    EXPECT_EQ(channel->count("setCallForwarding"), 0);
}

// "No recent number" is said once: below a number, or alone on the first row.
TEST_F(IPPhoneTest, ThePopupSaysNoRecentNumberOnce) {
    struct Case {
        std::optional<std::string> prev, prevPrev;
        std::string first, second;
    };
    const std::string none = localizedMessage("TEXTNORECENTTRANSFERNUMBER");
    // With no previous number the first row carries the text and the second is empty; with one
    // previous number the text moves to the second row.
    const Case cases[] = {
        {std::nullopt, std::nullopt, none, ""},
        {"1234", std::nullopt, "1234", none},
        {"1234", "5678", "1234", "5678"},
    };
    AppFunc::setIPPSwitchStatus(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.second);
        // An empty string stands for no number here.
        CommonFunc::setData(c.prev.value_or(""), "PrevIPPSwitchNumber");
        CommonFunc::setData(c.prevPrev.value_or(""), "PrevPrevIPPSwitchNumber");
        showScreen();
        tap(screen->transferNumberSetupLayout);
        auto entry = popup();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->prevNumTextView->text(), c.first);
        EXPECT_EQ(entry->prevPrevNumTextView->text(), c.second);
        // Closed as a tap beside it closes it: the popup holds its screen.
        entry->hideKeyboard();
        app->harness.finishTransitions();
    }
}

// On a desktop the number field takes the keys as the popup opens. Escape is a composer's: an
// untouched popup closes without sending; with a number typed, Escape only ends the editing, however
// often it comes, and Return in the field still sends what was typed.
TEST_F(IPPhoneTest, OnADesktopTheNumberTakesTheKeysAndEscapeKeepsATypedNumber) {
    // Attaches a hardware keyboard for the test's length and detaches it on leaving, even when an
    // assertion returns early.
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    AppFunc::setIPPSwitchStatus(true);
    // Runs once with nothing typed and once with digits, each on a fresh screen.
    for (const std::string typed : {"", "0101"}) {
        SCOPED_TRACE("typed: " + typed);
        showScreen();
        tap(screen->transferNumberSetupLayout);
        auto entry = popup();
        ASSERT_TRUE(entry);
        // The field takes focus as the popup opens, with no tap.
        ASSERT_TRUE(entry->numEditText->isFirstResponder());
        // The text the field holds on opening; typing appends to it.
        const auto opened = entry->numEditText->text();
        if (!typed.empty()) {
            ASSERT_TRUE(app->harness.type(typed));
        }
        for (int escape = 0; escape < 2; ++escape) {
            // As the desktop host hands the key on.
            if (!ui::Responder::pressKey(ui::keyInputEscape))
                app->harness.appWindow()->endEditing(true);
            app->harness.finishTransitions();
        }
        EXPECT_EQ(channel->count("setCallForwarding"), 0);
        if (typed.empty()) {
            EXPECT_FALSE(popup());
            continue;
        }
        EXPECT_EQ(popup(), entry);
        EXPECT_FALSE(entry->numEditText->isFirstResponder());
        EXPECT_EQ(entry->numEditText->text(), opened + typed);
        // Focusing the field again and pressing Return closes the popup and sends the opening text
        // plus the typed digits.
        ASSERT_TRUE(app->harness.tap(entry->numEditText));
        app->harness.pressReturn();
        app->harness.finishTransitions();
        settleRequests();
        EXPECT_FALSE(popup());
        ASSERT_EQ(channel->count("setCallForwarding"), 1);
        EXPECT_EQ(channel->lastJson("setCallForwarding")["tel"], opened + typed);
    }
}

TEST_F(IPPhoneTest, DoneSendsTheTextOnlyAfterThePopupHasClosed) {
    AppFunc::setIPPSwitchStatus(true);
    showScreen();
    tap(screen->transferNumberSetupLayout);
    auto entry = popup();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(app->harness.tap(entry->numEditText));
    // Return in the untouched field sends an empty number.
    app->harness.pressReturn();
    EXPECT_EQ(channel->count("setCallForwarding"), 0);  // still closing
    app->harness.finishTransitions();
    settleRequests();
    EXPECT_FALSE(popup());
    ASSERT_EQ(channel->count("setCallForwarding"), 1);
    EXPECT_EQ(channel->lastJson("setCallForwarding")["tel"], "");
}

TEST_F(IPPhoneTest, TabletPictures) {
    // Forwarding is on, so the number row opens the popup for its picture.
    restartAsTablet();
    AppFunc::setIPPSwitchStatus(true);
    showScreen();
    picture("ipphone_tablet");
    tap(screen->transferNumberSetupLayout);
    ASSERT_TRUE(popup());
    picture("ipphone_forwarding_popup_tablet");
}

}  // namespace
}  // namespace memotest
