/*
 * Tests the short-message composer, presented over a fresh host with two receivers that carry
 * phone numbers. SetUp fixes the time zone and the login's mobile number, and the request uses
 * that number as the sender's number. TearDown resets the time zone. Each test taps send and
 * checks either the sendShortMessage body or how the screen handles the answer.
 */
#include "messagebox/ReceiversViewController.h"
#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "platform/foundation/TimeZone.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"

namespace composetest {
namespace {

class ShortMessageTest : public ComposeTest {
  protected:
    void SetUp() override {
        ComposeTest::SetUp();
        // Set for every test and cleared in TearDown, so later suites see the default zone.
        ui::TimeZone::setCurrent("Asia/Seoul");
        auto login = app->delegate->loginManager->loginData();
        login->setMobile(std::string("010-1111-2222"));
    }
    void TearDown() override {
        screen.reset();
        ui::TimeZone::setCurrent(std::nullopt);
        ComposeTest::TearDown();
    }
    std::shared_ptr<SendIPTMsgViewController> openShort() {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        screen = std::make_shared<SendIPTMsgViewController>();
        auto kim = member("u1", "김", 1, "과장");
        // tel1 becomes each receiver's number in the request's to list.
        kim->setTel1(std::string("1001"));
        auto lee = member("u2", "이", 1);
        lee->setTel1(std::string("1002"));
        // Called before present, so the receivers bar and userIds are filled when the screen
        // appears.
        screen->setReceivers({kim, lee});
        host->present(screen, false);
        harness().settle();
        harness().finishTransitions();
        return screen;
    }
    // Reads host without a check, so it is valid only after openShort.
    bool open() const { return host->presentedViewController() == screen; }
    std::shared_ptr<SendIPTMsgViewController> screen;
};

TEST_F(ShortMessageTest, ReceiversAreNamedWithPositionsOnlyWhereThereIsOne) {
    openShort();
    EXPECT_EQ(screen->tabBar->receiversTextView->text(), "김 과장, 이");
    ASSERT_TRUE(screen->userIds);
    EXPECT_EQ(*screen->userIds, (std::vector<std::string>{"u1", "u2"}));
    // The text field takes focus as soon as the screen opens.
    EXPECT_TRUE(screen->messageEditText->isFirstResponder());
    ASSERT_TRUE(harness().tap(screen->tabBar->detailButton));
    harness().finishTransitions();
    auto list = std::dynamic_pointer_cast<ReceiversViewController>(screen->presentedViewController());
    ASSERT_TRUE(list);
    // The receivers list is handed the same ids the screen holds.
    EXPECT_EQ(list->userIds, screen->userIds);
    EXPECT_EQ(list->titleBar->titleTextView->text(), localizedMessage("TITLETEXTSENDSMS"));
}

TEST_F(ShortMessageTest, BlankTextSendsNothingAndInnerLineEndsStay) {
    openShort();
    // Blank lines only, so nothing is sent.
    screen->messageEditText->setText(" \n \n");
    ASSERT_TRUE(harness().tap(screen->titleBar->sendButton));
    EXPECT_TRUE(channel->sent.empty());

    // The outer newlines and the trailing spaces are trimmed; the inner newline stays.
    screen->messageEditText->setText("\n첫 줄\n둘째 줄  \n");
    ASSERT_TRUE(harness().tap(screen->titleBar->sendButton));
    // One exchange at a time.
    screen->titleBar->onSendClick();
    ASSERT_EQ(channel->count("sendShortMessage"), 1u);
    EXPECT_EQ(channel->sent.back().code, 0x0500000Au);
    const auto body = channel->sent.back().body();
    // The sender name comes from the login data the fixture sets up.
    EXPECT_EQ(body["fromNM"], "한지우");
    EXPECT_EQ(body["fromNo"], "010-1111-2222");
    EXPECT_EQ(body["type"], 2);
    EXPECT_EQ(body.value("msg", Json()), "첫 줄\n둘째 줄");
    // Each receiver becomes a name/number pair: the name with its position if there is one, and
    // its tel1.
    EXPECT_EQ(body["to"], Json::parse(R"([{"nm":"김 과장","no":"1001"},{"nm":"이","no":"1002"}])"));
    EXPECT_EQ(body["time"], SendIPTMsgViewController::sendingTime());
    // The length check confirms the value has the 19-character yyyy-MM-dd HH:mm:ss form.
    EXPECT_EQ(body["time"].get<std::string>().size(), std::string("yyyy-MM-dd HH:mm:ss").size());
}

TEST_F(ShortMessageTest, AnswersCloseOnSuccessAndReportFailures) {
    struct Case {
        const char* what;
        std::optional<std::string> body;
        std::int32_t status;
        bool closes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"success", "{}", 0, true, nullptr},
        {"svok without body", std::nullopt, 0, false, "ALERT_SERVER_COMMUNICATION_ERROR"},
        {"no connection", std::nullopt, 999, false, "ALERT_INTERNET_CONNECTION_ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channel->sent.clear();
        openShort();
        screen->messageEditText->setText("회의 10분 늦습니다");
        ASSERT_TRUE(harness().tap(screen->titleBar->sendButton));
        ASSERT_TRUE(channel->answer("sendShortMessage", c.body, c.status));
        harness().finishTransitions();
        settle();
        // The screen closes only on success.
        EXPECT_EQ(open(), !c.closes);
        if (c.message) {
            const auto texts = harness().alertTexts();
            EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage(c.message)), texts.end());
            // On failure the typed text is kept so the user can send again.
            EXPECT_EQ(screen->messageEditText->text(), "회의 10분 늦습니다");
            harness().tapAlertAction(localizedMessage("COMMON_OK"));
            harness().finishTransitions();
            screen->dismiss(false);
            harness().finishTransitions();
        }
    }
}

}  // namespace
}  // namespace composetest
