/*
 * Runs a TLS test server on one background thread driving an asio io_context. The test thread
 * reaches that thread through onThread, which posts work there and blocks for the result. Each
 * accepted connection becomes a Session, which performs the server handshake and then loops
 * reading bytes into a WireDecoder. The session answers keep-alive frames and records every other
 * frame in requests before passing it to the handler. Sessions are kept alive by the shared_ptr
 * copies captured in their pending handlers, while the server keeps only weak_ptr entries.
 */
#include "TestServer.h"

#include <openssl/ssl.h>

#include <stdexcept>

#include <array>
#include <deque>
#include <future>

#include <asio.hpp>
#include <asio/ssl.hpp>

struct TestServer::Impl {
    struct Session : std::enable_shared_from_this<Session> {
        Session(asio::ip::tcp::socket socket, asio::ssl::context& tls, Impl& owner)
            : stream(std::move(socket), tls), impl(owner) {}

        void begin() {
            stream.async_handshake(asio::ssl::stream_base::server,
                                   [self = shared_from_this()](const asio::error_code& ec) {
                                       if (ec) {
                                           // After a failed handshake no further operation is
                                           // started, so the session is released when this handler
                                           // returns.
                                           ++self->impl.owner->failedHandshakes_;
                                           return;
                                       }
                                       ++self->impl.owner->handshakes_;
                                       self->read();
                                   });
        }

        void read() {
            stream.async_read_some(asio::buffer(buffer),
                                   [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                                       if (ec)
                                           return self->close();
                                       // A false result from feed is treated as a broken stream
                                       // and ends the session.
                                       if (!self->decoder.feed(std::string_view(self->buffer.data(), n)))
                                           return self->close();
                                       while (auto frame = self->decoder.next()) {
                                           // Keep-alive frames are never recorded or given to the
                                           // handler. They are answered only when echoKeepAlive()
                                           // says so.
                                           if (frame->isKeepAlive()) {
                                               if (self->impl.owner->echoKeepAlive())
                                                   self->send(WireFrame::keepAliveAnswer(frame->sequence));
                                               continue;
                                           }
                                           // The handler is copied under the lock and called after
                                           // the lock is released. This lets a handler call
                                           // setHandler or requests without locking the
                                           // non-recursive mutex twice.
                                           Handler handler;
                                           {
                                               std::lock_guard lock(self->impl.mutex);
                                               self->impl.requests.push_back(*frame);
                                               handler = self->impl.handler;
                                           }
                                           if (handler)
                                               for (const auto& reply : handler(*frame))
                                                   self->send(reply);
                                       }
                                       // The read is re-armed only after all complete frames are
                                       // drained. Data not yet forming a frame is left to the
                                       // decoder for the next chunk.
                                       self->read();
                                   });
        }

        void send(const WireFrame& frame) {
            auto bytes = frame.encode();
            if (!bytes || closed)
                return;
            writes.push_back(std::move(*bytes));
            // Only one async_write may be in flight on a stream, so a write starts here only when
            // the queue was empty; otherwise writeNext's completion picks it up. Frames that fail
            // to encode, or arrive after close, are dropped.
            if (writes.size() == 1)
                writeNext();
        }

        void writeNext() {
            // The buffer points into writes.front(). That stays valid while send pushes to the
            // back, because deque push_back does not move existing elements.
            asio::async_write(stream, asio::buffer(writes.front()),
                              [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                                  if (ec)
                                      return self->close();
                                  self->writes.pop_front();
                                  if (!self->writes.empty())
                                      self->writeNext();
                              });
        }

        // Safe to call more than once. Closing the TCP socket makes pending reads and writes
        // complete with an error; their handlers return and drop their references to the session.
        void close() {
            if (closed)
                return;
            closed = true;
            asio::error_code ignored;
            stream.lowest_layer().close(ignored);
        }

        asio::ssl::stream<asio::ip::tcp::socket> stream;
        Impl& impl;
        WireDecoder decoder;
        // Each read takes at most 16 KiB, so a larger frame arrives over several reads.
        std::array<char, 16 * 1024> buffer{};
        std::deque<std::string> writes;
        bool closed = false;
        bool ready = false;  // handshake done: only then may frames be written
    };

    // The work guard keeps context.run() from returning while no work is pending, so the thread
    // lives until the destructor resets the guard.
    Impl() : tls(asio::ssl::context::tls_server), guard(asio::make_work_guard(context)) {}

    void accept() {
        acceptor->async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            // Any error ends the accept loop, including the abort caused when stop closes the
            // acceptor.
            if (ec)
                return;
            auto session = std::make_shared<Session>(std::move(socket), tls, *this);
            // Only a weak_ptr is stored, and the list is not pruned until stop clears it. Expired
            // entries are skipped by lock().
            sessions.push_back(session);
            session->begin();
            accept();
        });
    }

    template <class F>
    auto onThread(F f) {
        // Must not be called from the io thread itself, because it blocks until that thread runs
        // the task. Capturing task by reference works because result.get() waits for the task to
        // finish. An exception thrown by f is rethrown by get() in the caller.
        std::packaged_task<decltype(f())()> task(std::move(f));
        auto result = task.get_future();
        asio::post(context, [&task] { task(); });
        return result.get();
    }

    TestServer* owner = nullptr;
    asio::io_context context;
    asio::ssl::context tls;
    asio::executor_work_guard<asio::io_context::executor_type> guard;
    std::optional<asio::ip::tcp::acceptor> acceptor;
    std::vector<std::weak_ptr<Session>> sessions;
    std::thread thread;
    mutable std::mutex mutex;
    Handler handler;
    std::vector<WireFrame> requests;
};

TestServer::TestServer(TestServerCert cert) : impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
    impl_->tls.use_certificate_chain_file(cert.certFile.string());
    impl_->tls.use_private_key_file(cert.keyFile.string(), asio::ssl::context::pem);
    // The thread captures a raw Impl pointer, and the destructor joins it before impl_ can be
    // released.
    impl_->thread = std::thread([impl = impl_.get()] { impl->context.run(); });
}

void TestServer::offerOnlyTls12(const char* ciphers) {
    // Caps the protocol at TLS 1.2 so that the cipher list, which governs only TLS 1.2 and earlier
    // suites, decides what is offered. This affects connections accepted afterwards.
    SSL_CTX_set_max_proto_version(impl_->tls.native_handle(), TLS1_2_VERSION);
    if (SSL_CTX_set_cipher_list(impl_->tls.native_handle(), ciphers) != 1)
        throw std::runtime_error(std::string("test server: no such suite ") + ciphers);
}

TestServer::~TestServer() {
    // stop runs through onThread, so it must come before the context is stopped. Releasing the
    // guard and stopping the context then lets run() return, so join can finish.
    stop();
    impl_->guard.reset();
    impl_->context.stop();
    impl_->thread.join();
}

void TestServer::start(unsigned short port) {
    port_ = impl_->onThread([this, port] {
        // Listens on loopback only. Port 0 lets the OS pick one, and the port actually bound is
        // read from local_endpoint and stored in port_.
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        impl_->acceptor.emplace(impl_->context);
        impl_->acceptor->open(endpoint.protocol());
        // Lets a test rebind a port that an earlier server left in TIME_WAIT.
        impl_->acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
        impl_->acceptor->bind(endpoint);
        impl_->acceptor->listen();
        impl_->accept();
        return impl_->acceptor->local_endpoint().port();
    });
}

void TestServer::stop() {
    impl_->onThread([this] {
        // Closing the acceptor aborts the pending accept, which ends the accept loop.
        if (impl_->acceptor) {
            asio::error_code ignored;
            impl_->acceptor->close(ignored);
            impl_->acceptor.reset();
        }
        for (auto& weak : impl_->sessions)
            if (auto s = weak.lock())
                s->close();
        // Clearing the list drops only weak references. Each session is freed once its aborted
        // operations complete.
        impl_->sessions.clear();
        return 0;
    });
}

void TestServer::setHandler(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

void TestServer::sendToAll(const WireFrame& frame) {
    impl_->onThread([this, frame] {
        for (auto& weak : impl_->sessions)
            if (auto s = weak.lock())
                s->send(frame);
        return 0;
    });
}

std::vector<WireFrame> TestServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, so the caller can inspect it while the io thread keeps appending.
    return impl_->requests;
}

int TestServer::connections() const {
    // Runs on the io thread, because that is where closed is written. It counts sessions still
    // alive and not closed, including those still in the handshake.
    return impl_->onThread([this] {
        int n = 0;
        for (auto& weak : impl_->sessions)
            if (auto s = weak.lock(); s && !s->closed)
                ++n;
        return n;
    });
}
