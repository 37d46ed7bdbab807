#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>

namespace devserver {

// The server's HTTPS side: member photos and images by URL over the same authority and
// certificate as the messenger side, from the same state folder.
//   GET /photo/<fileName>   <state>/files/4/<fileName> (the photos the file transfer serves)
//   GET /image/<fileName>   <state>/images/<fileName>
// HEAD works too. One request per connection. A name must be a plain file name; anything else is
// 404, as is a missing file. A test switch makes every answer fail (503) or come late.
class HttpsServer {
  public:
    enum class AnswerMode { normal, fail, slow };

    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 9444;  // 0 picks a free port
        std::filesystem::path stateDir;
        bool log = true;
    };

    // The requests read at most this much of a head; larger ones are 431.
    static constexpr std::size_t kMaxHeadBytes = 16 * 1024;
    // The largest file served.
    static constexpr std::uintmax_t kMaxFileBytes = 32 * 1024 * 1024;
    // A client must finish its handshake and request within this.
    static constexpr int kRequestSeconds = 10;

    // `tls` is the messenger side's context (certificate, key, protocol settings); it must outlive
    // this server.
    HttpsServer(Options options, asio::ssl::context& tls);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    void start();
    void stop();
    std::uint16_t port() const { return port_; }

    // From any thread; applies to requests answered from then on.
    void setAnswerMode(AnswerMode mode, double slowSeconds = 3);
    AnswerMode answerMode() const { return mode_.load(); }
    double slowSeconds() const { return slowMillis_.load() / 1000.0; }

    // The file a request path names, none when it names nothing this server serves.
    std::optional<std::filesystem::path> fileFor(const std::string& path) const;
    static std::string contentTypeOf(const std::filesystem::path& file);

  private:
    class Connection;
    void accept();
    void log(const std::string& line) const;

    Options options_;
    asio::ssl::context& tls_;
    asio::io_context io_;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
    std::thread thread_;
    // Touched on the I/O thread only.
    std::vector<std::weak_ptr<Connection>> connections_;
    std::uint16_t port_ = 0;
    bool running_ = false;
    std::atomic<AnswerMode> mode_{AnswerMode::normal};
    std::atomic<long> slowMillis_{3000};
};

}  // namespace devserver
