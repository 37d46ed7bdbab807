#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "tests/tools/devserver/ServerFixture.h"
#include "tools/devserver/ChatService.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/SignInThrottle.h"

namespace {

using devserver::ChatService;
using devserver::DevServer;
using entity::Json;
using namespace std::chrono_literals;

const Json kRoomPage{{"requestCount", 20}};

class ServerLimitsTest : public ServerFixture {
  protected:
    // A TCP connection that never starts its handshake.
    std::unique_ptr<asio::ip::tcp::socket> rawSocket() {
        auto socket = std::make_unique<asio::ip::tcp::socket>(io_);
        socket->connect({asio::ip::make_address("127.0.0.1"), server_->port()});
        return socket;
    }
    // True when the server closes the bare socket before the deadline.
    bool closedByServer(asio::ip::tcp::socket& socket) {
        char byte = 0;
        bool done = false;
        asio::error_code error;
        socket.async_read_some(asio::buffer(&byte, 1), [&](const asio::error_code& ec, std::size_t) {
            done = true;
            error = ec;
        });
        io_.restart();
        io_.run_for(TestClient::kPatience);
        return done && error;
    }
    // The TLS 1.2 handshake with only the suites named; true when the server takes it.
    bool handshakeWith(const char* ciphers) {
        asio::ssl::context tls(asio::ssl::context::tls_client);
        SSL_CTX_set_max_proto_version(tls.native_handle(), TLS1_2_VERSION);
        if (SSL_CTX_set_cipher_list(tls.native_handle(), ciphers) != 1)
            return false;
        tls.load_verify_file(server_->trustAnchorPath().string());
        asio::ssl::stream<asio::ip::tcp::socket> stream(io_, tls);
        stream.set_verify_mode(asio::ssl::verify_peer);
        stream.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), server_->port()});
        asio::error_code ec;
        stream.handshake(asio::ssl::stream_base::client, ec);
        return !ec;
    }

    asio::io_context io_;
};

TEST_F(ServerLimitsTest, IdleAndHalfOpenConnectionsDoNotKeepAUserOut) {
    startServer([](DevServer::Options& o) { o.limits.maxUnsignedConnections = 4; });
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> halfOpen;
    std::vector<std::unique_ptr<TestClient>> idle;
    for (int i = 0; i < 8; ++i) {
        halfOpen.push_back(rawSocket());
        idle.push_back(connect());
    }
    auto user = connect();
    ASSERT_EQ(user->login("jiwoo.han", kPassword).resultCode, "svok");
    EXPECT_EQ(user->call(ChatService::kChatRoomList, kRoomPage).resultCode, "svok");
    // The oldest waiting connections made room; the signed-in one is not counted among them.
    EXPECT_TRUE(closedByServer(*halfOpen.front()));
    for (int i = 0; i < 8; ++i)
        idle.push_back(connect());
    EXPECT_EQ(user->call(ChatService::kChatRoomList, kRoomPage).resultCode, "svok");
    EXPECT_LE(server_->stats().connections, 5u);
}

TEST_F(ServerLimitsTest, HandshakeSignInAndAPartFrameHaveTheirOwnTimeLimits) {
    startServer([](DevServer::Options& o) {
        // Long enough for a real client's handshake and password check on a loaded machine.
        o.limits.handshakeTimeout = 1500ms;
        o.limits.signInTimeout = 1500ms;
        o.limits.frameTimeout = 1500ms;
    });
    auto noHandshake = rawSocket();
    EXPECT_TRUE(closedByServer(*noHandshake));

    // A person choosing among their posts is not hurried: by the time a connection opened after the
    // choice was offered has been closed for not signing in, the choice still signs in.
    auto choosing = connect();
    ASSERT_EQ(choosing->login("minsu.kim", kPassword).resultCode, "svps");
    auto noSignIn = connect();
    EXPECT_TRUE(noSignIn->closedByServer());
    EXPECT_EQ(choosing->call(FrameworkCommand::kPositionLogin, Json{{"userId", "minsu.kim.qa"}}).resultCode,
              "svok");

    auto partFrame = signedIn("jiwoo.han");
    const std::string frame = *WireFrame::request(ChatService::kChatRoomList, 7, kRoomPage.dump()).encode();
    partFrame->sendRaw(frame.substr(0, frame.size() - 3));
    EXPECT_TRUE(partFrame->closedByServer());

    // A signed-in connection that sends whole frames stays, past every one of those limits.
    auto user = signedIn("yuna.jung");
    std::this_thread::sleep_for(1800ms);
    EXPECT_EQ(user->call(ChatService::kChatRoomList, kRoomPage).resultCode, "svok");
}

TEST_F(ServerLimitsTest, SignInsBeyondTheBoundOfSignedInConnectionsAreRefused) {
    EXPECT_GE(devserver::Limits{}.maxConnections, 500u);
    startServer([](DevServer::Options& o) { o.limits.maxConnections = 2; });
    auto first = signedIn("jiwoo.han");
    auto second = signedIn("yuna.jung");
    auto third = connect();
    const WireFrame refused = third->login("soyeon.kwon", kPassword);
    EXPECT_EQ(refused.resultCode, "sve1");
    // The same person again takes their own connection over rather than a new place.
    EXPECT_EQ(connect()->login("jiwoo.han", kPassword).resultCode, "svok");
    second.reset();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const WireFrame answer = third->login("soyeon.kwon", kPassword);
        if (answer.resultCode == "svok")
            return;
        std::this_thread::sleep_for(20ms);  // the server learns of the closed connection on its own thread
    }
    ADD_FAILURE() << "the freed place was never offered again";
}

TEST_F(ServerLimitsTest, APeerThatNeverReadsIsClosedAndWhatItHeldIsGivenBack) {
    constexpr std::size_t kBound = 256 * 1024;
    startServer([](DevServer::Options& o) {
        o.limits.maxOutboundBytes = kBound;
        o.limits.writeTimeout = 300ms;
    });
    auto other = signedIn("yuna.jung");
    const DevServer::Stats before = server_->stats();

    auto flood = signedIn("jiwoo.han");
    const std::string request = Json{{"requestCount", 50}}.dump();
    std::string burst;
    for (std::uint32_t sequence = 1; sequence <= 3000; ++sequence)
        burst += *WireFrame::request(ChatService::kChatRoomList, sequence, request).encode();
    try {
        flood->sendRaw(burst);  // may block while the server reads no more of it, until it closes
    } catch (const std::exception&) {
    }
    // The flood reads nothing while the server makes up its mind.
    const auto deadline = std::chrono::steady_clock::now() + TestClient::kPatience;
    while (server_->stats().connections > before.connections && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(flood->closedByServer());

    const DevServer::Stats after = server_->stats();
    EXPECT_EQ(after.connections, before.connections);
    EXPECT_LE(after.heldBytes, before.heldBytes + 4096);
    // What the client made the server queue never passed its bound.
    EXPECT_GT(after.peakHeldBytes, 0u);
    EXPECT_LE(after.peakHeldBytes, before.heldBytes + kBound + devserver::Limits{}.maxRequestBody);
    EXPECT_EQ(other->call(ChatService::kChatRoomList, kRoomPage).resultCode, "svok");
}

TEST_F(ServerLimitsTest, AStormOfWrongSignInsOnOneConnectionDoesNotHoldUpAnotherClient) {
    // No delay for repeated failures here: every attempt costs a full password check.
    startServer([](DevServer::Options& o) {
        o.limits.signInFailuresBeforeDelay = 1'000'000;
        o.limits.passwordWorkers = 1;
    });
    auto other = signedIn("yuna.jung");
    auto storm = connect();
    constexpr int kAttempts = 12;
    std::string burst;
    for (int i = 1; i <= kAttempts; ++i)
        burst += *WireFrame::request(FrameworkCommand::kLogin, static_cast<std::uint32_t>(i),
                                     Json{{"loginId", "jiwoo.han"}, {"pwd", "wrong"}}.dump())
                      .encode();
    const auto start = std::chrono::steady_clock::now();
    storm->sendRaw(burst);

    std::chrono::steady_clock::duration slowest{};
    for (int i = 0; i < 10; ++i) {
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(other->call(ChatService::kChatRoomList, kRoomPage).resultCode, "svok");
        slowest = std::max(slowest, std::chrono::steady_clock::now() - asked);
    }
    // The storm's connection takes its requests one after another: its keep-alive is answered last.
    ASSERT_TRUE(storm->exchange(WireFrame::keepAliveRequest(1000)).isKeepAlive());
    const auto stormTime = std::chrono::steady_clock::now() - start;
    // Bounded against the storm itself, so a slow machine is judged by its own speed.
    EXPECT_LT(slowest, stormTime / 4);
}

TEST_F(ServerLimitsTest, RepeatedFailuresForOneLoginIdAreRefusedUncheckedForAWhile) {
    startServer([](DevServer::Options& o) {
        o.limits.signInFailuresBeforeDelay = 3;
        o.limits.signInDelayBase = std::chrono::hours{1};
    });
    auto client = connect();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(client->login("jiwoo.han", "wrong").resultCode, "sve1");
    const WireFrame held = client->login("jiwoo.han", kPassword);
    EXPECT_EQ(held.resultCode, "sve1");
    EXPECT_NE(TestClient::json(held)["msg"].get<std::string>().find("초 후에 다시 시도하세요"), std::string::npos);
    // Another id is not slowed by it.
    EXPECT_EQ(connect()->login("yuna.jung", kPassword).resultCode, "svok");
}

TEST(SignInThrottleTest, TheWaitGrowsWithEachFailureUpToTheCapAndASuccessForgetsIt) {
    using Clock = devserver::SignInThrottle::Clock;
    devserver::SignInThrottle throttle(3, 1000ms, 5000ms);
    const Clock::time_point t0{};
    struct Step {
        int failures;  // in a row, all at t0
        std::chrono::milliseconds wait;
    };
    const Step steps[] = {{1, 0ms},    {2, 0ms},    {3, 1000ms}, {4, 2000ms},
                          {5, 4000ms}, {6, 5000ms}, {9, 5000ms}};
    int failed = 0;
    for (const Step& step : steps) {
        for (; failed < step.failures; ++failed)
            throttle.failed("kim", t0);
        EXPECT_EQ(throttle.waitFor("kim", t0), step.wait) << step.failures << " failures";
    }
    EXPECT_EQ(throttle.waitFor("kim", t0 + 4000ms), 1000ms);
    EXPECT_EQ(throttle.waitFor("kim", t0 + 5000ms), 0ms);
    EXPECT_EQ(throttle.waitFor("lee", t0), 0ms);
    throttle.succeeded("kim");
    EXPECT_EQ(throttle.waitFor("kim", t0), 0ms);
}

TEST_F(ServerLimitsTest, Tls12IsOfferedWithForwardSecrecyAndAeadOnly) {
    EXPECT_TRUE(handshakeWith("ECDHE-ECDSA-AES128-GCM-SHA256"));
    EXPECT_TRUE(handshakeWith("ECDHE-ECDSA-CHACHA20-POLY1305"));
    for (const char* refused : {"ECDHE-ECDSA-AES128-SHA", "ECDHE-ECDSA-AES256-SHA384", "AES128-GCM-SHA256",
                                "AES256-SHA", "DHE-RSA-AES128-SHA"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(handshakeWith(refused));
    }
}

}  // namespace
