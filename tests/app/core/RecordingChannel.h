/*
 * Test doubles for core code that talks to the communication framework. RecordingChannel,
 * installed as the current TcpChannel, stores each request and each listener registration instead
 * of sending them. deliver then feeds a reply body back into a stored receiver the way the
 * framework would. ChannelTest builds an application delegate with a window, loading overlay,
 * login manager holding a signed-in user, and data manager, then installs a fresh
 * RecordingChannel. A test reads `channel->sent`, takes a receiver from it and answers with
 * deliver. TearDown detaches the channel and delegate before the harness is destroyed.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "entity/Json.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/services/UserNotificationCenter.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/ControllerHarness.h"
#include "ui/popup/LoadingView.h"

namespace coretest {

// What core hands the communication framework, kept instead of sent.
class RecordingChannel : public TcpChannel {
  public:
    // One stored request; the receiver is held as a shared pointer so a test can still answer it
    // after the sender lets go.
    struct Sent {
        std::shared_ptr<TcpReceiverDelegate> receiver;
        std::uint32_t code = 0;
        std::optional<std::string> data;
        std::string key;
        // A request sent without data yields an empty Json rather than a parse of an empty string.
        entity::Json body() const { return data ? entity::Json::parse(*data) : entity::Json(); }
    };
    struct Listener {
        std::uint32_t code = 0;
        std::string key;
    };

    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code, std::int32_t,
                    const std::optional<std::string>& data, const std::optional<std::string>&,
                    const RequestKey& key, bool) override {
        // A key with no string form is stored as "", so tests that look requests up by key never
        // match it.
        sent.push_back({receiver, code, data, key.asString().value_or("")});
        return true;
    }
    bool registerTcpListener(const std::shared_ptr<TcpReceiverDelegate>&, std::uint32_t code, std::int32_t,
                             const RequestKey& key) override {
        // Listener registrations are kept apart from `sent`, so a test can count pushes the code
        // subscribed to without mixing them with one-off requests.
        listeners.push_back({code, key.asString().value_or("")});
        return true;
    }
    // Nothing is pending in this channel, so there is nothing to cancel.
    void resetTcpRequestWithReceiver(const TcpReceiverDelegate*) override {}

    std::vector<Sent> sent;
    std::vector<Listener> listeners;
};

// Answers (or pushes) a body to a receiver as the framework would.
inline void deliver(TcpReceiverDelegate& receiver, const std::string& key, const entity::Json& body,
                    const std::string& code = "svok", std::int32_t status = 0) {
    // The body is serialized with dump, so the receiver parses it as it would a real reply; the
    // default "svok" code and status 0 form a successful answer.
    receiver.responseTcpData(status, 0, code, body.dump(), false, std::nullopt, RequestKey(key));
}

// The application delegate as start-up leaves it (window, overlay, data model, a signed-in user),
// with core's requests recorded.
class ChannelTest : public CoreTest {
  public:
    static constexpr const char* me = "jiwoo.han";

    void SetUp() override {
        CoreTest::SetUp();
        ui::Locale::setCurrent("en_US");
        harness = std::make_unique<ui::test::ControllerHarness>();
        delegate = std::make_shared<AppDelegate>();
        delegate->window = harness->appWindow();
        delegate->loadingView = std::make_shared<LoadingView>();
        delegate->loginManager = std::make_shared<LoginManager>();
        auto login = std::make_shared<RP_Login_R>();
        login->setUserId(std::string(me));
        login->setUserName(std::string("한지우"));
        delegate->loginManager->setLoginData(login);
        delegate->dataManager = std::make_shared<DataManager>();
        harness->application()->setDelegate(delegate);
        harness->show(std::make_shared<ui::ViewController>());
        channel = std::make_shared<RecordingChannel>();
        // Installed after the delegate and first screen exist, so requests from then on are
        // recorded in this channel.
        TcpChannel::setCurrent(channel);
        // Notification state is cleared here and again in TearDown, so tests do not see each
        // other's posted notifications.
        ui::UserNotificationCenter::current().reset();
    }
    void TearDown() override {
        // Undone in reverse order of SetUp: the channel and the delegate are released before the
        // harness that owns the window.
        TcpChannel::setCurrent(nullptr);
        ui::UserNotificationCenter::current().reset();
        harness->application()->setDelegate(nullptr);
        delegate.reset();
        harness.reset();
        CoreTest::TearDown();
    }
    // Precondition: SetUp has run, since the data manager is dereferenced without a check.
    DataManager& manager() { return *delegate->dataManager; }

    std::unique_ptr<ui::test::ControllerHarness> harness;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<RecordingChannel> channel;
};

}  // namespace coretest
