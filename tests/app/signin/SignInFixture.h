/*
 * Shared fixture for sign-in tests: one development server process serves the whole test program,
 * and each test gets its own documents folder, app harness, application delegate and login
 * manager. SetUpTestSuite starts the server before any SetUp, because start() points CommHandler
 * at the server's port and trust anchor. TearDown disconnects first, then releases the app and the
 * delegate and clears the global paths. The helpers advance the virtual clock until a condition
 * holds, type as a person would, including on the secure keypad, and sign in straight through the
 * login manager. SignInDelegate records what the login manager held at each sign-in start, and
 * Probe records the outcome of a direct sign-in.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/securekeypad/KeypadPasswordCipher.h"
#include "frameworks/securekeypad/SecureKeypadField.h"
#include "frameworks/securekeypad/SecureKeypadView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/services/LAContext.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Keyboard.h"
#include "signin/SignInRules.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/popup/LoadingView.h"

namespace signintest {

namespace fs = std::filesystem;
// The password every successful sign-in in these tests types.
inline constexpr char kPassword[] = "kavro1234!";

// A non-empty KAVRO_SOURCE_DIR wins. Otherwise the path climbs four levels from this header:
// <repo>/tests/app/signin/SignInFixture.h becomes <repo>, giving <repo>/resources.
inline fs::path repositoryResources() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return fs::path(source) / "resources";
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "resources";
}

// What the login manager held when a sign-in action started.
struct SignInStart {
    std::string action;
    // Each holds the login manager's input at the moment of the start; an input never set stays
    // empty.
    std::optional<std::string> userId, password, authType, phone, birth;
    // True when a screen delegate was waiting for the answer.
    bool screenWaits = false;
    // Whether a password was already saved when the action started.
    bool passwordKept = false;
};

// The application's delegate that notes every sign-in it starts (then starts it) and notes a
// sign-out instead of acting on it.
class SignInDelegate : public AppDelegate {
  public:
    // Notes before calling the base, so the record shows the inputs as they were when the action
    // was asked for.
    void doLogin() override {
        note("login");
        AppDelegate::doLogin();
    }
    void doCheckLogin() override {
        note("checkLogin");
        AppDelegate::doCheckLogin();
    }
    // Only counts sign-outs; the base sign-out behaviour never runs, so a test stays on its
    // screen.
    void onLogout() override { logouts++; }
    std::vector<SignInStart> starts;
    int logouts = 0;

  private:
    void note(const std::string& action) {
        const auto& m = *loginManager;
        starts.push_back({action, m.inputUserId(), m.inputUserPw(), m.inputAuthType(), m.inputMobilePhone(),
                          m.inputBirthDate(), m.scrDelegate() != nullptr,
                          CommonFunc::getSavedUserPw().has_value()});
    }
};

// One development server for the test program, run as its own process; each test its own
// documents folder, window, application delegate and session.
class SignInTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(server().start({.name = "signin-test"})) << server().error(); }
    static void TearDownTestSuite() { server().stop(); }
    // Function-local static: built on first use and shared by every suite in the program.
    static testsupport::DevServerProcess& server() {
        static testsupport::DevServerProcess value;
        return value;
    }
    static fs::path root() { return server().root(); }
    static int port() { return server().port(); }
    static std::string trustAnchor() { return server().trustAnchor(); }

    void SetUp() override { start(ui::UserInterfaceIdiom::phone); }

    // Can be called again with another idiom after TearDown, as the pictures test does. Each call
    // replaces every per-test object.
    void start(ui::UserInterfaceIdiom idiom) {
        scratch = std::make_unique<testsupport::TemporaryFolder>("kavro-documents");
        documents = scratch->make("documents");
        // Set before initCommon, so the common store is created in this test's folder.
        ui::FileManager::setDocumentsDirectory(documents);
        ui::Bundle::main().setBundlePath(repositoryResources());
        ui::Image::setBundleRoot(repositoryResources());
        CommonFunc::initCommon("com.example.kavro6");
        ui::LAContext::reset();
        app = std::make_unique<uitest::AppFixture>(idiom);
        // The delegate gets its window, loading view and login manager before it becomes the
        // application's delegate.
        delegate = std::make_shared<SignInDelegate>();
        delegate->window = app->harness.appWindow();
        delegate->loadingView = std::make_shared<LoadingView>();
        delegate->loginManager = std::make_shared<LoginManager>();
        delegate->loginManager->setPasswordCipher(std::make_shared<KeypadPasswordCipher>());
        app->harness.application()->setDelegate(delegate);
        app->delegate = delegate;
        // Loopback connection to the port the server reported.
        CommHandler::initTcp("127.0.0.1", std::to_string(port()), "1");
        CommHandler::setTrustAnchorFile(trustAnchor());
        CommHandler::setLoginManager(delegate->loginManager);
        // A rule that would end the process only records its status here.
        SignInRules::exitProcess() = [this](int status) { exitStatus = status; };
    }

    void TearDown() override {
        // A test that turns a desktop's keyboard on turns it off again: the next one starts as a phone.
        EXPECT_FALSE(ui::Keyboard::shared().isHardwareKeyboardAttached());
        CommHandler::disconnectTcp();
        // Waits at most 2 seconds, and the result is ignored, so teardown goes on even if the
        // connection lingers.
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        app->harness.application()->setDelegate(nullptr);
        app.reset();
        delegate.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }

    // Lets the session's answers arrive; the virtual clock moves a little each turn.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
        // The deadline is wall-clock time. Each turn moves the virtual clock 0.02 s and sleeps 5
        // ms of real time, so answers from the network can arrive. With the default 20 seconds,
        // that is at most about 4000 turns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            // Returns false without settling; on success it settles once before returning true.
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app->harness.advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        app->harness.settle();
        return true;
    }

    // Taps the keys of an open secure keypad as a person types the text ('!' from the symbols page).
    void typeOnKeypad(const SecureKeypadView& keypad, const std::string& text) {
        for (char c : text) {
            const std::string key(1, c);
            // For the test password, nine keys are tapped directly. '!' takes three taps, symbols
            // page, key and back to letters, so the keypad always ends on the letters page. A
            // failed ASSERT leaves only this helper, not the calling test.
            if (std::isalnum(static_cast<unsigned char>(c))) {
                ASSERT_TRUE(app->harness.tap(keypad.keyWithTitle(key))) << key;
                continue;
            }
            ASSERT_TRUE(app->harness.tap(keypad.keyWithTitle(SecureKeypadView::symbolsTitle)));
            ASSERT_TRUE(app->harness.tap(keypad.keyWithTitle(key))) << key;
            ASSERT_TRUE(app->harness.tap(keypad.keyWithTitle(SecureKeypadView::lettersTitle)));
        }
    }
    // Taps the field, types on its keypad and closes it with the completion key.
    void typeSecure(SecureKeypadField& field, const std::string& text, bool complete = true) {
        // Taps the field itself as a View, which must start editing and open its keypad.
        ASSERT_TRUE(app->harness.tap(std::static_pointer_cast<ui::View>(field.shared_from_this())));
        ASSERT_TRUE(field.isEditing());
        typeOnKeypad(*field.keypad(), text);
        // Passing false leaves the keypad open, for screens that sign in with it still up.
        if (complete) {
            ASSERT_TRUE(app->harness.tap(field.keypad()->keyWithTitle(field.keypad()->completionTitle())));
        }
    }
    void typeInto(const std::shared_ptr<ui::View>& field, const std::string& text) {
        ASSERT_TRUE(app->harness.tap(field));
        ASSERT_TRUE(app->harness.type(text));
    }
    // A password sign-in straight through the login manager, as a screen makes it.
    void signIn(const std::string& loginId);
    void waitForOverlayGone() {
        // Done when the loading view is detached or hidden, waiting up to 5 seconds. The extra 0.3
        // virtual seconds then let its hiding finish.
        pumpUntil([this] { return !delegate->loadingView->superview() || delegate->loadingView->isHidden(); },
                  5);
        app->harness.advance(0.3);
    }
    bool shown(const std::string& text) const { return app->harness.findByText(text) != nullptr; }
    // The alert the screen presents, if any.
    static std::shared_ptr<ui::AlertController> alertOn(const ui::ViewController& screen) {
        // Null when nothing is presented, or when what is presented is not an alert.
        return std::dynamic_pointer_cast<ui::AlertController>(screen.presentedViewController());
    }

    std::unique_ptr<testsupport::TemporaryFolder> scratch;  // the documents folder lives here
    fs::path documents;
    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<SignInDelegate> delegate;
    // Empty until a rule asks to exit the process.
    std::optional<int> exitStatus;
};

// Stands in for a sign-in screen. Each callback overwrites outcome, and a failure appends its
// code, or nothing when there is none.
class Probe : public LoginScreenDelegate {
  public:
    void onLoginSuccess() override { outcome = "success"; }
    void onCheckLoginSuccess() override { outcome = "success"; }
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>&) override {
        outcome = "position";
    }
    void onLoginFailed(const std::optional<std::string>&, const std::optional<std::string>& code) override {
        outcome = "failed " + code.value_or("");
    }
    void onLoginFailedFromChangedPwd() override { outcome = "changed"; }
    void onLoginFailedWithErrorCode(std::int32_t code) override { outcome = "error " + std::to_string(code); }
    void onLoginMaintenanceWithMsg(const std::optional<std::string>&,
                                   const std::optional<std::string>&) override {
        outcome = "maintenance";
    }
    std::string outcome;
};

// Sets id, password and auth type "0", then calls doLogin on the delegate, so the start is also
// noted in starts. The test waits up to 20 seconds for any outcome, and only "success" passes.
inline void SignInTest::signIn(const std::string& loginId) {
    auto probe = std::make_shared<Probe>();
    delegate->loginManager->setInputUserId(loginId);
    delegate->loginManager->setInputUserPw(std::string(kPassword));
    delegate->loginManager->setInputAuthType(std::string("0"));
    delegate->loginManager->setScrDelegate(probe);
    delegate->doLogin();
    ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
    ASSERT_EQ(probe->outcome, "success");
}

}  // namespace signintest
