#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frameworks/communication/WireFrame.h"

// One TLS connection to the first reachable host of a list, run on the framework's one I/O thread.
// Made, started, fed and closed on the main thread; its events reach the main queue and stop the
// moment `close` is called, so nothing stale arrives after it.
//
// The server's certificate chain is verified against the trust anchors of one PEM file only, and
// its name (DNS name or IP address) against the host dialled. There is no way around either.
class TlsConnection : public std::enable_shared_from_this<TlsConnection> {
  public:
    struct Endpoint {
        std::string host;
        std::string port;
    };
    struct Events {
        std::function<void()> connected;
        std::function<void(WireFrame)> frame;
        // The connection could not be made, or ended; `reason` is for the log.
        std::function<void(const std::string& reason)> closed;
    };

    static std::shared_ptr<TlsConnection> make(std::vector<Endpoint> endpoints, std::string trustAnchorFile,
                                               double connectTimeout, Events events);
    ~TlsConnection();

    void start();
    // Queues the bytes of one frame.
    void send(std::string bytes);
    // Writes what is queued (for at most a moment), then closes. No event follows.
    void close();

    struct Io;  // the I/O thread's side

  private:
    TlsConnection() = default;
    void post(std::function<void(Events&)> event);

    std::shared_ptr<Io> io_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::shared_ptr<Events> events_;
};
