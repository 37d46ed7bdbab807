/*
 * Drives CommHandler against the fixture's TLS test server and checks what reaches receivers. Each
 * answer should go once to the receiver whose request it matches by sequence, and each push to
 * every listener of its command code. Resets, timeouts and lost connections should each end a
 * request with a single status. The server's handler runs on the server's thread and returns the
 * frames to send back, so any state it shares with the test body sits behind a mutex. Tests
 * advance the main run loop through runUntil, and a later request often serves as a barrier, since
 * answers are read in order. The last tests check which certificates, cipher suites, host lists
 * and session settings the client accepts.
 */
#include "frameworks/communication/CommHandler.h"

#include <gtest/gtest.h>

#include <mutex>

#include "SessionFixture.h"

namespace {

// The command codes are opaque values here: they only pick handler branches and listeners, and the
// server echoes them back in its answers.
constexpr std::uint32_t kRoomInfo = 0x09000004;
constexpr std::uint32_t kSetMyStatus = 0x01000003;
constexpr std::uint32_t kNotiChat = 0x09000024;

TEST_F(CommHandlerTest, RequestIsAnsweredOnceToItsReceiverWithItsKey) {
    // The server answers the first request twice: the second copy must go nowhere.
    server->setHandler([](const WireFrame& r) {
        // Both copies carry the request's sequence, so the framework sees two answers to one
        // pending request.
        if (r.commandCode == kRoomInfo) {
            const auto answer = WireFrame::answer(r.commandCode, r.sequence, "svok", R"({"roomId":"r1"})");
            return std::vector<WireFrame>{answer, answer};
        }
        return std::vector<WireFrame>{
            WireFrame::answer(r.commandCode, r.sequence, "svok", R"({"echo":true})")};
    });
    connect();
    auto first = receiver();
    auto second = receiver();
    // The request type passed here comes back unchanged in the answer (7 for the second request),
    // and the key names the answer to its receiver.
    ASSERT_TRUE(
        CommHandler::requestTcp(first, kRoomInfo, 0, R"({"roomId":"r1"})", std::nullopt, "roomInfo", false));
    ASSERT_TRUE(
        CommHandler::requestTcp(second, kSetMyStatus, 7, std::nullopt, std::nullopt, "setMyStatus", false));
    ASSERT_TRUE(runUntil([&] { return !first->answers.empty() && !second->answers.empty(); }));
    // The second request's answer came after the duplicate, so the duplicate has been read.
    ASSERT_TRUE(runUntil([&] { return server->requests().size() == 2; }));
    // One more pass of the main loop lets any delivery queued for the duplicate run before the
    // counts are checked.
    ui::RunLoop::main().runOnce(0);

    ASSERT_EQ(first->answers.size(), 1u);
    EXPECT_EQ(first->answers[0].status, 0);
    EXPECT_EQ(first->answers[0].code, "svok");
    EXPECT_EQ(first->answers[0].data, R"({"roomId":"r1"})");
    EXPECT_EQ(first->answers[0].key, RequestKey("roomInfo"));
    ASSERT_EQ(second->answers.size(), 1u);
    EXPECT_EQ(second->answers[0].requestType, 7);
    EXPECT_EQ(second->answers[0].data, R"({"echo":true})");

    // What went over the wire: code and body as given; no body for none.
    const auto sent = server->requests();
    EXPECT_EQ(sent[0].commandCode, kRoomInfo);
    EXPECT_EQ(sent[0].body, R"({"roomId":"r1"})");
    EXPECT_EQ(sent[1].commandCode, kSetMyStatus);
    // A std::nullopt body goes out as an empty body.
    EXPECT_TRUE(sent[1].body.empty());
    // Answered receivers are no longer held by the framework.
    EXPECT_EQ(first.use_count(), 2);  // the test's two references
}

TEST_F(CommHandlerTest, PushReachesTheListenersOfItsCodeUnderTheirKeys) {
    auto list = receiver();
    auto room = receiver();
    auto other = receiver();
    CommHandler::registerTcpListener(list, kNotiChat, 0, "notiChat");
    // Registering the same receiver for the same code and key again adds nothing: the single
    // answer asserted below shows one delivery.
    CommHandler::registerTcpListener(list, kNotiChat, 0, "notiChat");  // counts once
    // Another receiver on the same code gets the push too, under its own key and request type 3.
    CommHandler::registerTcpListener(room, kNotiChat, 3, "notiInvite");
    // Listens to a different code, so the push must not reach it; its only answer is the one to
    // its own request below.
    CommHandler::registerTcpListener(other, 0x09000025, 0, "notiExitRoom");
    connect();
    // A push is tied to no request's sequence and is routed by command code alone.
    server->sendToAll(WireFrame::push(kNotiChat, "svok", R"({"roomId":"r9"})"));
    ASSERT_TRUE(runUntil([&] { return !list->answers.empty() && !room->answers.empty(); }));
    ASSERT_TRUE(CommHandler::requestTcp(other, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false));
    ASSERT_TRUE(runUntil([&] { return !other->answers.empty(); }));  // everything before it is read

    ASSERT_EQ(list->answers.size(), 1u);
    EXPECT_EQ(list->answers[0].key, RequestKey("notiChat"));
    EXPECT_EQ(list->answers[0].data, R"({"roomId":"r9"})");
    EXPECT_EQ(list->answers[0].code, "svok");
    ASSERT_EQ(room->answers.size(), 1u);
    EXPECT_EQ(room->answers[0].key, RequestKey("notiInvite"));
    EXPECT_EQ(room->answers[0].requestType, 3);
    ASSERT_EQ(other->answers.size(), 1u);
    EXPECT_EQ(other->answers[0].key, RequestKey("roomInfo"));
}

TEST_F(CommHandlerTest, ResetDropsPendingAnswersAndListenersAndLetsGoOfTheReceiver) {
    std::vector<WireFrame> held;
    std::mutex heldMutex;
    // The handler captures by reference and runs on the server's thread, so held is only touched
    // under heldMutex.
    server->setHandler([&](const WireFrame& r) {
        if (r.commandCode == kRoomInfo) {
            std::lock_guard lock(heldMutex);
            held.push_back(r);
            // Returning no frames leaves the request unanswered until the test sends the answer
            // itself.
            return std::vector<WireFrame>{};
        }
        return std::vector<WireFrame>{WireFrame::answer(r.commandCode, r.sequence, "svok")};
    });
    connect();
    auto leaving = receiver();
    auto staying = receiver();
    CommHandler::requestTcp(leaving, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    CommHandler::registerTcpListener(leaving, kNotiChat, 0, "notiChat");
    ASSERT_TRUE(runUntil([&] { return server->requests().size() == 1; }));
    // The pending request and the listener each keep the receiver alive inside the framework.
    EXPECT_GT(leaving.use_count(), 2);  // held while it waits

    // One reset drops both the pending request and the listener, which the count of 2 right after
    // confirms.
    CommHandler::resetTcpRequestWithReceiver(leaving);
    EXPECT_EQ(leaving.use_count(), 2);
    {
        std::lock_guard lock(heldMutex);
        // The held request's own sequence makes this a matching answer that simply arrives after
        // the reset.
        server->sendToAll(WireFrame::answer(held[0].commandCode, held[0].sequence, "svok"));
    }
    // A push to the code leaving listened to before the reset.
    server->sendToAll(WireFrame::push(kNotiChat, "svok", "{}"));
    // staying's answer is read after both frames above, so once it arrives they have been handled.
    CommHandler::requestTcp(staying, kSetMyStatus, 0, std::nullopt, std::nullopt, "setMyStatus", false);
    ASSERT_TRUE(runUntil([&] { return !staying->answers.empty(); }));
    EXPECT_TRUE(leaving->answers.empty());
}

TEST_F(CommHandlerTest, ResetAlsoDropsAFailureAlreadyOnItsWay) {
    // Not connected: the 999 is queued for the main queue; a reset before it runs drops it.
    auto r = receiver();
    CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    // The reset runs before the run loop gets a turn, so the queued failure never reaches r.
    CommHandler::resetTcpRequestWithReceiver(r);
    auto witness = receiver();
    // witness queues its own failure after r's; once witness's is delivered, r's would have been
    // too.
    CommHandler::requestTcp(witness, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return !witness->answers.empty(); }));
    EXPECT_EQ(witness->answers[0].status, CommHandler::statusNoConnection);
    EXPECT_TRUE(r->answers.empty());
}

TEST_F(CommHandlerTest, ServerThatDoesNotAnswerGivesTimeoutOnce) {
    auto s = CommHandler::settings();
    // Shortens the request timeout so the unanswered request fails quickly.
    s.requestTimeout = 0.3;
    CommHandler::setSettings(s);
    std::optional<WireFrame> held;
    std::mutex m;
    server->setHandler([&](const WireFrame& r) {
        std::lock_guard lock(m);
        // Keeps the last request so its answer can be sent after the timeout.
        held = r;
        return std::vector<WireFrame>{};
    });
    connect();
    auto r = receiver();
    CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, CommHandler::statusTimeout);
    // A timeout carries no server code but keeps the request's key.
    EXPECT_FALSE(r->answers[0].code.has_value());
    EXPECT_EQ(r->answers[0].key, RequestKey("roomInfo"));

    // A late answer finds nobody waiting.
    server->setHandler([](const WireFrame& q) {
        return std::vector<WireFrame>{WireFrame::answer(q.commandCode, q.sequence, "svok")};
    });
    {
        std::lock_guard lock(m);
        // held is written on the server thread, so it is read under m.
        server->sendToAll(WireFrame::answer(held->commandCode, held->sequence, "svok"));
    }
    auto witness = receiver();
    // Answered after the late frame, so by the time witness has its answer the late one has been
    // read and dropped.
    CommHandler::requestTcp(witness, kSetMyStatus, 0, std::nullopt, std::nullopt, "setMyStatus", false);
    ASSERT_TRUE(runUntil([&] { return !witness->answers.empty(); }));
    EXPECT_EQ(r->answers.size(), 1u);
}

TEST_F(CommHandlerTest, ServerDownGives999AndTheSessionComesBackWhenItReturns) {
    const auto port = server->port();
    // Stopping first means startTcp finds nothing listening on the port.
    server->stop();
    // With connection checks running, the handler keeps retrying, which isTcpStarted staying true
    // below shows.
    CommHandler::startCheckConnection();
    CommHandler::startTcp();
    auto r = receiver();
    CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, CommHandler::statusNoConnection);
    EXPECT_FALSE(CommHandler::isTcpConnected());
    EXPECT_TRUE(CommHandler::isTcpStarted());  // still trying

    // Restarting on the same port lets a retry succeed with no new settings.
    server->start(port);
    ASSERT_TRUE(runUntil([] { return CommHandler::isTcpConnected(); }));
    auto after = receiver();
    CommHandler::requestTcp(after, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return !after->answers.empty(); }));
    EXPECT_EQ(after->answers[0].status, 0);
}

TEST_F(CommHandlerTest, LostConnectionEndsPendingRequestsWith999) {
    // The server never answers, so the request is still pending when the connection drops.
    server->setHandler([](const WireFrame&) { return std::vector<WireFrame>{}; });
    connect();
    auto r = receiver();
    CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return server->requests().size() == 1; }));
    server->stop();
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, CommHandler::statusNoConnection);
    EXPECT_FALSE(CommHandler::isTcpStarted());  // no connection checks: nothing retries
}

TEST_F(CommHandlerTest, KeepAliveDropsASilentConnectionAndDialsAgain) {
    auto s = CommHandler::settings();
    // A short probe interval and reply limit, so a silent server is noticed within a few loop
    // turns.
    s.keepAliveInterval = 0.05;
    s.keepAliveTimeout = 0.1;
    CommHandler::setSettings(s);
    connect();
    CommHandler::startCheckConnection();
    // The server keeps the connection open but stops answering probes.
    server->setEchoKeepAlive(false);
    // A second handshake can only come from the client dropping the silent connection and dialing
    // again.
    ASSERT_TRUE(runUntil([&] { return server->handshakes() >= 2; }));
    // Probes are answered again so the new connection stays up for the request below.
    server->setEchoKeepAlive(true);
    ASSERT_TRUE(runUntil([] { return CommHandler::isTcpConnected(); }));
    auto r = receiver();
    CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, 0);
}

TEST_F(CommHandlerTest, ServerWithoutATrustedCertificateForTheHostIsRefused) {
    // Each case pairs the certificate the server shows, the host the client dials and the trust
    // anchor file; the no-anchors case passes an empty path.
    struct Case {
        const char* name;
        const TestServerCert* cert;
        std::string host;
        std::optional<std::string> anchors;
    };
    auto& pki = Pki::shared();
    const std::vector<Case> cases = {
        {"another authority", &pki.otherAuthority, "127.0.0.1", pki.ca.certFile.string()},
        {"another host name", &pki.otherName, "localhost", pki.ca.certFile.string()},
        {"another IP address", &pki.otherName, "127.0.0.1", pki.ca.certFile.string()},
        // Names are checked against the subjectAltName only, never the subject's common name.
        {"the name only in the common name", &pki.nameInCommonNameOnly, "localhost",
         pki.ca.certFile.string()},
        {"no trust anchors", &pki.good, "127.0.0.1", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case, so its handshake and request counts start at zero.
        TestServer impostor(*c.cert);
        impostor.start();
        impostor.setHandler([](const WireFrame& r) {
            return std::vector<WireFrame>{WireFrame::answer(r.commandCode, r.sequence, "svok")};
        });
        useServer(impostor, c.host);
        CommHandler::setTrustAnchorFile(c.anchors);
        auto r = receiver();
        CommHandler::startTcp();
        CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
        ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
        EXPECT_EQ(r->answers[0].status, CommHandler::statusNoConnection);
        EXPECT_FALSE(CommHandler::isTcpConnected());
        // Refusal happens before any request frame is sent and before the server counts a
        // completed handshake.
        EXPECT_TRUE(impostor.requests().empty());
        EXPECT_EQ(impostor.handshakes(), 0);
        // Disconnecting clears the session before the next case's server and anchors.
        CommHandler::disconnectTcp();
    }
    // The same client settings with the right certificate do connect, by name and by address.
    CommHandler::setTrustAnchorFile(pki.ca.certFile.string());
    // The good server must be accepted both by name and by address.
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        useServer(*server, host);
        connect();
        CommHandler::disconnectTcp();
    }
}

TEST_F(CommHandlerTest, Tls12WithoutForwardSecrecyOrAeadIsRefused) {
    struct Case {
        const char* ciphers;
        bool accepted;
    };
    // Each case is a single cipher suite, in OpenSSL naming, offered by a server limited to TLS
    // 1.2; only the GCM and ChaCha20-Poly1305 suites are expected to connect.
    const Case cases[] = {
        {"ECDHE-ECDSA-AES128-SHA", false},
        {"ECDHE-ECDSA-AES256-SHA384", false},
        {"ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"ECDHE-ECDSA-CHACHA20-POLY1305", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ciphers);
        TestServer only(Pki::shared().good);
        only.offerOnlyTls12(c.ciphers);
        only.start();
        only.setHandler([](const WireFrame& r) {
            return std::vector<WireFrame>{WireFrame::answer(r.commandCode, r.sequence, "svok")};
        });
        useServer(only, "127.0.0.1");
        auto r = receiver();
        CommHandler::startTcp();
        CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
        ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
        EXPECT_EQ(r->answers[0].status, c.accepted ? 0 : CommHandler::statusNoConnection);
        // A refused suite fails the handshake, so the server counts none.
        EXPECT_EQ(only.handshakes(), c.accepted ? 1 : 0);
        CommHandler::disconnectTcp();
    }
}

TEST_F(CommHandlerTest, HostListsAreTriedInOrderAsPairs) {
    // The first pair reaches a server the client must refuse; the second is the real one.
    TestServer impostor(Pki::shared().otherAuthority);
    impostor.start();
    CommHandler::initTcp("127.0.0.1, localhost",
                         std::to_string(impostor.port()) + ", " + std::to_string(server->port()), "1");
    connect();
    // The server counts its side of the handshake a moment after the client has finished.
    ASSERT_TRUE(runUntil([&] { return impostor.failedHandshakes() == 1 && server->handshakes() == 1; }));
    // The impostor's one handshake failed, so it counts no completed one.
    EXPECT_EQ(impostor.handshakes(), 0);
}

TEST_F(CommHandlerTest, SessionWithoutTlsIsNeverStarted) {
    // Same host and port as the fixture's server, but "0" as the third argument; the test expects
    // no session to start.
    CommHandler::initTcp("127.0.0.1", std::to_string(server->port()), "0");
    auto r = receiver();
    CommHandler::startTcp();
    CommHandler::requestTcp(r, kRoomInfo, 0, std::nullopt, std::nullopt, "roomInfo", false);
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, CommHandler::statusNoConnection);
    // No handshake on the server: the client never opened a session there.
    EXPECT_EQ(server->handshakes(), 0);
}

}  // namespace
