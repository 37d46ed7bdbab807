/*
 * Drives one TLS connection to the dev server synchronously. Each call sends a framed request,
 * then reads until the answer carrying the same sequence turns up. Any other frame that arrives
 * meanwhile is kept in received_, so push() can hand it out later. Each read runs the private
 * io_context for at most kPatience. A time-out or a connection error makes the read return false:
 * call turns that into an exception, and push turns it into an empty result.
 */
#include "tests/tools/devserver/TestClient.h"

#include <algorithm>
#include <stdexcept>

TestClient::TestClient(std::uint16_t port, const std::filesystem::path& trustAnchor) {
    tls_.load_verify_file(trustAnchor.string());
    stream_.set_verify_mode(asio::ssl::verify_peer);
    stream_.set_verify_callback(asio::ssl::host_name_verification("127.0.0.1"));
    stream_.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    stream_.handshake(asio::ssl::stream_base::client);
}

bool TestClient::readFrame() {
    if (closed_)
        return false;
    std::array<char, 16 * 1024> buffer{};
    bool done = false;
    asio::error_code error;
    std::size_t got = 0;
    // An async read driven by run_for gives this read a deadline, which a plain blocking read_some
    // would lack.
    stream_.async_read_some(asio::buffer(buffer), [&](const asio::error_code& ec, std::size_t n) {
        done = true;
        error = ec;
        got = n;
    });
    io_.restart();
    io_.run_for(kPatience);
    // On time-out the pending read is cancelled and run() drains its handler, so the lambda, which
    // holds references to these locals, has finished before the function returns.
    if (!done) {
        asio::error_code ignored;
        stream_.lowest_layer().cancel(ignored);
        io_.restart();
        io_.run();
        return false;
    }
    // Any read error, the server closing included, marks the client closed; every later readFrame
    // then returns false at once.
    if (error) {
        closed_ = true;
        return false;
    }
    if (!decoder_.feed(std::string_view(buffer.data(), got)))
        throw std::runtime_error("the server sent a broken frame");
    // One read may complete several frames; all the frames decoded so far are queued, answers and
    // pushes alike.
    while (auto frame = decoder_.next())
        received_.push_back(std::move(*frame));
    return true;
}

WireFrame TestClient::call(std::uint32_t commandCode, const std::string& body) {
    // Sequences are numbered per client and start at 1, so the first call of a fresh client,
    // usually login, carries sequence 1.
    return exchange(WireFrame::request(commandCode, ++sequence_, body));
}

WireFrame TestClient::exchange(const WireFrame& request) {
    const std::uint32_t sequence = request.sequence;
    sendRaw(*request.encode());
    for (;;) {
        // Frames that are pushes, or answers to other sequences, stay queued in their order.
        for (auto it = received_.begin(); it != received_.end(); ++it) {
            if (it->isAnswer() && it->sequence == sequence) {
                WireFrame answer = std::move(*it);
                received_.erase(it);
                return answer;
            }
        }
        if (!readFrame())
            throw std::runtime_error("no answer to " + std::to_string(request.commandCode));
    }
}

std::optional<WireFrame> TestClient::push(std::uint32_t commandCode) {
    return push(std::initializer_list<std::uint32_t>{commandCode});
}

std::optional<WireFrame> TestClient::push(std::initializer_list<std::uint32_t> commandCodes) {
    for (;;) {
        for (auto it = received_.begin(); it != received_.end(); ++it) {
            if (it->isPush() &&
                std::find(commandCodes.begin(), commandCodes.end(), it->commandCode) != commandCodes.end()) {
                WireFrame frame = std::move(*it);
                received_.erase(it);
                return frame;
            }
        }
        if (!readFrame())
            return std::nullopt;
    }
}

void TestClient::sendRaw(const std::string& bytes) {
    asio::write(stream_, asio::buffer(bytes));
}

bool TestClient::closedByServer() {
    // Reads and queues frames until a read fails. A time-out leaves closed_ false, so only an
    // actual close by the server gives true.
    while (readFrame()) {
    }
    return closed_;
}

WireFrame TestClient::login(const std::string& loginId, const std::string& password) {
    return call(
        FrameworkCommand::kLogin,
        entity::Json{
            {"loginId", loginId}, {"pwd", password}, {"ver", "6.0.0"}, {"logTp", "0"}, {"mobileType", "2"}});
}

entity::Json TestClient::json(const WireFrame& frame) {
    return entity::Json::parse(frame.body);
}
