#pragma once

// The fixture of the session tests: a TLS test server with a trusted certificate, the main run
// loop on the real clock, and a receiver that records what it is given.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestPki.h"
#include "TestServer.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

namespace fs = std::filesystem;

struct Answer {
    std::int32_t status;
    std::int32_t requestType;
    std::optional<std::string> code;
    std::optional<std::string> data;
    RequestKey key;
};

class Receiver : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& code, const std::optional<std::string>& data, bool,
                         const std::optional<std::string>&, const RequestKey& key) override {
        answers.push_back({status, requestType, code, data, key});
    }
    std::vector<Answer> answers;
};

// Runs the main run loop until the condition holds or the time is up. The bound is generous: a loaded CI
// machine under the sanitizers can be slow, and a wait that succeeds returns as soon as its condition holds.
inline bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ui::RunLoop::main().runOnce(0.02);
    }
    return true;
}

// One CA and a server certificate for localhost/127.0.0.1 for the whole suite.
class Pki {
  public:
    static Pki& shared() {
        static Pki pki;
        return pki;
    }
    fs::path folder;
    TestCa ca, otherCa;
    TestServerCert good, otherAuthority, otherName, nameInCommonNameOnly;

    ~Pki() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

  private:
    Pki() {
        // Unique per run: a process id is reused, and a folder left by an earlier run must not leak in.
        folder = fs::temp_directory_path() / ("kavro-comm-pki-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ca = makeTestCa(folder, "trusted");
        otherCa = makeTestCa(folder, "stranger");
        good = makeServerCert(folder, ca, "server", "DNS:localhost,IP:127.0.0.1");
        otherAuthority = makeServerCert(folder, otherCa, "impostor", "DNS:localhost,IP:127.0.0.1");
        otherName = makeServerCert(folder, ca, "elsewhere", "DNS:other.example,IP:10.9.8.7");
        nameInCommonNameOnly = makeServerCert(folder, ca, "localhost", "");
    }
};

class CommHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::RunLoop::main().useRealClock();
        documents = Pki::shared().folder / ("docs-" + std::to_string(++counter));
        ui::FileManager::setDocumentsDirectory(documents);
        CommHandler::Settings s;
        s.requestTimeout = 20;
        s.connectTimeout = 10;
        s.reconnectMinDelay = 0.05;
        s.reconnectMaxDelay = 0.2;
        CommHandler::setSettings(s);
        CommHandler::setTrustAnchorFile(Pki::shared().ca.certFile.string());
        server = std::make_unique<TestServer>(Pki::shared().good);
        server->start();
        useServer(*server, "127.0.0.1");
        server->setHandler([](const WireFrame& r) {
            return std::vector<WireFrame>{
                WireFrame::answer(r.commandCode, r.sequence, "svok", R"({"echo":true})")};
        });
    }

    void TearDown() override {
        CommHandler::stopCheckConnection();
        CommHandler::disconnectTcp();
        for (auto& r : receivers)
            CommHandler::resetTcpRequestWithReceiver(r);
        CommHandler::setLoginManager(nullptr);
        runUntil([] { return ui::RunLoop::main().pendingWorkCount() == 0; }, 1);
        server.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        fs::remove_all(documents);
    }

    void useServer(const TestServer& s, const std::string& host) {
        CommHandler::initTcp(host, std::to_string(s.port()), "1");
    }

    std::shared_ptr<Receiver> receiver() {
        receivers.push_back(std::make_shared<Receiver>());
        return receivers.back();
    }

    // Connects to the fixture's server and waits until the server, too, has finished the handshake.
    void connect() {
        const int before = server->handshakes();
        CommHandler::startTcp();
        ASSERT_TRUE(runUntil([&] { return CommHandler::isTcpConnected() && server->handshakes() > before; }));
    }

    static inline int counter = 0;
    fs::path documents;
    std::unique_ptr<TestServer> server;
    std::vector<std::shared_ptr<Receiver>> receivers;
};
