/*
 * Runs a TLS client connection on one process-wide asio I/O thread. The public TlsConnection only
 * posts start, send and close to its Io object on that thread. Io dials each endpoint in turn and
 * checks the certificate chain and host name. Once connected, it reads frames through a
 * WireDecoder and writes a queue of byte strings one at a time. Every event Io produces goes
 * through emit, which hops to the main run loop and is dropped once the shared cancelled flag is
 * set. Each pending handler holds Io by shared_ptr, so Io outlives the TlsConnection until its
 * operations end.
 */
#include "frameworks/communication/TlsConnection.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>

#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>
#include <asio.hpp>
#include <asio/ssl.hpp>

#include "platform/foundation/RunLoop.h"

namespace {

// The framework's one I/O thread. Made on first use; its objects are kept for the life of the
// process, like the connections that may still hold its sockets while the process ends. At exit the
// thread is stopped and joined before OpenSSL cleans up, so no handler runs in a library that is
// gone. It never waits for the main thread, so the join cannot deadlock.
class IoThread {
  public:
    // The pointer is never deleted, so no static destructor tears down the context or thread while
    // sockets or handlers still use them.
    static IoThread& shared() {
        static IoThread* thread = make();
        return *thread;
    }
    asio::io_context& context() { return context_; }

  private:
    static IoThread* make() {
        // OpenSSL registers its own exit handler here; ours, registered after it, runs before it.
        OPENSSL_init_ssl(0, nullptr);
        auto* thread = new IoThread();
        // The lambda has no captures, so it converts to the function pointer atexit needs; by exit
        // time the static in shared() already holds this thread.
        std::atexit([] { shared().stop(); });
        return thread;
    }

    // Members initialise in declaration order: the context exists and holds work before thread_
    // starts, so run() does not return while the context is idle.
    IoThread() : guard_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}

    void stop() {
        // Makes run() return even though the work guard is still held.
        context_.stop();
        // A forked child has no such thread to wait for.
        if (::getpid() == owner_ && thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
    }

    // Set at construction; a forked child inherits the object but not the thread, and a different
    // pid tells it apart.
    const pid_t owner_ = ::getpid();
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

constexpr char kTls12Ciphers[] =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";

constexpr double kCloseGrace = 2.0;  // seconds to flush queued frames (a sign-out) before closing

}  // namespace

// Everything here runs on the I/O thread.
struct TlsConnection::Io : std::enable_shared_from_this<TlsConnection::Io> {
    using Stream = asio::ssl::stream<asio::ip::tcp::socket>;
    using Emit = std::function<void(std::function<void(Events&)>)>;

    // Io shares the process's I/O context but owns its TLS context, resolver and timer; emit is
    // its only path to the main thread.
    Io(std::vector<Endpoint> endpoints, std::string anchors, double timeout, Emit emit)
        : context(IoThread::shared().context()),
          tls(asio::ssl::context::tls_client),
          resolver(context),
          timer(context),
          endpoints(std::move(endpoints)),
          anchorFile(std::move(anchors)),
          connectTimeout(timeout),
          emit(std::move(emit)) {}

    // Sets up the TLS context once, then starts the first dial. Every setup failure ends through
    // finish, so a closed event still arrives.
    void start() {
        if (anchorFile.empty())
            return finish("no trust anchors configured");
        asio::error_code ec;
        // Refuses anything older than TLS 1.2; TLS 1.3 stays allowed because no maximum is set.
        SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
        // TLS 1.2 with forward secrecy and AEAD only (TLS 1.3's suites are all of that kind).
        if (SSL_CTX_set_cipher_list(tls.native_handle(), kTls12Ciphers) != 1)
            return finish("no usable TLS 1.2 cipher suites");
        // The handshake fails unless the server presents a chain that verifies against the loaded
        // anchors.
        tls.set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
        // Only the deployment's anchors: the system's default store is never loaded.
        tls.load_verify_file(anchorFile, ec);
        if (ec)
            return finish("trust anchors unreadable: " + anchorFile);
        tryNext();
    }

    // Dials the endpoints in list order, one at a time. Each attempt takes a new generation
    // number, and every handler compares its captured number with the current one. A callback left
    // over from an earlier host therefore returns without touching the current stream.
    void tryNext() {
        if (finished)
            return;
        // Closes the previous attempt's socket before its stream object is replaced below.
        closeStream();
        // lastError holds the last attempt's failure, or "no host given" for an empty list.
        if (index >= endpoints.size())
            return finish("no host reachable (" + lastError + ")");
        const Endpoint endpoint = endpoints[index++];
        const unsigned attempt = ++generation;
        stream = std::make_unique<Stream>(context, tls);
        // A host that cannot be set as the expected peer name is skipped without dialling; the
        // recursive call moves on to the next endpoint.
        if (!expectPeer(endpoint.host)) {
            lastError = "host name not usable: " + endpoint.host;
            return tryNext();
        }
        // One timer covers resolve, connect and handshake of this attempt together. It is
        // cancelled only once the handshake succeeds.
        timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(connectTimeout)));
        timer.async_wait([self = shared_from_this(), attempt](const asio::error_code& ec) {
            // A set open or finished means the attempt already succeeded or ended. A different
            // generation means the wait belongs to an earlier host.
            if (ec || attempt != self->generation || self->open || self->finished)
                return;
            // Ends the pending operation, whose handler moves on to the next host.
            self->lastError = "connect timed out";
            // Cancelling the resolver covers a timeout during name lookup; closing the socket
            // covers connect and handshake.
            self->resolver.cancel();
            asio::error_code ignored;
            self->stream->lowest_layer().close(ignored);
        });
        resolver.async_resolve(
            endpoint.host, endpoint.port,
            [self = shared_from_this(), attempt, host = endpoint.host](
                const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
                if (attempt != self->generation || self->finished)
                    return;
                if (ec) {
                    self->noteError("resolve " + host, ec);
                    return self->tryNext();
                }
                // Tries each resolved address in turn and succeeds with the first one that
                // accepts.
                asio::async_connect(
                    self->stream->lowest_layer(), results,
                    [self, attempt](const asio::error_code& ec, const asio::ip::tcp::endpoint&) {
                        if (attempt != self->generation || self->finished)
                            return;
                        if (ec) {
                            self->noteError("connect", ec);
                            return self->tryNext();
                        }
                        self->handshake(attempt);
                    });
            });
    }

    // Name checks of the server certificate: an IP address against its IP entries, a name against
    // its DNS names (no partial wildcards), never against the subject's common name.
    bool expectPeer(const std::string& host) {
        SSL* ssl = stream->native_handle();
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        asio::error_code ec;
        // A host that parses as an IPv4 or IPv6 literal is matched as an address and gets no SNI,
        // because SNI carries DNS names only.
        asio::ip::make_address(host, ec);
        if (!ec)
            return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
        X509_VERIFY_PARAM_set_hostflags(
            param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
        if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1)
            return false;
        // SNI tells the server which name is dialled, so it can present the matching certificate.
        return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
    }

    // On success the connection is live: the timeout stops, connected is emitted, reading starts,
    // and frames queued while dialling are written.
    void handshake(unsigned attempt) {
        stream->async_handshake(
            Stream::client, [self = shared_from_this(), attempt](const asio::error_code& ec) {
                if (attempt != self->generation || self->finished)
                    return;
                if (ec) {
                    // Prefers the certificate verification reason over the generic stream error
                    // when verification is what failed.
                    const long verify = SSL_get_verify_result(self->stream->native_handle());
                    self->lastError = verify != X509_V_OK ? std::string("certificate refused: ") +
                                                                X509_verify_cert_error_string(verify)
                                                          : "handshake: " + ec.message();
                    return self->tryNext();
                }
                // Stops the connect timeout so it cannot close the socket that is now open; its
                // handler also checks open.
                self->timer.cancel();
                self->open = true;
                self->emit([](Events& e) {
                    if (e.connected)
                        e.connected();
                });
                self->read();
                self->writeNext();
            });
    }

    // Keeps exactly one read pending. Each completion feeds the decoder, emits every whole frame
    // in order, then reads again until an error or finish.
    void read() {
        stream->async_read_some(
            asio::buffer(buffer), [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                if (self->finished)
                    return;
                if (ec)
                    return self->finish(ec == asio::error::eof ? "closed by the server"
                                                               : "read: " + ec.message());
                // A protocol error ends the connection; the decoder would refuse further bytes
                // anyway once it has failed.
                if (!self->decoder.feed(std::string_view(self->buffer.data(), n)))
                    return self->finish(std::string("bad frame: ") +
                                        WireDecoder::describe(self->decoder.error()));
                while (auto frame = self->decoder.next()) {
                    // The frame sits in a shared_ptr because std::function must be copyable; the
                    // handler moves it out once.
                    self->emit([f = std::make_shared<WireFrame>(std::move(*frame))](Events& e) {
                        if (e.frame)
                            e.frame(std::move(*f));
                    });
                }
                self->read();
            });
    }

    // Frames given after close or finish are dropped without any event.
    void send(std::string bytes) {
        if (finished || closing)
            return;
        writes.push_back(std::move(bytes));
        writeNext();
    }

    // Writes one frame at a time, oldest first; the writing flag keeps a second async_write from
    // interleaving bytes on the stream. When the queue drains during a close, the connection
    // finishes.
    void writeNext() {
        if (!open || writing || finished)
            return;
        if (writes.empty()) {
            if (closing)
                finish("closed");
            return;
        }
        writing = true;
        asio::async_write(*stream, asio::buffer(writes.front()),
                          [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                              // Cleared before any other check, so a later writeNext is not
                              // blocked even when this write ends the connection.
                              self->writing = false;
                              if (self->finished)
                                  return;
                              if (ec)
                                  return self->finish("write: " + ec.message());
                              // A sign-in frame holds a password: leave nothing of it behind.
                              auto& sent = self->writes.front();
                              OPENSSL_cleanse(sent.data(), sent.size());
                              self->writes.pop_front();
                              self->writeNext();
                          });
    }

    // Closes gracefully. With nothing queued, or no open connection, it finishes at once.
    // Otherwise writeNext finishes it when the queue drains, and the grace timer finishes it at
    // the latest: a stalled sign-out write is cut off after 2 seconds.
    void close() {
        if (finished)
            return;
        closing = true;
        if (!open || (!writing && writes.empty()))
            return finish("closed");
        timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kCloseGrace)));
        // Reuses the connect timer. ec is set when finish cancels the wait first, so closed is not
        // emitted twice.
        timer.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (!ec)
                self->finish("closed");
        });
    }

    // Keeps a timeout as the reported reason. Otherwise, after the timer closes the socket, the
    // failing resolve or connect handler would replace it with a plain abort error.
    void noteError(const std::string& what, const asio::error_code& ec) {
        if (lastError != "connect timed out")
            lastError = what + ": " + ec.message();
    }

    // Closes only the socket; the stream object stays, so handlers that still reference it remain
    // valid.
    void closeStream() {
        if (!stream)
            return;
        asio::error_code ignored;
        stream->lowest_layer().close(ignored);
    }

    // Runs at most once per Io. It stops the timer and resolver, closes the socket, drops queued
    // frames and emits closed with the reason. Handlers that fire afterwards see finished and
    // return.
    void finish(const std::string& reason) {
        if (finished)
            return;
        finished = true;
        timer.cancel();
        resolver.cancel();
        closeStream();
        writes.clear();
        emit([reason](Events& e) {
            if (e.closed)
                e.closed(reason);
        });
    }

    asio::io_context& context;
    asio::ssl::context tls;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer timer;
    std::unique_ptr<Stream> stream;
    std::vector<Endpoint> endpoints;
    std::string anchorFile;
    double connectTimeout;
    Emit emit;

    std::size_t index = 0;
    // Incremented for each dial attempt; handlers ignore callbacks whose captured value no longer
    // matches.
    unsigned generation = 0;
    std::string lastError = "no host given";
    // True from a successful handshake on; writes wait for it.
    bool open = false;
    bool writing = false;
    // Set by close: send stops queueing, and writeNext finishes the connection once the queue is
    // empty.
    bool closing = false;
    bool finished = false;
    // Frames waiting to be written, oldest first; the front one is in flight while writing is set.
    std::deque<std::string> writes;
    // Receives one read at a time. Its size bounds a read, not a frame; the decoder assembles
    // frames across reads.
    std::array<char, 64 * 1024> buffer{};
    WireDecoder decoder;
};

// The cancelled flag and the events are shared with the emit lambda, not owned by the
// TlsConnection alone. Events already queued on the main loop therefore stay valid after the
// connection is destroyed, and are skipped once close sets the flag.
std::shared_ptr<TlsConnection> TlsConnection::make(std::vector<Endpoint> endpoints,
                                                   std::string trustAnchorFile, double connectTimeout,
                                                   Events events) {
    // Uses new rather than make_shared because the constructor is private.
    std::shared_ptr<TlsConnection> connection(new TlsConnection());
    connection->cancelled_ = std::make_shared<std::atomic<bool>>(false);
    connection->events_ = std::make_shared<Events>(std::move(events));
    auto cancelled = connection->cancelled_;
    auto sink = connection->events_;
    connection->io_ =
        std::make_shared<Io>(std::move(endpoints), std::move(trustAnchorFile), connectTimeout,
                             [cancelled, sink](std::function<void(Events&)> event) {
                                 // The flag is read on the main thread when the event runs, so an
                                 // event already queued when close is called is still dropped.
                                 ui::RunLoop::main().async([cancelled, sink, event = std::move(event)] {
                                     if (!cancelled->load())
                                         event(*sink);
                                 });
                             });
    return connection;
}

// Destroying the connection closes it, so Io flushes and closes even without an explicit close.
TlsConnection::~TlsConnection() {
    close();
}

// Posted, not called, because Io's state is touched only on the I/O thread.
void TlsConnection::start() {
    asio::post(IoThread::shared().context(), [io = io_] { io->start(); });
}

void TlsConnection::send(std::string bytes) {
    asio::post(IoThread::shared().context(),
               [io = io_, bytes = std::move(bytes)]() mutable { io->send(std::move(bytes)); });
}

// exchange makes close run once: a second call, such as the destructor's after an explicit close,
// posts nothing. The flag is set before the post, so no event is delivered after this returns.
void TlsConnection::close() {
    if (cancelled_->exchange(true))
        return;
    asio::post(IoThread::shared().context(), [io = io_] { io->close(); });
}
