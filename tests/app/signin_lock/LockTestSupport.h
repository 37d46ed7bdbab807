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
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/AppDelegate.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "platform/services/LAContext.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/support/DevServerProcess.h"
#include "ui/popup/LoadingView.h"
#include "tests/support/TemporaryFolder.h"

namespace locktest {

namespace fs = std::filesystem;
inline constexpr char kPassword[] = "kavro1234!";
inline constexpr char kUser[] = "jiwoo.han";

inline fs::path repositoryResources() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return fs::path(source) / "resources";
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "resources";
}

// The application's delegate with the reports a lock screen makes recorded instead of acted on.
class RecordingDelegate : public AppDelegate {
  public:
    void onAuthSuccess() override { events.push_back("onAuthSuccess"); }
    void onAuthCancel() override { events.push_back("onAuthCancel"); }
    void onLogout() override { events.push_back("onLogout"); }
    std::vector<std::string> events;
};

// Hears the outcome of the password sign-in the fixture makes.
class SignInProbe : public LoginScreenDelegate {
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

// One development server for the whole test program; each test its own documents folder, window,
// application delegate and session.
class LockTest : public ::testing::Test {
  protected:
    // The development server runs beside the tests as its own program (the one the build makes),
    // started once for the whole test program.
    static void SetUpTestSuite() { startServer({.name = "lock-test"}); }
    static void TearDownTestSuite() { server().stop(); }
    static void startServer(const testsupport::DevServerProcess::Options& options) {
        ASSERT_TRUE(server().start(options)) << server().error();
    }
    static testsupport::DevServerProcess& server() {
        static testsupport::DevServerProcess value;
        return value;
    }
    // The test program's temporary folder (the server's state and each test's documents).
    static fs::path root() { return server().root(); }
    static int port() { return server().port(); }
    static std::string trustAnchor() { return server().trustAnchor(); }

    void SetUp() override { start(ui::UserInterfaceIdiom::phone); }

    void start(ui::UserInterfaceIdiom idiom) {
        scratch = std::make_unique<testsupport::TemporaryFolder>("kavro-documents");
        documents = scratch->make("documents");
        ui::FileManager::setDocumentsDirectory(documents);
        ui::Bundle::main().setBundlePath(repositoryResources());
        ui::Image::setBundleRoot(repositoryResources());
        CommonFunc::initCommon("com.example.kavro6");
        ui::LAContext::reset();
        app = std::make_unique<uitest::AppFixture>(idiom);
        delegate = std::make_shared<RecordingDelegate>();
        delegate->window = app->harness.appWindow();
        delegate->loadingView = std::make_shared<LoadingView>();
        delegate->loginManager = std::make_shared<LoginManager>();
        app->harness.application()->setDelegate(delegate);
        app->delegate = delegate;
        CommHandler::initTcp("127.0.0.1", std::to_string(port()), "1");
        CommHandler::setTrustAnchorFile(trustAnchor());
        CommHandler::setLoginManager(delegate->loginManager);
    }

    void TearDown() override {
        CommHandler::disconnectTcp();
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        app->harness.application()->setDelegate(nullptr);
        app.reset();
        delegate.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }

    // Lets the session's answers arrive until done; the virtual clock moves a little each turn so
    // animated transitions end.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app->harness.advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        app->harness.settle();
        return true;
    }

    // A password sign-in as the sign-in screen makes it.
    void signIn() {
        auto probe = std::make_shared<SignInProbe>();
        delegate->loginManager->setInputUserId(std::string(kUser));
        delegate->loginManager->setInputUserPw(std::string(kPassword));
        delegate->loginManager->setScrDelegate(probe);
        delegate->doLogin();
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        ASSERT_EQ(probe->outcome, "success");
    }

    void disconnect() {
        CommHandler::disconnectTcp();
        ASSERT_TRUE(pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5));
    }

    // Until every request sent so far has its answer and the loading overlay has gone. (The overlay
    // alone can read zero before a request has even gone out.)
    void settleRequests() {
        app->harness.settle();
        pumpUntil(
            [this] { return CommHandler::pendingRequestCount() == 0 && delegate->loadingView->refCnt <= 0; },
            20);
        app->harness.advance(0.5);
        app->harness.settle();
    }

    // The overlay takes every touch until it has gone.
    void waitForOverlayGone() {
        pumpUntil([this] { return !delegate->loadingView->superview() || delegate->loadingView->isHidden(); },
                  5);
        app->harness.advance(0.3);
    }

    bool toastShown(const std::string& text) const { return app->harness.findByText(text) != nullptr; }


    std::unique_ptr<testsupport::TemporaryFolder> scratch;  // the documents folder lives here
    fs::path documents;
    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<RecordingDelegate> delegate;
};

}  // namespace locktest
