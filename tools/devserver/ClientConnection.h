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
#include "tools/devserver/CommandTable.h"
#include "tools/devserver/Limits.h"

namespace devserver {

class ServerWorld;

// Who a connection is signed in as, and the posts it was offered and may still choose from.
struct SignInState {
    std::optional<std::string> userId;  // the post signed in as
    std::string personId;               // the person's own post
    std::string personPending;          // after "svps": the person who must choose
    std::vector<std::string> offeredPosts;
    // The device the sign-in came from (the client's mobileGuid); a session resumes only from it.
    std::string deviceId;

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
    const SignInState& signIn() const { return signIn_; }
    std::uint64_t id() const { return id_; }
    bool isOpen() const { return !closed_ && !ending_; }
    // Memory held for this client: unsent frames and the frame being read.
    std::size_t heldBytes() const { return outboxBytes_ + decoder_.heldBytes(); }
    // The most its unsent frames ever held.
    std::size_t peakOutboxBytes() const { return peakOutboxBytes_; }

  private:
    struct Deferred;

    // Requests are not read while a deferred answer is outstanding or the unsent answers pass half
    // of their bound: a client gets no further work done than it takes answers for.
    bool paused() const { return deferred_ || outboxBytes_ > limits_.maxOutboundBytes / 2; }
    void armSignInDeadline();
    void readMore();
    // Handles the frames already decoded, then reads on, as long as the connection is not paused.
    void takeFrames();
    void handle(WireFrame frame);
    void answer(CommandTable::Request& request, const CommandTable::Reply& reply);
    void startDeferred(WireFrame frame, CommandTable::Request& request);
    void finishDeferred(Deferred& job);
    void watchFrame();
    void writeMore();
    // Tells the world how much this connection holds now.
    void reportHeld();

    Stream stream_;
    ServerWorld& world_;
    const CommandTable& table_;
    Limits limits_;
    std::function<void(ClientConnection*)> onClosed_;
    // The handshake's deadline, then the sign-in's.
    asio::steady_timer handshakeTimer_;
    asio::steady_timer frameTimer_;
    asio::steady_timer writeTimer_;
    WireDecoder decoder_;
    std::array<char, 16 * 1024> readBuffer_{};
    std::deque<std::string> outbox_;
    std::size_t outboxBytes_ = 0;  // what the queued frames really take, not only their length
    std::size_t peakOutboxBytes_ = 0;
    std::size_t reportedBytes_ = 0;
    bool reading_ = false;
    bool deferred_ = false;
    bool frameWatched_ = false;
    unsigned writeGeneration_ = 0;
    bool writing_ = false;
    bool ending_ = false;
    bool closed_ = false;
    SignInState signIn_;
    std::uint64_t id_;
};

}  // namespace devserver
