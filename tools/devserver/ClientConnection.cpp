#include "tools/devserver/ClientConnection.h"

#include <atomic>
#include <iostream>

#include "tools/devserver/CommandTable.h"
#include "tools/devserver/ServerWorld.h"

namespace devserver {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

ClientConnection::ClientConnection(Stream stream, ServerWorld& world, const CommandTable& table,
                                   const Limits& limits, std::function<void(ClientConnection*)> onClosed)
    : stream_(std::move(stream)),
      world_(world),
      table_(table),
      limits_(limits),
      onClosed_(std::move(onClosed)),
      handshakeTimer_(stream_.get_executor()),
      decoder_(limits.maxRequestBody),
      id_(nextId++) {}

void ClientConnection::start() {
    auto self = shared_from_this();
    handshakeTimer_.expires_after(limits_.handshakeTimeout);
    handshakeTimer_.async_wait([self](const asio::error_code& ec) {
        if (!ec)
            self->close("TLS handshake timed out");
    });
    stream_.async_handshake(asio::ssl::stream_base::server, [self](const asio::error_code& ec) {
        self->handshakeTimer_.cancel();
        if (ec) {
            self->close("TLS handshake failed: " + ec.message());
            return;
        }
        self->readMore();
    });
}

void ClientConnection::readMore() {
    if (!isOpen())
        return;
    auto self = shared_from_this();
    stream_.async_read_some(asio::buffer(readBuffer_), [self](const asio::error_code& ec, std::size_t n) {
        if (self->closed_)
            return;
        if (ec) {
            self->close(ec == asio::error::eof || ec == asio::ssl::error::stream_truncated ? "client left"
                                                                                           : ec.message());
            return;
        }
        if (!self->decoder_.feed(std::string_view(self->readBuffer_.data(), n))) {
            self->close(std::string("bad frame: ") + WireDecoder::describe(self->decoder_.error()));
            return;
        }
        while (self->isOpen()) {
            auto frame = self->decoder_.next();
            if (!frame)
                break;
            self->handle(std::move(*frame));
        }
        self->readMore();
    });
}

void ClientConnection::handle(WireFrame frame) {
    if (!frame.isRequest()) {
        close("a client sent an answer or a push");
        return;
    }
    if (frame.isKeepAlive()) {
        if (frame.commandCode != FrameworkCommand::kKeepAlive || !frame.body.empty()) {
            close("malformed keep-alive");
            return;
        }
        send(WireFrame::keepAliveAnswer(frame.sequence));
        return;
    }
    CommandTable::Request request{world_, *this, frame, {}};
    const CommandTable::Reply reply = table_.dispatch(request);
    send(WireFrame::answer(frame.commandCode, frame.sequence, reply.resultCode, reply.body));
    for (auto& action : request.afterAnswer)
        action();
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
    if (outboxBytes_ + bytes->size() > limits_.maxOutboundBytes) {
        close("client does not read its answers");
        return;
    }
    outboxBytes_ += bytes->size();
    outbox_.push_back(std::move(*bytes));
    writeMore();
}

void ClientConnection::writeMore() {
    if (writing_ || closed_)
        return;
    if (outbox_.empty()) {
        if (ending_)
            close("ended by the server");
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    asio::async_write(stream_, asio::buffer(outbox_.front()),
                      [self](const asio::error_code& ec, std::size_t) {
                          self->writing_ = false;
                          if (self->closed_)
                              return;
                          if (ec) {
                              self->close("write failed: " + ec.message());
                              return;
                          }
                          self->outboxBytes_ -= self->outbox_.front().size();
                          self->outbox_.pop_front();
                          self->writeMore();
                      });
}

void ClientConnection::endAfterSending() {
    if (closed_ || ending_)
        return;
    ending_ = true;
    writeMore();
}

void ClientConnection::close(const std::string& reason) {
    if (closed_)
        return;
    auto self = shared_from_this();
    closed_ = true;
    world_.log("connection " + std::to_string(id_) + " closed: " + reason);
    handshakeTimer_.cancel();
    asio::error_code ignored;
    stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.lowest_layer().close(ignored);
    outbox_.clear();
    outboxBytes_ = 0;
    world_.detach(*this);
    if (onClosed_)
        onClosed_(this);
}

}  // namespace devserver
