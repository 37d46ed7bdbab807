#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TestPki.h"
#include "frameworks/communication/WireFrame.h"

// A small TLS server on 127.0.0.1 for the tests, on its own thread: answers each request through a
// handler (no frames = no answer), echoes keep-alive probes, and sends pushes or late answers to
// every connected client on demand.
class TestServer {
  public:
    using Handler = std::function<std::vector<WireFrame>(const WireFrame& request)>;

    explicit TestServer(TestServerCert cert);
    ~TestServer();

    // Listens on the port (0: a free one) until `stop`; may be started again on the same port.
    void start(unsigned short port = 0);
    void stop();
    unsigned short port() const { return port_; }

    void setHandler(Handler handler);
    // Offers TLS 1.2 only, with these suites only (OpenSSL's names); call before start.
    void offerOnlyTls12(const char* ciphers);
    // Off: keep-alive probes are swallowed while the connection stays open.
    void setEchoKeepAlive(bool echo) { echoKeepAlive_ = echo; }
    bool echoKeepAlive() const { return echoKeepAlive_.load(); }
    void sendToAll(const WireFrame& frame);
    std::vector<WireFrame> requests() const;
    int handshakes() const { return handshakes_.load(); }
    int failedHandshakes() const { return failedHandshakes_.load(); }
    int connections() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
    unsigned short port_ = 0;
    std::atomic<int> handshakes_{0};
    std::atomic<int> failedHandshakes_{0};
    std::atomic<bool> echoKeepAlive_{true};
};
