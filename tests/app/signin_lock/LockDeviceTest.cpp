/*
 * Checks that a registered PIN lock opens the account only on the device that registered it. Each
 * test signs in, registers a PIN hash with the server and reads the reply through DeviceAnswers.
 * switchDevice rebuilds the app as a fresh installation with a new device id, and reLogin runs a
 * re-login with a given hash and returns the probe's outcome. The tests cover the refusal on
 * another device, which shows a dialog and signs out, and the accept and refuse outcomes on the
 * registering device.
 */
#include "core/LocalizedMessage.h"
#include "signin/lock/PinViewController.h"
#include "signin/lock/SimpleLogin.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using locktest::LockTest;

// Records each server reply as status and code, with a missing code as empty text.
class DeviceAnswers : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& code,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        answers.push_back(std::to_string(status) + " " + code.value_or(""));
    }
    std::vector<std::string> answers;
};

class LockDeviceTest : public LockTest {
  protected:
    // Another installation: its own documents, so its own device id.
    void switchDevice() {
        disconnect();
        // Detaching the delegate and resetting app and delegate ends the old installation before
        // start builds a new one for the phone idiom.
        app->harness.application()->setDelegate(nullptr);
        app.reset();
        delegate.reset();
        start(ui::UserInterfaceIdiom::phone);
    }
    std::string reLogin(const std::string& hash) {
        auto probe = std::make_shared<locktest::SignInProbe>();
        SimpleLogin::prepareReLogin(probe, LockKind::pin, hash);
        SimpleLogin::startReLogin();
        // EXPECT, not ASSERT, because the helper returns a value; on timeout the outcome comes
        // back empty and the caller's comparison fails.
        EXPECT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        return probe->outcome;
    }
};

TEST_F(LockDeviceTest, ALockOpensTheAccountOnlyOnTheDeviceThatRegisteredIt) {
    signIn();
    const std::string firstDevice = delegate->loginManager->mobileGuid();
    auto answers = std::make_shared<DeviceAnswers>();
    SimpleLogin::sendRegistration(answers, LockKind::pin, CommonFunc::sha256("583920"));
    ASSERT_TRUE(pumpUntil([&] { return !answers->answers.empty(); }));
    ASSERT_EQ(answers->answers, std::vector<std::string>{"0 svok"});

    // The same user, the same PIN, on a second device: the server refuses the hash, and the lock
    // screen there signs out.
    switchDevice();
    // A different device id proves the switch took; the user id and PIN are then set on the new
    // installation by hand.
    ASSERT_NE(delegate->loginManager->mobileGuid(), firstDevice);
    delegate->loginManager->setInputUserId(std::string(locktest::kUser));
    CommonFunc::savePin("583920");
    auto pin = std::make_shared<PinViewController>();
    pin->delegate = std::static_pointer_cast<PinViewControllerDelegate>(delegate);
    pin->isBackButton = false;
    pin->step = 0;
    app->harness.show(pin);
    // Each digit picks its key by value: '5' - '0' is index 5 in numbers.
    for (char c : std::string("583920"))
        app->harness.tap(pin->numbers[static_cast<std::size_t>(c - '0')]);
    // Advancing by checkDelay runs the delayed PIN check that sends the hash.
    app->harness.advance(PinViewController::checkDelay);
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_EQ(app->harness.alertTexts(),
              (std::vector<std::string>{"안내", "다른기기에 등록된 아이디 입니다. 초기 인증으로 돌아갑니다.",
                                        "확인"}));
    // The refusal does not count as a wrong PIN, so curFailCount stays 0; confirming the dialog
    // signs out.
    EXPECT_EQ(pin->curFailCount, 0);
    ASSERT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
}

TEST_F(LockDeviceTest, TheRegisteringDeviceStillOpensWithItsLockAndAWrongHashIsRefused) {
    signIn();
    auto answers = std::make_shared<DeviceAnswers>();
    SimpleLogin::sendRegistration(answers, LockKind::pin, CommonFunc::sha256("583920"));
    ASSERT_TRUE(pumpUntil([&] { return !answers->answers.empty(); }));
    ASSERT_EQ(answers->answers, std::vector<std::string>{"0 svok"});

    disconnect();
    // A wrong hash is refused with code sve1; the test disconnects again so the next re-login also
    // runs without a session.
    EXPECT_EQ(reLogin(CommonFunc::sha256("000000")), "failed sve1");
    disconnect();
    EXPECT_EQ(reLogin(CommonFunc::sha256("583920")), "success");
}

}  // namespace
