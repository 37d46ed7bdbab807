#pragma once

// Screens of the memo tab, call history, IP-phone settings and bookmarks against the development
// server (a process of its own per test: deletions and settings change its state), signed in as
// ara.nam, whose seed holds 45 memos, 60 calls and two bookmark trees.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "entity/Json.h"
#include "platform/foundation/RunLoop.h"
#include "signin_lock/LockTestSupport.h"

namespace memotest {

// Forwards every request to the framework and keeps its code and key.
class CountingChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                    std::int32_t requestType, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                    bool isListener) override {
        const std::string key = requestKey.asString().value_or("");
        sent.push_back({commandCode, key, data.value_or("")});
        if (auto it = fail.find(key); it != fail.end()) {
            // Answered here, as the framework would answer a failed exchange.
            const std::int32_t status = it->second.first;
            const std::optional<std::string> code = it->second.second;
            fail.erase(it);
            ui::RunLoop::main().async([receiver, status, code, requestKey] {
                receiver->responseTcpData(status, 0, code, std::nullopt, false, std::nullopt, requestKey);
            });
            return true;
        }
        return TcpChannel::requestTcp(receiver, commandCode, requestType, data, cacheKey, requestKey,
                                      isListener);
    }
    struct Sent {
        std::uint32_t code;
        std::string key;
        std::string body;
    };
    std::vector<Sent> sent;
    // The next request of the key gets this transport status and result code instead of going out.
    std::map<std::string, std::pair<std::int32_t, std::optional<std::string>>> fail;
    // The body of the last request of the key; empty when none went out.
    std::string lastBody(const std::string& key) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->key == key)
                return it->body;
        return {};
    }
    // The last request of the key as JSON (null when none went out).
    entity::Json lastJson(const std::string& key) const {
        return entity::Json::parse(lastBody(key), nullptr, false);
    }
    long count(const std::string& key) const {
        long n = 0;
        for (const auto& s : sent)
            n += s.key == key;
        return n;
    }
};

class ServerScreenTest : public locktest::LockTest {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        LockTest::SetUpTestSuite();
        LockTest::SetUp();
        channel = std::make_shared<CountingChannel>();
        TcpChannel::setCurrent(channel);
        startSession(user());
    }
    void TearDown() override {
        TcpChannel::setCurrent(nullptr);
        LockTest::TearDown();
        LockTest::TearDownTestSuite();
    }
    virtual std::string user() const { return "ara.nam"; }

    void startSession(const std::string& who) {
        _Server::shared().isTest = false;
        _App::shared().isBackground = false;
        delegate->dataManager = std::make_shared<DataManager>();
        auto probe = std::make_shared<locktest::SignInProbe>();
        delegate->loginManager->setInputUserId(who);
        delegate->loginManager->setInputUserPw(std::string(locktest::kPassword));
        delegate->loginManager->setScrDelegate(probe);
        delegate->doLogin();
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        ASSERT_EQ(probe->outcome, "success");
    }
    // A tablet session instead of the phone one.
    void restartAsTablet() {
        CommHandler::disconnectTcp();
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5);
        app->harness.application()->setDelegate(nullptr);
        app.reset();
        start(ui::UserInterfaceIdiom::pad);
        startSession(user());
    }
    // Until the answers to every request sent so far have been taken in.
    void waitAnswers(const std::function<bool()>& done) {
        ASSERT_TRUE(pumpUntil(done));
        settleRequests();
    }
    void picture(const std::string& name) {
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
    }

    std::shared_ptr<CountingChannel> channel;
};

}  // namespace memotest
