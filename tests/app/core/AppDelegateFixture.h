#pragma once

// The application object and its delegate launched on the virtual clock against the development
// server in-process, with what core sends recorded on its way to the real communication framework.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>
#include "CoreTestSupport.h"
#include "core/AppDelegate.h"
#include "core/CheckIdleUIApplication.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/LockScreen.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/devicemanagement/DeviceManagementClient.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/URLOpener.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/uikit/Window.h"
#include "tools/devserver/DevServer.h"
#include "ui/base/BaseVC.h"

namespace appdelegatetest {

using coretest::CoreTest;
using coretest::repositoryResources;

struct Sent {
    std::uint32_t code;
    std::string key;
    nlohmann::json body;
};

// Forwards to the framework and keeps every request core sends.
class RecordingChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                    std::int32_t requestType, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                    bool isListener) override {
        sent.push_back({commandCode, requestKey.asString().value_or(""),
                        data ? nlohmann::json::parse(*data, nullptr, false) : nlohmann::json()});
        return TcpChannel::requestTcp(receiver, commandCode, requestType, data, cacheKey, requestKey,
                                      isListener);
    }
    std::vector<Sent> byKey(const std::string& key) const {
        std::vector<Sent> found;
        for (const auto& s : sent)
            if (s.key == key)
                found.push_back(s);
        return found;
    }
    std::vector<Sent> sent;
};

// A lock screen of the test: records its kind.
class FakeLock : public BaseVC, public LockScreen {
  public:
    explicit FakeLock(LockKind kind) : kind(kind) {}
    void reLoginWithSavedSecret() override { ++reLogins; }
    LockKind kind;
    int reLogins = 0;
};

class SignInWaiter : public LoginScreenDelegate {
  public:
    void onLoginSuccess() override { outcome = "success"; }
    void onCheckLoginSuccess() override { outcome = "check"; }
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

class AppDelegateTest : public CoreTest {
  protected:
    static constexpr const char* password = "kavro1234!";

    void SetUp() override {
        CoreTest::SetUp();
        ui::RunLoop::main().useVirtualClock(clockStart());
        devserver::DevServer::Options options;
        options.port = 0;
        options.stateDir = documents / "server";
        options.trustAnchor = documents / "anchor.pem";
        options.log = false;
        server = std::make_unique<devserver::DevServer>(options);
        server->start();
        ::setenv("KAVRO_TRUST_ANCHOR", server->trustAnchorPath().c_str(), 1);
        makeBundle();
        ui::UserNotificationCenter::current().reset();
        ui::URLOpener::shared().reset();
        DeviceManagementClient::shared()->reset();
        _Server::shared().isTest = true;
        _Server::shared().isNew = true;
        _App::shared().isBackground = false;
        channel = std::make_shared<RecordingChannel>();
        TcpChannel::setCurrent(channel);
        ScreenFactory::shared() = ScreenFactory{};
        ScreenFactory::shared().lockScreen = [this](LockKind kind, bool,
                                                    const std::shared_ptr<AppDelegate>&) {
            ++locksMade;
            return std::make_shared<FakeLock>(kind);
        };
        application = std::make_shared<CheckIdleUIApplication>();
        ui::Application::setShared(application);
        ui::URLOpener::shared().installInto(*application);
        app = std::make_shared<AppDelegate>();
        application->setDelegate(app);
    }
    void TearDown() override {
        CommHandler::disconnectTcp();
        settle();
        TcpChannel::setCurrent(nullptr);
        ScreenFactory::shared() = ScreenFactory{};
        ui::UserNotificationCenter::current().reset();
        DeviceManagementClient::shared()->reset();
        app.reset();
        ui::Application::setShared(nullptr);
        application.reset();
        server.reset();
        ::unsetenv("KAVRO_TRUST_ANCHOR");
        ui::RunLoop::main().useRealClock();
        CoreTest::TearDown();
    }

    virtual ui::Date clockStart() { return ui::fromTimeIntervalSince1970(1'700'000'000.0); }

    // A bundle of the repository's resources whose deployment settings name this test's server.
    void makeBundle() {
        auto bundle = documents / "bundle";
        std::filesystem::create_directories(bundle);
        for (const char* folder : {"assets", "en.lproj", "ko.lproj", "ja.lproj", "zh-Hans.lproj"})
            std::filesystem::create_directory_symlink(repositoryResources() / folder, bundle / folder);
        std::ofstream info(bundle / "Info.strings");
        const std::string port = std::to_string(server->port());
        info << "\"CFBundleIdentifier\" = \"com.kavro.kavro6\";\n\"CFBundleShortVersionString\" = "
                "\"2.0.0\";\n";
        for (const char* type : {"Develop", "Live", "Asis"})
            info << "\"ServerHost." << type << "\" = \"127.0.0.1\";\n\"ServerPorts." << type << "\" = \""
                 << port << "\";\n";
        info << "\"OfficeAppSourceApplication\" = \"com.kavro.trelmo\";\n";
        info << "\"SecureKeypadKey\" = \"FixtureKeypadKey\";\n";
        info << "\"DeviceManagementServer\" = \"https://mdm.kavro.kr\";\n";
        info.close();
        useBundle(bundle);
    }

    void launch(const ui::Dictionary& options = {}) {
        ASSERT_TRUE(application->launch(options));
        settle();
    }
    // Drains the main queue on the virtual clock.
    void settle() { ui::RunLoop::main().advance(0); }
    // Waits (in real time, for the server's thread) until the condition holds.
    bool waitFor(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ui::RunLoop::main().advance(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Signs in through the delegate as a sign-in screen does.
    std::string signIn(const std::string& userId, const std::string& pw = password) {
        waiter = std::make_shared<SignInWaiter>();
        app->loginManager->setInputUserId(userId);
        app->loginManager->setInputUserPw(pw);
        app->loginManager->setInputAuthType("0");
        app->loginManager->setScrDelegate(waiter);
        app->doLogin();
        EXPECT_TRUE(waitFor([&] { return !waiter->outcome.empty(); }));
        return waiter->outcome;
    }

    std::shared_ptr<ui::ViewController> root() const { return app->window->rootViewController(); }

    // A user signed in during an earlier run and not signed out: a lock has someone to open.
    static void rememberSignedInUser(const std::string& loginId) { LoginManager().setLastUserId(loginId); }

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<RecordingChannel> channel;
    std::shared_ptr<CheckIdleUIApplication> application;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<SignInWaiter> waiter;
    int locksMade = 0;
};

}  // namespace appdelegatetest
