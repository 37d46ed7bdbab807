#pragma once

// The settings screens against the development server (a process of its own, with its test
// controls on), signed in as jiwoo.han. A recording channel in front of the communication framework
// keeps what went over the wire.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/ScreenFactory.h"
#include "core/StartViewController.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "frameworks/communication/LoginApplicationDelegate.h"
#include "signin/lock/LockScreens.h"
#include "signin_lock/LockTestSupport.h"

namespace settingstest {

// What the screens handed to the framework, in order.
struct SentRequest {
    std::uint32_t code = 0;
    std::string key;
    std::optional<std::string> body;
};

class RecordingChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                    std::int32_t requestType, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                    bool isListener) override {
        sent.push_back({commandCode, requestKey.asString().value_or(""), data});
        return TcpChannel::requestTcp(receiver, commandCode, requestType, data, cacheKey, requestKey,
                                      isListener);
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> all;
        for (const auto& request : sent)
            all.push_back(request.key);
        return all;
    }
    std::vector<SentRequest> sent;
};

// Hears the framework's answers to a test's own requests (test controls, the re-login check).
class AnswerProbe : public TcpReceiverDelegate, public LoginApplicationDelegate {
  public:
    void responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& responseCode,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        answered = true;
        this->status = status;
        code = responseCode.value_or("");
    }
    void onLogined() override {}
    void onLogout() override {}
    void onLogoutWithAlert() override {}
    void setCheckLogin() override {}
    void onShouldUpgrade(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    bool answered = false;
    std::int32_t status = -1;
    std::string code;
};

class SettingsTest : public locktest::LockTest {
  protected:
    static constexpr std::uint32_t answerNextCode = 0x0F00F001;
    static constexpr std::uint32_t setUserMobileInfoCode = 0x01000010;
    static constexpr std::uint32_t setChatModeCode = 0x0D000020;

    // The server's answerNext control is on.
    static void SetUpTestSuite() {
        startServer({.name = "settings-test", .environment = {{"KAVRO_DEVSERVER_TEST_CONTROLS", "1"}}});
    }
    void SetUp() override {
        LockTest::SetUp();
        saved = ScreenFactory::shared();
        registerLockScreens();
        _Server::shared().isTest = false;
        _App::shared().isBackground = false;
        delegate->dataManager = std::make_shared<DataManager>();
        channel = std::make_shared<RecordingChannel>();
        TcpChannel::setCurrent(channel);
    }
    void TearDown() override {
        TcpChannel::setCurrent(nullptr);
        ScreenFactory::shared() = saved;
        LockTest::TearDown();
    }

    // The server's next answer to a request of this code from this user carries this result code.
    void answerNext(std::uint32_t code, const std::string& resultCode) {
        auto probe = std::make_shared<AnswerProbe>();
        const std::string body =
            "{\"code\": " + std::to_string(code) + ", \"resultCode\": \"" + resultCode + "\"}";
        ASSERT_TRUE(CommHandler::requestTcp(probe, answerNextCode, 0, body, std::nullopt,
                                            RequestKey("answerNext"), false));
        ASSERT_TRUE(pumpUntil([&] { return probe->answered; }, 10));
        ASSERT_EQ(probe->code, "svok");
    }

    // Asks the server to resume the last sign-in's session: "svok" while it lives, a refusal once
    // the user signed out.
    std::string resumeSession() {
        auto probe = std::make_shared<AnswerProbe>();
        delegate->loginManager->setLaDelegate(probe);
        CommHandler::checkReLogin();
        CommHandler::startTcp();
        pumpUntil([&] { return probe->answered; }, 10);
        delegate->loginManager->setLaDelegate(delegate);
        return probe->code;
    }


    std::vector<std::string> alertTexts() const { return app->harness.alertTexts(); }

    ScreenFactory saved;
    std::shared_ptr<RecordingChannel> channel;
};

}  // namespace settingstest
