/*
 * Drives the development server's HTTPS side end to end over real TLS from a blocking asio client.
 * The fixture starts the server with its HTTPS port enabled, and each request() opens a fresh
 * connection, verifies the certificate against the server's trust anchor for the name localhost,
 * sends one bare HTTP/1.1 request and reads until the stream reports an error. The tests cover
 * serving seeded photos and written images, a table of refused targets, the answer-mode switch
 * that fails or delays replies, and destroying the server while an answer is held back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "tests/tools/devserver/ServerFixture.h"
#include "tools/devserver/HttpsServer.h"

namespace {

// One parsed reply: status stays 0 unless the reply begins with an HTTP/1.1 status line, head is
// everything before the first blank line, body everything after it.
struct Answer {
    int status = 0;
    std::string head;
    std::string body;
};

class HttpsServerTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Port 0 lets the system pick a free port; request() later connects to whatever port()
        // reports.
        startServer([](devserver::DevServer::Options& options) { options.httpsPort = 0; });
        // An ASSERT in SetUp ends each test here when no HTTPS server exists, so the tests can
        // dereference https() freely.
        ASSERT_TRUE(server_->https());
    }

    // One request over TLS, the server's certificate checked against the client's trust anchor.
    Answer request(const std::string& method, const std::string& target) {
        asio::io_context io;
        asio::ssl::context tls(asio::ssl::context::tls_client);
        tls.load_verify_file(server_->trustAnchorPath().string());
        tls.set_verify_mode(asio::ssl::verify_peer);
        tls.set_verify_callback(asio::ssl::host_name_verification("localhost"));
        asio::ssl::stream<asio::ip::tcp::socket> stream(io, tls);
        stream.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), server_->https()->port()});
        stream.handshake(asio::ssl::stream_base::client);
        const std::string text = method + " " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
        asio::write(stream, asio::buffer(text));
        std::string all;
        asio::error_code ec;
        std::array<char, 4096> chunk{};
        // The request asks for no length or close, so reading goes on until read_some reports an
        // error such as end of stream; bytes read in that last call are still kept.
        for (;;) {
            const auto n = stream.read_some(asio::buffer(chunk), ec);
            all.append(chunk.data(), n);
            if (ec)
                break;
        }
        Answer answer;
        // With no blank line, end is npos: head takes the whole reply and body stays empty.
        const auto end = all.find("\r\n\r\n");
        answer.head = all.substr(0, end);
        answer.body = end == std::string::npos ? "" : all.substr(end + 4);
        // Characters 9 to 11 follow the nine-character prefix, e.g. "HTTP/1.1 404 Not Found" gives
        // 404.
        if (all.rfind("HTTP/1.1 ", 0) == 0)
            answer.status = std::stoi(all.substr(9, 3));
        return answer;
    }
    std::filesystem::path state() const { return root_ / "state"; }
};

TEST_F(HttpsServerTest, ServesMemberPhotosAndImagesWithTheMessengerCertificate) {
    // Every seeded person has a placeholder photo in the file transfer's folder.
    const auto photo = state() / "files" / "4" / "minsu.kim.jpg";
    ASSERT_TRUE(std::filesystem::exists(photo));
    auto answer = request("GET", "/photo/minsu.kim.jpg");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body.size(), std::filesystem::file_size(photo));
    EXPECT_EQ(answer.body.substr(1, 3), "PNG");

    { std::ofstream(state() / "images" / "preview.png", std::ios::binary) << "\x89PNG-bytes"; }
    // The query string is not taken as part of the name: preview.png is still found.
    answer = request("GET", "/image/preview.png?size=1");
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.head.find("Content-Type: image/png"), std::string::npos);
    EXPECT_EQ(answer.body, "\x89PNG-bytes");

    answer = request("HEAD", "/image/preview.png");
    EXPECT_EQ(answer.status, 200);
    // The written content is ten bytes, one escaped byte plus the nine of PNG-bytes; HEAD reports
    // that length yet sends no body.
    EXPECT_NE(answer.head.find("Content-Length: 10"), std::string::npos);
    EXPECT_TRUE(answer.body.empty());
}

struct RefusedCase {
    std::string method;
    std::string target;
    int status;
};

// Names the case in test listings (and so in ctest's names) by its request.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.method << ' ' << c.target;
}

class HttpsRefusalTest : public HttpsServerTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(HttpsRefusalTest, OnlyPlainNamesInTheTwoFoldersAreServed) {
    // A real file just above the served folders gives the traversal targets something to reach, so
    // a 404 shows they were stopped.
    std::ofstream(state() / "secret.txt") << "no";
    EXPECT_EQ(request(GetParam().method, GetParam().target).status, GetParam().status);
}

// An unknown name, an encoded and a plain parent step, a malformed percent escape, the bare root,
// a POST, and an empty target, which leaves two spaces in a row in the request line.
INSTANTIATE_TEST_SUITE_P(Requests, HttpsRefusalTest,
                         testing::Values(RefusedCase{"GET", "/photo/nobody.jpg", 404},
                                         RefusedCase{"GET", "/photo/..%2Fsecret.txt", 404},
                                         RefusedCase{"GET", "/image/../secret.txt", 404},
                                         RefusedCase{"GET", "/photo/%zz", 404}, RefusedCase{"GET", "/", 404},
                                         RefusedCase{"POST", "/photo/minsu.kim.jpg", 405},
                                         RefusedCase{"GET", "", 400}));

TEST_F(HttpsServerTest, TheTestSwitchMakesAnswersFailOrComeLate) {
    // In fail mode even an existing photo gets 503 with an empty body.
    server_->https()->setAnswerMode(devserver::HttpsServer::AnswerMode::fail);
    auto answer = request("GET", "/photo/minsu.kim.jpg");
    EXPECT_EQ(answer.status, 503);
    EXPECT_TRUE(answer.body.empty());

    // The delay is in seconds: 0.3 must hold the answer back for at least 300 ms.
    server_->https()->setAnswerMode(devserver::HttpsServer::AnswerMode::slow, 0.3);
    const auto start = std::chrono::steady_clock::now();
    answer = request("GET", "/photo/minsu.kim.jpg");
    EXPECT_EQ(answer.status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    server_->https()->setAnswerMode(devserver::HttpsServer::AnswerMode::normal);
    EXPECT_EQ(request("GET", "/photo/minsu.kim.jpg").status, 200);
}

TEST_F(HttpsServerTest, StoppingWhileAnAnswerIsHeldBackEndsAtOnce) {
    // A 600-second delay lasts far beyond the test, so the reset below must not wait for it.
    server_->https()->setAnswerMode(devserver::HttpsServer::AnswerMode::slow, 600);
    asio::io_context io;
    // A plain TCP connection without a TLS handshake is enough to keep a connection open on the
    // server.
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), server_->https()->port()});
    server_.reset();  // must not wait for the held answer or the open connection
    std::array<char, 16> buffer{};
    asio::error_code ec;
    // With nothing ever sent, read_some returns only because the server closed the socket.
    socket.read_some(asio::buffer(buffer), ec);
    EXPECT_TRUE(ec);  // the server closed it
}

}  // namespace
