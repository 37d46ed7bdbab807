/*
 * Runs one client's connection on the I/O thread: a TLS handshake under a deadline, then a read
 * loop that feeds bytes to the decoder, hands each whole request to the command table and queues
 * its answer. Reading and writing steer each other. takeFrames stops while the connection is
 * paused, and a finished write that lifts the pause starts it again. A deferred request runs its
 * work on a worker thread and posts back to finish on the I/O thread, holding the connection only
 * weakly. close releases the timers, the socket and the held memory, and it does so once, guarded
 * by closed_.
 */
#include "tools/devserver/ClientConnection.h"

#include <atomic>

#include "tools/devserver/ServerWorld.h"

namespace devserver {

namespace {
// Shared by every connection and atomic, so each connection gets a distinct id, the first being 1.
std::atomic<std::uint64_t> nextId{1};
// What one queued frame costs beside its bytes (the queue's node, the string's own fields).
constexpr std::size_t kFrameOverhead = 64;
}  // namespace

// Carries a deferred request across threads. The frame is owned here because a Request only refers
// to one, and finishDeferred builds a new Request from these fields.
struct ClientConnection::Deferred {
    WireFrame frame;
    std::vector<std::function<void()>> afterAnswer;
    std::function<CommandTable::Reply(CommandTable::Request&)> finish;
};

ClientConnection::ClientConnection(Stream stream, ServerWorld& world, const CommandTable& table,
                                   const Limits& limits, std::function<void(ClientConnection*)> onClosed)
    : stream_(std::move(stream)),
      world_(world),
      table_(table),
      limits_(limits),
      onClosed_(std::move(onClosed)),
      handshakeTimer_(stream_.get_executor()),
      frameTimer_(stream_.get_executor()),
      writeTimer_(stream_.get_executor()),
      decoder_(limits.maxRequestBody),
      id_(nextId++) {}

void ClientConnection::start() {
    auto self = shared_from_this();
    handshakeTimer_.expires_after(limits_.handshakeTimeout);
    // This captures a strong self, so the connection lives until the wait ends; a handshake that
    // succeeds re-arms the same timer in armSignInDeadline.
    handshakeTimer_.async_wait([self](const asio::error_code& ec) {
        if (!ec)
            self->close("TLS handshake timed out");
    });
    stream_.async_handshake(asio::ssl::stream_base::server, [self](const asio::error_code& ec) {
        // A handshake timeout may already have closed the connection.
        if (self->closed_)
            return;
        if (ec) {
            self->close("TLS handshake failed: " + ec.message());
            return;
        }
        self->armSignInDeadline();
        self->readMore();
    });
}

// The handshake's deadline becomes the sign-in's. A sign-in being checked then is given more time, and
// so is a person choosing among their posts, who may take as long as they like.
void ClientConnection::armSignInDeadline() {
    // Setting a new expiry cancels the pending handshake wait, whose handler then sees an error
    // and does nothing.
    handshakeTimer_.expires_after(limits_.signInTimeout);
    handshakeTimer_.async_wait([weak = weak_from_this()](const asio::error_code& ec) {
        auto self = weak.lock();
        if (ec || !self || self->closed_ || self->signIn_.signedIn())
            return;
        // While a deferred sign-in check or a choice of post is pending, the wait restarts for
        // another full signInTimeout each time it expires.
        if (self->deferred_ || !self->signIn_.personPending.empty())
            self->armSignInDeadline();
        else
            self->close("no sign-in in time");
    });
}

void ClientConnection::readMore() {
    // The reading_ flag keeps a second read from starting on the stream. While paused, unread
    // bytes stay in the socket.
    if (!isOpen() || reading_ || paused())
        return;
    reading_ = true;
    auto self = shared_from_this();
    stream_.async_read_some(asio::buffer(readBuffer_), [self](const asio::error_code& ec, std::size_t n) {
        self->reading_ = false;
        if (self->closed_)
            return;
        if (ec) {
            // A TCP close without a TLS close_notify (stream_truncated) counts as an ordinary
            // leave, like eof.
            self->close(ec == asio::error::eof || ec == asio::ssl::error::stream_truncated ? "client left"
                                                                                           : ec.message());
            return;
        }
        const bool fed = self->decoder_.feed(std::string_view(self->readBuffer_.data(), n));
        // Reported before the failure check, so the decoder's growth is counted even when close
        // follows and reports zero.
        self->reportHeld();
        if (!fed) {
            self->close(std::string("bad frame: ") + WireDecoder::describe(self->decoder_.error()));
            return;
        }
        // Starts or stops the frame deadline according to whether an unfinished frame remains
        // buffered.
        self->watchFrame();
        self->takeFrames();
    });
}

void ClientConnection::takeFrames() {
    // Checked before each frame, because handling one frame can defer, fill the outbox past half
    // its bound, or close the connection.
    while (isOpen() && !paused()) {
        auto frame = decoder_.next();
        reportHeld();
        if (!frame)
            break;
        handle(std::move(*frame));
    }
    // Returns at once if a read is already running, or if the connection is paused or closed.
    readMore();
}

// A frame begun must be finished in time, so a trickle of bytes cannot hold a connection for ever.
void ClientConnection::watchFrame() {
    if (!decoder_.midFrame()) {
        // No partial frame is buffered, so any running deadline is dropped.
        if (frameWatched_)
            frameTimer_.cancel();
        frameWatched_ = false;
        return;
    }
    // The deadline is not restarted by later bytes of the same frame, so a trickle cannot stretch
    // it.
    if (frameWatched_)
        return;
    frameWatched_ = true;
    frameTimer_.expires_after(limits_.frameTimeout);
    frameTimer_.async_wait([weak = weak_from_this()](const asio::error_code& ec) {
        auto self = weak.lock();
        // frameWatched_ being false means the frame finished just as the timer expired.
        if (ec || !self || !self->frameWatched_)
            return;
        self->close("a frame was not completed in time");
    });
}

void ClientConnection::handle(WireFrame frame) {
    if (!frame.isRequest()) {
        close("a client sent an answer or a push");
        return;
    }
    if (frame.isKeepAlive()) {
        // A keep-alive must carry exactly the keep-alive code and an empty body.
        if (frame.commandCode != FrameworkCommand::kKeepAlive || !frame.body.empty()) {
            close("malformed keep-alive");
            return;
        }
        // Answered here without the command table, so keep-alives work before sign-in.
        send(WireFrame::keepAliveAnswer(frame.sequence));
        return;
    }
    CommandTable::Request request{world_, *this, frame, {}, {}, {}};
    const CommandTable::Reply reply = table_.dispatch(request);
    if (reply.isLater()) {
        startDeferred(std::move(frame), request);
        return;
    }
    // The answer is queued before the afterAnswer actions run, so any pushes they send are queued
    // behind it.
    answer(request, reply);
}

void ClientConnection::answer(CommandTable::Request& request, const CommandTable::Reply& reply) {
    send(WireFrame::answer(request.frame.commandCode, request.frame.sequence, reply.resultCode, reply.body));
    for (auto& action : request.afterAnswer)
        action();
}

void ClientConnection::startDeferred(WireFrame frame, CommandTable::Request& request) {
    // Shared between the worker closure and the posted closure, because the connection may be gone
    // when the work ends.
    auto job = std::make_shared<Deferred>();
    job->frame = std::move(frame);
    job->afterAnswer = std::move(request.afterAnswer);
    job->finish = std::move(request.finish);
    // Pauses reading (see paused) until finishDeferred runs.
    deferred_ = true;
    // The worker holds no reference to the connection: only the I/O thread ever ends it.
    world_.offThread([work = std::move(request.work), executor = stream_.get_executor(),
                      weak = weak_from_this(), job]() mutable {
        try {
            work();
        } catch (const std::exception&) {
            // `finish` sees the work's result missing and refuses the request.
        }
        // Posting back to the connection's executor makes finish run on the I/O thread.
        asio::post(executor, [weak, job] {
            if (auto self = weak.lock())
                self->finishDeferred(*job);
        });
    });
}

void ClientConnection::finishDeferred(Deferred& job) {
    // Cleared even when the connection has closed meanwhile.
    deferred_ = false;
    if (!isOpen())
        return;
    CommandTable::Request request{
        world_, *this, job.frame, std::move(job.afterAnswer), {}, std::move(job.finish)};
    // CommandTable::finish turns a fault in `finish` into a refusal, so this always sends an
    // answer.
    answer(request, CommandTable::finish(request));
    // Handles the frames decoded while paused, then reads on.
    takeFrames();
}

void ClientConnection::send(const WireFrame& frame) {
    if (!isOpen())
        return;
    auto bytes = frame.encode();
    if (!bytes) {
        // Only an answer too large for the protocol gets here; say so instead of staying silent.
        if (frame.isAnswer())
            send(WireFrame::answer(frame.commandCode, frame.sequence, "svbr",
                                   R"({"msg":"the answer does not fit in one frame"})"));
        return;
    }
    // The cost counts capacity rather than length. A 1000-byte frame whose capacity shrinks to
    // 1000 costs 1064 toward maxOutboundBytes.
    bytes->shrink_to_fit();
    const std::size_t cost = bytes->capacity() + kFrameOverhead;
    // A client past the bound is dropped rather than losing a frame, which would break the order
    // of answers.
    if (outboxBytes_ + cost > limits_.maxOutboundBytes) {
        close("client does not read its answers");
        return;
    }
    outboxBytes_ += cost;
    peakOutboxBytes_ = std::max(peakOutboxBytes_, outboxBytes_);
    outbox_.push_back(std::move(*bytes));
    reportHeld();
    writeMore();
}

void ClientConnection::writeMore() {
    // Only one async_write runs at a time, and outbox_.front() must stay untouched until that
    // write ends.
    if (writing_ || closed_)
        return;
    if (outbox_.empty()) {
        // Once endAfterSending is called, the last frame written closes the connection.
        if (ending_)
            close("ended by the server");
        return;
    }
    writing_ = true;
    // The generation ties this timer to this write, so an expiry that was already queued for an
    // earlier write does nothing.
    const unsigned generation = ++writeGeneration_;
    writeTimer_.expires_after(limits_.writeTimeout);
    writeTimer_.async_wait([weak = weak_from_this(), generation](const asio::error_code& ec) {
        auto self = weak.lock();
        if (!ec && self && self->writing_ && self->writeGeneration_ == generation)
            self->close("client does not read its answers");
    });
    auto self = shared_from_this();
    asio::async_write(stream_, asio::buffer(outbox_.front()),
                      [self](const asio::error_code& ec, std::size_t) {
                          self->writing_ = false;
                          if (self->closed_) {
                              // close kept only this frame for the write in flight, and it is
                              // released now.
                              std::deque<std::string>().swap(self->outbox_);
                              return;
                          }
                          if (ec) {
                              self->close("write failed: " + ec.message());
                              return;
                          }
                          // Taken before the cost is subtracted, so falling below half the bound
                          // can be detected and reading restarted.
                          const bool wasPaused = self->paused();
                          // The same cost that send added, since the string's capacity has not
                          // changed since then.
                          const std::size_t cost = self->outbox_.front().capacity() + kFrameOverhead;
                          self->outboxBytes_ -= cost;
                          self->outbox_.pop_front();
                          self->reportHeld();
                          self->writeMore();
                          if (wasPaused && !self->paused())
                              self->takeFrames();
                      });
}

void ClientConnection::reportHeld() {
    // A closed connection reports zero, returning everything it held to the world's total.
    const std::size_t held = closed_ ? 0 : heldBytes();
    world_.adjustHeldBytes(held, reportedBytes_);
    reportedBytes_ = held;
}

void ClientConnection::endAfterSending() {
    if (closed_ || ending_)
        return;
    // Setting ending_ makes isOpen false, so nothing new is queued or handled. The write in
    // progress, or writeMore below, then closes once the outbox is empty.
    ending_ = true;
    writeMore();
}

void ClientConnection::close(const std::string& reason) {
    if (closed_)
        return;
    // Keeps this object alive while onClosed_ may drop the owner's reference.
    auto self = shared_from_this();
    // Set first, so handlers that complete later return early.
    closed_ = true;
    world_.log("connection " + std::to_string(id_) + " closed: " + reason);
    handshakeTimer_.cancel();
    frameTimer_.cancel();
    writeTimer_.cancel();
    asio::error_code ignored;
    stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.lowest_layer().close(ignored);
    // Give back what the client made us hold, now rather than when the last handler lets go. A frame
    // being written stays until its write ends.
    if (writing_) {
        // The front frame stays because async_write still reads from its buffer.
        while (outbox_.size() > 1)
            outbox_.pop_back();
        outbox_.shrink_to_fit();
    } else {
        std::deque<std::string>().swap(outbox_);
    }
    outboxBytes_ = 0;
    // A fresh decoder releases any partial frame it buffered.
    decoder_ = WireDecoder(limits_.maxRequestBody);
    reportHeld();
    world_.detach(*this);
    if (onClosed_)
        onClosed_(this);
}

}  // namespace devserver
