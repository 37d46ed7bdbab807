/*
 * Presents the change-password screen over a fresh host and types its three fields, moving between
 * them with Return. The device's own checks stop bad input with a warning toast, with no loading
 * and no request. A change the server accepts closes the screen and keeps the trimmed new
 * password, encrypted with the keypad key, after which only the new password signs in. Without a
 * keypad key in the bundle's settings, no password is kept.
 */
#include "signin/ChangePasswordViewController.h"

#include <fstream>

#include "frameworks/securekeypad/SecureCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "tests/app/signin/SignInFixture.h"
#include "ui/layout/InsetTextField.h"

namespace {

using signintest::SignInTest;

class ChangePasswordTest : public SignInTest {
  protected:
    // Each call makes a new host, shows it and presents the screen on it without animation; tests
    // close the screen through the host.
    std::shared_ptr<ChangePasswordViewController> presentChange() {
        host = std::make_shared<ui::ViewController>();
        app->harness.show(host);
        auto screen = std::make_shared<ChangePasswordViewController>();
        host->present(screen, false);
        app->harness.settle();
        return screen;
    }
    // Types the three rows with Return between them; Return in the last confirms.
    void fill(ChangePasswordViewController& screen, const std::string& current, const std::string& next,
              const std::string& repeat) {
        // Focus must move current → new → repeat on each Return; the Return in the repeat field
        // submits the form.
        ASSERT_EQ(app->harness.firstResponder(), screen.currentPwdLayout->passwordEditText);
        app->harness.type(current);
        ASSERT_TRUE(app->harness.pressReturn());
        ASSERT_EQ(app->harness.firstResponder(), screen.newPwdLayout->passwordEditText);
        app->harness.type(next);
        ASSERT_TRUE(app->harness.pressReturn());
        ASSERT_EQ(app->harness.firstResponder(), screen.rePwdLayout->passwordEditText);
        app->harness.type(repeat);
        ASSERT_TRUE(app->harness.pressReturn());
    }
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(ChangePasswordTest, TheDeviceChecksComeBeforeAnyRequest) {
    struct Case {
        std::string current, next, repeat, warning;
    };
    // The kept password, encrypted with the keypad key, lets the device compare what is typed as
    // the current password.
    CommonFunc::saveUserPw(*SecureCipher::encrypt(SecureKeypadSettings::secureKey(), "old pass"));
    // Blank fields made of spaces count as empty. A trailing space is enough for the current
    // password to mismatch "old pass", and a leading space makes the new password and its repeat
    // differ.
    const std::vector<Case> cases = {
        {"   ", "new1", "new1", "TOASTWARNINGINPUTCURRENTPASSWORD"},
        {"old pass", "  ", "  ", "TOASTWARNINGINPUTNEWPASSWORD"},
        {"old pass ", "new1", "new1", "TOASTWARNINGCONFIRMCURRENTPASSWORD"},
        {"old pass", " new1", "new1", "TOASTWARNINGCONFIRMNEWPASSWORD"},
    };
    for (const Case& c : cases) {
        auto screen = presentChange();
        fill(*screen, c.current, c.next, c.repeat);
        app->harness.advance(0.1);
        EXPECT_TRUE(shown(localizedMessage(c.warning))) << c.warning;
        // The loading count stays 0 and the screen stays presented, which shows each case stopped
        // before any request was sent.
        EXPECT_EQ(delegate->loadingView->refCnt, 0) << c.warning;
        EXPECT_TRUE(host->presentedViewController());
        // Three seconds let the toast clear before the host closes the screen for the next case.
        app->harness.advance(3);
        host->dismiss(false);
        app->harness.settle();
    }
}

TEST_F(ChangePasswordTest, TheServerChangesThePasswordAndOnlyThenIsTheNewOneKept) {
    signIn("yuna.jung");
    CommonFunc::saveUserId("yuna.jung");
    // With no kept password the server decides on the current one.
    auto screen = presentChange();
    fill(*screen, "not it", "fresh pass", "fresh pass");
    // A wrong current password gets the server-communication alert. Nothing is kept, and the
    // screen stays up until OK is tapped.
    ASSERT_TRUE(pumpUntil([&] { return shown(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR")); }));
    EXPECT_FALSE(CommonFunc::getSavedUserPw());
    EXPECT_TRUE(host->presentedViewController());
    app->harness.tapText(localizedMessage("COMMON_OK"));
    app->harness.finishTransitions();
    host->dismiss(false);
    app->harness.settle();

    screen = presentChange();
    // The new password is padded with spaces; success closes the screen, and the kept copy
    // decrypts to the trimmed "fresh pass".
    fill(*screen, signintest::kPassword, "  fresh pass  ", "  fresh pass  ");
    ASSERT_TRUE(pumpUntil([&] { return !host->presentedViewController(); }));
    const auto kept = CommonFunc::getSavedUserPw();
    ASSERT_TRUE(kept);
    EXPECT_EQ(SecureCipher::decrypt(SecureKeypadSettings::secureKey(), *kept),
              std::optional<std::string>("fresh pass"));

    // The server now takes the new password, trimmed, and no longer the old one.
    CommHandler::disconnectTcp();
    ASSERT_TRUE(pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5));
    for (const auto& [password, outcome] : std::vector<std::pair<std::string, std::string>>{
             {signintest::kPassword, "failed sve1"}, {"fresh pass", "success"}}) {
        auto probe = std::make_shared<signintest::Probe>();
        delegate->loginManager->setInputUserId(std::string("yuna.jung"));
        delegate->loginManager->setInputUserPw(password);
        delegate->loginManager->setScrDelegate(probe);
        delegate->doLogin();
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        EXPECT_EQ(probe->outcome, outcome) << password;
    }
}

TEST_F(ChangePasswordTest, WithoutTheKeypadKeyTheNewPasswordIsNotKeptAtAll) {
    signIn("sujin.jang");
    CommonFunc::saveUserId("sujin.jang");
    // A deployment whose settings lack the keypad's key.
    const auto bundle = scratch->make("bundle-without-keypad-key");
    for (const char* folder : {"assets", "en.lproj", "ko.lproj", "ja.lproj", "zh-Hans.lproj"})
        std::filesystem::create_directory_symlink(signintest::repositoryResources() / folder,
                                                  bundle / folder);
    std::ofstream(bundle / "Info.strings") << "\"CFBundleIdentifier\" = \"com.kavro.kavro6\";\n";
    ui::Bundle::main().setBundlePath(bundle);
    auto screen = presentChange();
    fill(*screen, signintest::kPassword, "fresh pass", "fresh pass");
    ASSERT_TRUE(pumpUntil([&] { return !host->presentedViewController(); }));
    // The screen still closes on success, but no password is kept.
    EXPECT_FALSE(CommonFunc::getSavedUserPw());
}

}  // namespace
