/*
 * Serves files over HTTPS, one GET or HEAD per connection: profile photos under /photo/ and images
 * under /image/, both read from the state folder. start binds the listener and runs the asio loop
 * on its own thread; each accepted socket becomes a Connection that handshakes, reads only the
 * request line, finds the file, and answers with Connection: close. Each Connection is kept alive
 * by the handlers that capture it, while the server holds only weak pointers so that stop can
 * close whatever is still open. An answer mode set from outside turns every answer into 503 or
 * delays it.
 */
#include "tools/devserver/HttpsServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/devserver/FileService.h"

namespace devserver {

namespace {

// The three-character string is needed so the NUL byte is searched for too; a plain literal would
// end before it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= FileService::kMaxFileName && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX decoded; none for a broken escape.
std::optional<std::string> percentDecoded(const std::string& text) {
    // "+" is kept as it is; only %XX escapes are decoded, in either letter case.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape cut off at the end, as in "ab%4", or with a non-hex digit, as in "%G1", makes
        // the whole text invalid.
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    return out;
}

std::string reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

}  // namespace

class HttpsServer::Connection : public std::enable_shared_from_this<Connection> {
  public:
    // The buffer's maximum size makes a head longer than kMaxHeadBytes fail the read with
    // not_found, answered with 431.
    Connection(HttpsServer& server, asio::ip::tcp::socket socket)
        : server_(server),
          stream_(std::move(socket), server.tls_),
          timer_(stream_.get_executor()),
          delay_(stream_.get_executor()),
          buffer_(kMaxHeadBytes) {}

    void start() {
        auto self = shared_from_this();
        // One time limit covers the handshake and reading the head; when it fires the socket is
        // closed and the pending operation ends with an error.
        timer_.expires_after(std::chrono::seconds(kRequestSeconds));
        timer_.async_wait([self](const asio::error_code& ec) {
            if (!ec)
                self->close();
        });
        stream_.async_handshake(asio::ssl::stream_base::server, [self](const asio::error_code& ec) {
            if (ec)
                return self->close();
            self->readHead();
        });
    }

  private:
    void readHead() {
        auto self = shared_from_this();
        // Bytes after the blank line stay in the buffer and are never read; header fields and any
        // body are ignored.
        asio::async_read_until(stream_, buffer_, "\r\n\r\n", [self](const asio::error_code& ec, std::size_t) {
            if (ec == asio::error::not_found)
                return self->answer(431, "", "text/plain", false);
            if (ec)
                return self->close();
            self->handle();
        });
    }

    void handle() {
        std::istream in(&buffer_);
        std::string line;
        std::getline(in, line);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string method, target, version;
        words >> method >> target >> version;
        if (method.empty() || target.empty() || version.rfind("HTTP/1.", 0) != 0)
            return answer(400, "", "text/plain", false);
        if (method != "GET" && method != "HEAD")
            return answer(405, "", "text/plain", false);
        const bool head = method == "HEAD";
        // The query string is cut off before routing; an unknown prefix or a bad name gives no
        // file and so a 404.
        const auto file = server_.fileFor(target.substr(0, target.find('?')));
        std::string body;
        int status = 404;
        std::string type = "text/plain";
        if (file) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(*file, ec);
            // Files over kMaxFileBytes, folders and files that cannot be sized are all answered
            // 404 rather than with an error.
            if (!ec && std::filesystem::is_regular_file(*file, ec) && size <= kMaxFileBytes) {
                std::ifstream stream(*file, std::ios::binary);
                body.assign(std::istreambuf_iterator<char>(stream), {});
                if (stream || stream.eof()) {
                    status = 200;
                    type = contentTypeOf(*file);
                }
            }
        }
        if (status != 200)
            body.clear();
        // Logged before the answer mode is applied, so in fail mode the log shows the status a
        // normal answer would have had, not 503.
        server_.log(method + " " + target + " " + std::to_string(status));
        switch (server_.answerMode()) {
            case AnswerMode::fail:
                return answer(503, "", "text/plain", head);
            case AnswerMode::slow: {
                auto self = shared_from_this();
                delay_.expires_after(std::chrono::milliseconds(server_.slowMillis_.load()));
                // The late answer is not cut short by the request's own time limit.
                timer_.cancel();
                delay_.async_wait(
                    [self, status, body = std::move(body), type, head](const asio::error_code& ec) {
                        if (ec)
                            return self->close();
                        self->answer(status, body, type, head);
                    });
                return;
            }
            case AnswerMode::normal:
                break;
        }
        answer(status, std::move(body), type, head);
    }

    void answer(int status, std::string body, const std::string& type, bool head) {
        // For HEAD the Content-Length is still that of the body that GET would send.
        std::ostringstream out;
        out << "HTTP/1.1 " << status << ' ' << reasonOf(status) << "\r\n"
            << "Content-Type: " << type << "\r\n"
            << "Content-Length: " << body.size() << "\r\n"
            << "Cache-Control: no-store\r\n"
            << "Connection: close\r\n\r\n";
        // Kept in a member because async_write reads the buffer after answer returns.
        response_ = out.str();
        if (!head)
            response_ += body;
        auto self = shared_from_this();
        // Writing and the TLS goodbye get a time limit of their own.
        timer_.expires_after(std::chrono::seconds(kRequestSeconds));
        timer_.async_wait([self](const asio::error_code& ec) {
            if (!ec)
                self->close();
        });
        // Whether the write succeeds or fails, the TLS shutdown is attempted and the socket is
        // then closed.
        asio::async_write(stream_, asio::buffer(response_), [self](const asio::error_code&, std::size_t) {
            self->stream_.async_shutdown([self](const asio::error_code&) { self->close(); });
        });
    }

  public:
    // Public so that stop can close a connection from the server; closing the socket makes pending
    // reads and writes complete with errors, and they drop their references to the connection.
    void close() {
        asio::error_code ignored;
        timer_.cancel();
        delay_.cancel();
        stream_.lowest_layer().close(ignored);
    }

    HttpsServer& server_;
    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    asio::steady_timer timer_;
    asio::steady_timer delay_;
    asio::streambuf buffer_;
    std::string response_;
};

HttpsServer::HttpsServer(Options options, asio::ssl::context& tls)
    : options_(std::move(options)), tls_(tls) {}

HttpsServer::~HttpsServer() {
    stop();
}

std::optional<std::filesystem::path> HttpsServer::fileFor(const std::string& path) const {
    static const std::pair<std::string, std::filesystem::path> routes[] = {
        {"/photo/", std::filesystem::path("files") / "4"},
        {"/image/", std::filesystem::path("images")},
    };
    for (const auto& [prefix, folder] : routes) {
        if (path.rfind(prefix, 0) != 0)
            continue;
        // Decoding comes before the name check, so "a%2Fb" becomes "a/b" and is rejected;
        // "/photo/" alone gives an empty name and is rejected too.
        auto name = percentDecoded(path.substr(prefix.size()));
        // Only ever a plain name joined to the folder.
        if (!name || !isPlainFileName(*name))
            return std::nullopt;
        // For example "/photo/a%20b.png" gives stateDir/files/4/"a b.png".
        return options_.stateDir / folder / *name;
    }
    return std::nullopt;
}

std::string HttpsServer::contentTypeOf(const std::filesystem::path& file) {
    // Compared in lower case, so ".PNG" and ".png" both give image/png; any other extension is
    // sent as octets.
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".html" || extension == ".htm")
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

void HttpsServer::setAnswerMode(AnswerMode mode, double slowSeconds) {
    // Clamped to 0..600 seconds and kept as milliseconds: 2.5 gives 2500, -1 gives 0.
    slowMillis_ = static_cast<long>(std::clamp(slowSeconds, 0.0, 600.0) * 1000);
    mode_ = mode;
}

void HttpsServer::log(const std::string& line) const {
    if (options_.log)
        std::clog << "devserver https: " << line << std::endl;
}

void HttpsServer::start() {
    // A second start while running does nothing.
    if (running_)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(options_.stateDir / "images", ignored);
    // An unparsable host or a failing bind or listen throws here, before running_ is set, so stop
    // then does nothing.
    const auto address = asio::ip::make_address(options_.host);
    acceptor_ = std::make_unique<asio::ip::tcp::acceptor>(io_);
    const asio::ip::tcp::endpoint endpoint(address, options_.port);
    acceptor_->open(endpoint.protocol());
    acceptor_->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_->bind(endpoint);
    acceptor_->listen();
    // Read back from the bound socket so that a requested port 0 reports the port the system
    // chose.
    port_ = acceptor_->local_endpoint().port();
    log("listening on " + options_.host + ":" + std::to_string(port_));
    // Needed after an earlier stop, because the loop's run had returned and it would not run again
    // without a restart.
    io_.restart();
    accept();
    running_ = true;
    thread_ = std::thread([this] { io_.run(); });
}

void HttpsServer::accept() {
    acceptor_->async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        // Aborted means stop closed the acceptor; any other error drops just that socket and
        // accepting goes on.
        if (ec == asio::error::operation_aborted || !acceptor_->is_open())
            return;
        if (!ec) {
            // Connections already gone are pruned on every accept so the list does not grow
            // without end.
            std::erase_if(connections_, [](const auto& weak) { return weak.expired(); });
            auto connection = std::make_shared<Connection>(*this, std::move(socket));
            connections_.push_back(connection);
            connection->start();
        }
        accept();
    });
}

void HttpsServer::stop() {
    if (!running_)
        return;
    running_ = false;
    std::promise<void> done;
    // The acceptor and the connection list are used only on the loop's thread, so the closing runs
    // there and this thread waits on the promise.
    asio::post(io_, [this, &done] {
        asio::error_code ignored;
        acceptor_->close(ignored);
        for (const auto& weak : connections_)
            if (auto connection = weak.lock())
                connection->close();
        connections_.clear();
        done.set_value();
    });
    done.get_future().wait();
    // With the acceptor and every connection closed the loop runs out of work and returns.
    thread_.join();
    acceptor_.reset();
}

}  // namespace devserver
