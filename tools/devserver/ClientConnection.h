#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "frameworks/communication/WireFrame.h"
#include "tools/devserver/Limits.h"

namespace devserver {

class CommandTable;
class ServerWorld;

// Who a connection is signed in as, and the posts it was offered and may still choose from.
struct SignInState {
    std::optional<std::string> userId;  // the post signed in as
    std::string personId;               // the person's own post
    std::string personPending;          // after "svps": the person who must choose
    std::vector<std::string> offeredPosts;

    bool signedIn() const { return userId.has_value(); }
};

// One client's TLS connection. Lives on the server's I/O thread: reads frames, hands requests to the
// command table, writes answers and pushes in order. A broken frame, a frame in the wrong direction or a
// client that stops reading ends this connection and nothing else.
class ClientConnection : public std::enable_shared_from_this<ClientConnection> {
  public:
    using Stream = asio::ssl::stream<asio::ip::tcp::socket>;

    ClientConnection(Stream stream, ServerWorld& world, const CommandTable& table, const Limits& limits,
                     std::function<void(ClientConnection*)> onClosed);

    void start();
    // Queues a frame; a client whose queue would pass the bound is disconnected instead.
    void send(const WireFrame& frame);
    // Writes what is queued, then closes; frames that arrive meanwhile are not handled.
    void endAfterSending();
    void close(const std::string& reason);

    SignInState& signIn() { return signIn_; }
    std::uint64_t id() const { return id_; }
    bool isOpen() const { return !closed_ && !ending_; }

  private:
    void readMore();
    void handle(WireFrame frame);
    void writeMore();

    Stream stream_;
    ServerWorld& world_;
    const CommandTable& table_;
    Limits limits_;
    std::function<void(ClientConnection*)> onClosed_;
    asio::steady_timer handshakeTimer_;
    WireDecoder decoder_;
    std::array<char, 16 * 1024> readBuffer_{};
    std::deque<std::string> outbox_;
    std::size_t outboxBytes_ = 0;
    bool writing_ = false;
    bool ending_ = false;
    bool closed_ = false;
    SignInState signIn_;
    std::uint64_t id_;
};

}  // namespace devserver
