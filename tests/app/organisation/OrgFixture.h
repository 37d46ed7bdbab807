/*
 * Shared fixture for the organisation tests. One development server process runs per test suite,
 * seeded with chartSeed's data. Each test then builds a fresh documents folder, application
 * delegate, TCP settings and a PassThroughChannel, which it installs as the current channel. Tests
 * call signIn, show a screen with showInNavigation, and call waitForAnswer, which pumps the
 * harness's virtual clock until the loading overlay goes. The channel records every request so
 * tests can count requests by key or fail the next one. TearDown clears the global settings so the
 * next test starts from the same defaults.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "entity/Json.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/support/DevServerProcess.h"
#include "ui/popup/LoadingView.h"
#include "tests/support/TemporaryFolder.h"

namespace orgtest {

namespace fs = std::filesystem;
inline constexpr char kPassword[] = "kavro1234!";
inline constexpr char kUser[] = "jiwoo.han";

// A non-empty environment variable wins. Otherwise four parent_path steps go from this header up
// through organisation, app and tests to the directory that holds tests.
inline fs::path sourceRoot() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return fs::path(source);
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// The company of the shared seed with what the chart's cases need: a level below the teams (211
// and the empty 212 under 플랫폼팀), two people of one name, duties and people without a photo.
inline nlohmann::json chartSeed() {
    // The seed file is read relative to the source root; nlohmann's parse throws on a missing,
    // empty or malformed file.
    std::ifstream in(sourceRoot() / "tools" / "devserver" / "seed" / "company.json");
    auto seed = nlohmann::json::parse(in);
    // Both new departments hang under parent 21, and their seq values 1 and 2 order them.
    seed["departments"].push_back(
        {{"id", 211}, {"parentId", 21}, {"name", "서버파트"}, {"nameEn", "Server Part"}, {"seq", 1}});
    seed["departments"].push_back(
        {{"id", 212}, {"parentId", 21}, {"name", "빈파트"}, {"nameEn", "Empty Part"}, {"seq", 2}});
    // Each member gets empty phone fields, nameEn equal to the id, and an email built from the id.
    auto person = [](const std::string& id, const std::string& name, const std::string& position, int dept,
                     int status, int seq) {
        return nlohmann::json{{"userId", id},
                              {"name", name},
                              {"nameEn", id},
                              {"position", position},
                              {"deptId", dept},
                              {"status", status},
                              {"seq", seq},
                              {"tel", ""},
                              {"extension", ""},
                              {"mobile", ""},
                              {"email", id + "@kavro.example"}};
    };
    // The first two members share a name but differ in position, status and photo. Only the first
    // has a picture and biz. The third has an empty position and status 0.
    auto a = person("taeho.kim", "김태호", "책임", 211, 1, 1);
    a["biz"] = "결제 서버";
    a["picture"] = "taeho.kim.jpg";
    auto b = person("taeho.kim2", "김태호", "선임", 211, 4, 2);
    auto c = person("ara.lee", "이아라", "", 211, 0, 3);
    c["biz"] = "인증";
    seed["members"].push_back(a);
    seed["members"].push_back(b);
    seed["members"].push_back(c);
    return seed;
}

// Every request the screens make goes to the server as usual and is kept; the next request can be
// failed with a transport status instead, answered on the main queue as the framework would.
class PassThroughChannel : public TcpChannel {
  public:
    // One recorded request. body() parses the data, returns an empty Json when there is no data,
    // and throws on data that is not JSON.
    struct Sent {
        std::uint32_t code = 0;
        std::string key;
        std::optional<std::string> data;
        entity::Json body() const { return data ? entity::Json::parse(*data) : entity::Json(); }
    };
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        // The request is recorded before the fail check, so a failed request still shows up in
        // withKey.
        sent.push_back({code, key.asString().value_or(""), data});
        // failNextWith is reset when used, so each setting fails exactly one request.
        if (failNextWith) {
            const std::int32_t status = *failNextWith;
            failNextWith.reset();
            // The answer is posted to the main run loop, so the receiver hears it after requestTcp
            // has returned. The captured shared_ptr keeps the receiver alive until then.
            ui::RunLoop::main().async([receiver, status, key] {
                receiver->responseTcpData(status, 0, std::nullopt, std::nullopt, false, std::nullopt, key);
            });
            return true;
        }
        // Without a pending failure, the request goes on to the real channel and server.
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    // The requests sent under a key, in order.
    std::vector<Sent> withKey(const std::string& key) const {
        std::vector<Sent> found;
        for (const auto& s : sent)
            if (s.key == key)
                found.push_back(s);
        return found;
    }
    // Grows for the whole test and is never cleared; start makes a new channel for each test.
    std::vector<Sent> sent;
    std::optional<std::int32_t> failNextWith;
};

// Hears the outcome of the fixture's sign-in.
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
    // Empty until any callback runs. signIn polls it and requires "success"; the other paths each
    // write their own word, so a failed assertion shows which path ran.
    std::string outcome;
};

// The application's delegate, window and session against one development server for the whole
// test program, run as its own process with the chart's seed.
class OrgTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The server's error text is streamed into the failure message.
        ASSERT_TRUE(server().start({.name = "org-test", .seed = chartSeed().dump()})) << server().error();
    }
    static void TearDownTestSuite() { server().stop(); }
    // A function-local static, so one server object exists for the whole program. Every suite
    // deriving from OrgTest starts and stops this same object in its own suite hooks.
    static testsupport::DevServerProcess& server() {
        static testsupport::DevServerProcess value;
        return value;
    }
    static fs::path root() { return server().root(); }
    static int port() { return server().port(); }
    static std::string trustAnchor() { return server().trustAnchor(); }

    // Phone by default; OrgPicturesTest overrides SetUp to pass its own idiom.
    void SetUp() override { start(ui::UserInterfaceIdiom::phone); }

    // The documents folder and bundle paths are set before the AppFixture is built. The
    // PassThroughChannel is installed last, replacing whichever channel was current.
    void start(ui::UserInterfaceIdiom idiom) {
        scratch = std::make_unique<testsupport::TemporaryFolder>("kavro-documents");
        documents = scratch->make("documents");
        ui::FileManager::setDocumentsDirectory(documents);
        ui::Bundle::main().setBundlePath(sourceRoot() / "resources");
        ui::Image::setBundleRoot(sourceRoot() / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        _App::shared().isBackground = false;
        app = std::make_unique<uitest::AppFixture>(idiom);
        delegate = app->delegate;
        delegate->loginManager = std::make_shared<LoginManager>();
        delegate->dataManager = std::make_shared<DataManager>();
        // TCP points at the local server's port, and its trust anchor comes from the same server
        // process.
        CommHandler::initTcp("127.0.0.1", std::to_string(port()), "1");
        CommHandler::setTrustAnchorFile(trustAnchor());
        CommHandler::setLoginManager(delegate->loginManager);
        // Log lines are captured for logged(). The lambda captures this, so TearDown removes the
        // sink before anything else.
        ui::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        channel = std::make_shared<PassThroughChannel>();
        TcpChannel::setCurrent(channel);
    }

    // Undoes start: the sink and channel go first, then the connection, then the screens and app,
    // then the global paths.
    void TearDown() override {
        ui::Log::setSink({});
        TcpChannel::setCurrent(nullptr);
        CommHandler::disconnectTcp();
        // Waits at most two seconds for the disconnect; the result is ignored.
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        navigation.reset();
        app.reset();
        delegate.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }

    // Each step advances the virtual clock by 0.02 s and sleeps 5 ms of real time so network
    // threads can deliver. The deadline is in real time: the default 20 s allows about 4000 steps,
    // which is up to roughly 80 virtual seconds. On success it settles once more; on a timeout it
    // returns false without settling.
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

    // Lets answers arrive while the virtual clock stands still.
    bool waitStill(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Settling without advancing means virtual timers such as toast dismissals do not fire
            // while waiting.
            app->harness.settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // A password sign-in through the application delegate, as the sign-in screen makes it.
    void signIn() {
        // The credentials and the probe must be set before doLogin, because the probe is the
        // screen delegate that hears the outcome.
        delegate->loginManager->setInputUserId(std::string(kUser));
        delegate->loginManager->setInputUserPw(std::string(kPassword));
        auto probe = std::make_shared<SignInProbe>();
        delegate->loginManager->setScrDelegate(probe);
        delegate->doLogin();
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        ASSERT_EQ(probe->outcome, "success");
        // TCP listeners are registered only after a successful sign-in. Half a virtual second then
        // lets follow-up work after the sign-in run.
        delegate->dataManager->registerTcpListeners();
        app->harness.advance(0.5);
    }

    // The screen at the bottom of a navigation controller that is the window's root.
    template <class T>
    std::shared_ptr<T> showInNavigation(std::shared_ptr<T> screen) {
        // The controller is kept in a member so it outlives the call; TearDown resets it before
        // the app.
        navigation = std::make_shared<ui::NavigationController>(screen);
        app->harness.show(navigation);
        app->harness.settle();
        return screen;
    }

    // Until the overlay has gone (every answer hides it).
    bool waitForAnswer() {
        // Done when the overlay is detached or hidden. If no request showed the overlay, this is
        // true at once. The extra 0.3 virtual seconds run after the wait, and the return value
        // reports only the wait.
        const bool done = pumpUntil(
            [this] { return !delegate->loadingView->superview() || delegate->loadingView->isHidden(); }, 20);
        app->harness.advance(0.3);
        return done;
    }

    // Matches whole log lines exactly.
    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    std::unique_ptr<testsupport::TemporaryFolder> scratch;  // the documents folder lives here
    fs::path documents;
    // The AppFixture owns the harness that every wait and tap goes through.
    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::string> logLines;
    std::shared_ptr<PassThroughChannel> channel;
};

}  // namespace orgtest
