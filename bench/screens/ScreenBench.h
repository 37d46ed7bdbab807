#pragma once

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "entity/Json.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/render/Image.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/ui/support/AppFixture.h"

namespace screenbench {

// Nothing leaves the process: each key's last request is kept so the benchmark can answer it with
// a canned server answer, as the framework would.
class HeldChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t, std::int32_t,
                    const std::optional<std::string>&, const std::optional<std::string>&,
                    const RequestKey& key, bool isListener) override {
        if (!isListener)
            held_[key.asString().value_or("")] = receiver;
        return true;
    }
    // Answers the key's last request with "svok" and the body; false when none is held.
    bool answer(const std::string& key, const std::string& body) {
        const auto found = held_.find(key);
        if (found == held_.end())
            return false;
        auto receiver = found->second;
        held_.erase(found);
        if (!receiver)
            return false;
        receiver->responseTcpData(0, 0, std::string("svok"), body, false, std::nullopt, RequestKey(key));
        return true;
    }

  private:
    std::map<std::string, std::shared_ptr<TcpReceiverDelegate>> held_;
};

// The application as start-up leaves it, with a window on the virtual clock, no session and no
// server: screens get their answers from the benchmark.
class Stage {
  public:
    static constexpr const char* me = "jiwoo.han";

    explicit Stage(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::phone) {
        namespace fs = std::filesystem;
        documents_ = fs::temp_directory_path() / ("kavro-screen-bench-" + std::to_string(::getpid()));
        fs::create_directories(documents_);
        ui::FileManager::setDocumentsDirectory(documents_);
        ui::Bundle::main().setBundlePath(fs::path(KAVRO_SOURCE_DIR) / "resources");
        ui::Image::setBundleRoot(fs::path(KAVRO_SOURCE_DIR) / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        _App::shared().isBackground = false;
        ui::Log::setSink([](const std::string&) {});  // the screens' log lines are not measured
        app = std::make_unique<uitest::AppFixture>(idiom);
        app->delegate->loginManager = std::make_shared<LoginManager>();
        auto login = std::make_shared<RP_Login_R>();  // whose messages are the own ones
        login->setUserId(std::string(me));
        login->setUserName(std::string("한지우"));
        app->delegate->loginManager->setLoginData(login);
        app->delegate->dataManager = std::make_shared<DataManager>();
        channel = std::make_shared<HeldChannel>();
        TcpChannel::setCurrent(channel);
    }
    ~Stage() {
        TcpChannel::setCurrent(nullptr);
        ui::Log::setSink({});
        navigation.reset();
        app.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(documents_, ignored);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The screen at the bottom of a navigation controller that is the window's root.
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen) {
        navigation = std::make_shared<ui::NavigationController>(screen);
        app->harness.show(navigation);
        app->harness.settle();
        return screen;
    }
    ui::test::ControllerHarness& harness() { return app->harness; }

    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<HeldChannel> channel;
    std::shared_ptr<ui::NavigationController> navigation;

  private:
    std::filesystem::path documents_;
};

// A server time text, minutes after 2024-01-01 00:00, newer for larger values.
inline std::string timeText(long minutes) {
    char text[64];
    const long days = minutes / 1440;
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld:00", 2024 + days / 336,
                  1 + days / 28 % 12, 1 + days % 28, minutes / 60 % 24, minutes % 60);
    return text;
}

// A "dptList" answer: a few departments, then members under mixed names and presence; member i
// has the id memberId(i).
inline std::string memberId(int i) {
    return "member" + std::to_string(i);
}
inline std::string memberListAnswer(int members, int groups = 8) {
    entity::Json grps = entity::Json::array();
    for (int g = 0; g < groups; ++g)
        grps.push_back({{"gID", 100 + g}, {"gNM", "부서 " + std::to_string(g)}, {"gTY", 7}, {"seq", g}});
    entity::Json users = entity::Json::array();
    static const char* const family[] = {"김", "이", "박", "최", "정", "강", "조", "윤"};
    for (int i = 0; i < members; ++i) {
        users.push_back({{"uID", memberId(i)},
                         {"uNM", std::string(family[i % 8]) + "민" + std::to_string((i * 7919L) % members)},
                         {"poz", "선임"},
                         {"gID", 21},
                         {"gNM", "플랫폼팀"},
                         {"sta", i % 5},
                         {"uTY", 1},
                         {"seq", i}});
    }
    return entity::Json{{"grps", grps}, {"users", users}}.dump();
}

}  // namespace screenbench
