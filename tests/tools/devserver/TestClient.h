#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "entity/Json.h"
#include "frameworks/communication/WireFrame.h"

// A bare client of the wire protocol for the server's tests: TLS that trusts only the server's own
// authority, frames from WireFrame, and blocking calls with a generous deadline so a fault shows
// as a failure instead of a hang.
class TestClient {
  public:
    static constexpr std::chrono::milliseconds kPatience{30000};

    TestClient(std::uint16_t port, const std::filesystem::path& trustAnchor);

    // Sends a request and waits for its answer; pushes that come first are kept for push().
    WireFrame call(std::uint32_t commandCode, const std::string& body = {});
    WireFrame call(std::uint32_t commandCode, const entity::Json& body) {
        return call(commandCode, body.dump());
    }
    // Sends the frame as it is and waits for the answer with its sequence.
    WireFrame exchange(const WireFrame& request);
    // The next push of the code (already received or arriving within the deadline).
    std::optional<WireFrame> push(std::uint32_t commandCode);
    // The next push of any of the codes, for the order in which pushes of several codes arrive.
    std::optional<WireFrame> push(std::initializer_list<std::uint32_t> commandCodes);
    void sendRaw(const std::string& bytes);
    // True when the server ends the connection within the deadline.
    bool closedByServer();

    // login with the id and password; the answer.
    WireFrame login(const std::string& loginId, const std::string& password);

    static entity::Json json(const WireFrame& frame);

  private:
    // Reads until at least one more frame came; false on time-out or a closed connection.
    bool readFrame();

    asio::io_context io_;
    asio::ssl::context tls_{asio::ssl::context::tls_client};
    asio::ssl::stream<asio::ip::tcp::socket> stream_{io_, tls_};
    WireDecoder decoder_;
    std::deque<WireFrame> received_;
    std::uint32_t sequence_ = 0;
    bool closed_ = false;
};
