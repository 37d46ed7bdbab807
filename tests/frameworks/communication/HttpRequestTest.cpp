/*
 * Tests HttpRequest against a small HTTP server on loopback whose accept and connection threads
 * run beside the test, while answers reach a recording Receiver only when the test turns the main
 * run loop. The fixture builds every request as a GET with request type 1 and the URI as cache
 * key, and waitForAnswer turns the loop until an answer arrives or 20 seconds pass. The cases
 * cover one answer per status, headers and cookies, the bytes actually sent, requests refused
 * before any connection, relative URIs and cancellation. The server keeps each request it read, so
 * a test can check what went over the wire, or that nothing did.
 */
#include "frameworks/communication/HttpRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1: "/ok" answers 200, "/missing" 404, "/slow" never answers
// (it waits until the client goes away). Every request it read is kept for the test to check.
class LoopbackServer {
  public:
    // sockaddr_in is zeroed, so the port is 0 and the kernel picks a free one, which getsockname
    // reads back. If bind, listen or getsockname fails, port_ stays 0 and no acceptor thread
    // starts, so every URL names port 0.
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // The acceptor starts only after port_ is set, so url() never races with the thread.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // stop_ is set first so that each readable() loop ends within one 20 ms poll. The acceptor is
    // joined before the workers because it is the only thread that appends to workers_.
    ~LoopbackServer() {
        stop_ = true;
        if (acceptor_.joinable())
            acceptor_.join();
        for (auto& worker : workers_)
            worker.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int slowClientsGone() const { return slowClientsGone_; }

  private:
    // Polls in 20 ms slices so a stop is noticed. It returns true when the descriptor is ready,
    // including a hang-up, after which recv returns 0. It returns false on a poll error or once
    // stop_ is set.
    bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_) {
            int ready = ::poll(&p, 1, 20);
            if (ready != 0)
                return ready > 0;
        }
        return false;
    }

    // A failed accept4 is skipped and the loop goes on. Only this thread touches workers_ until
    // the destructor has joined it.
    void acceptLoop() {
        while (readable(listener_)) {
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                workers_.emplace_back([this, client] { serve(client); });
        }
    }

    // Reads up to the blank line that ends the headers, then tops up the body to its
    // Content-Length. For example, with the blank line at index 40 and "Content-Length: 7",
    // reading continues until the request holds 40 + 4 + 7 = 51 bytes.
    void serve(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && readable(client)) {
            ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        auto end = request.find("\r\n\r\n");
        // The search is case-sensitive and looks at the whole request. With no length header or no
        // complete header block, no body is awaited.
        if (auto at = request.find("Content-Length: "); at != std::string::npos && end != std::string::npos) {
            // 16 is the length of "Content-Length: "; stoul stops at the '\r' that follows the
            // digits.
            std::size_t wanted = std::stoul(request.substr(at + 16));
            while (request.size() < end + 4 + wanted && readable(client)) {
                ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
        }
        {
            std::lock_guard lock(mutex_);
            // The request is stored before any reply is sent, so a test can see a "/slow" request
            // while its connection is still held open.
            requests_.push_back(request);
        }
        std::string reply;
        // The spaces on both sides match the path in the request line exactly, so a path such as
        // "/okay" does not count as "/ok".
        if (request.find(" /ok ") != std::string::npos) {
            // The repeated X-Kind and Set-Cookie headers let a test check how the client merges
            // repeated headers and collects cookies.
            reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Kind: first\r\nX-Kind: second\r\n"
                "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nConnection: close\r\n\r\nhello";
        } else if (request.find(" /missing ") != std::string::npos) {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope";
        } else {
            // "/slow": hold the connection until the client closes it or the test ends.
            while (readable(client) && ::recv(client, buffer, sizeof(buffer), 0) > 0) {
            }
            // Only a client that leaves while the server is still running counts. A connection
            // ended at teardown does not.
            if (!stop_)
                ++slowClientsGone_;
        }
        // MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE in the test
        // process.
        if (!reply.empty())
            (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    // Atomic because a worker thread writes it while the test thread reads it.
    std::atomic<int> slowClientsGone_{0};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    // Guards requests_, which worker threads append to while the test thread copies it.
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// One delegate call, copied field by field; the -1 defaults show that a field was never filled.
struct Answer {
    std::int32_t status = -1;
    std::int32_t statusCode = -1;
    std::int32_t requestType = -1;
    std::optional<std::string> data;
    std::optional<std::map<std::string, std::string>> headers;
    std::optional<std::vector<std::string>> cookies;
    std::optional<std::string> cacheKey;
    ui::Value requestKey;
};

// Records every answer in order; the unnamed bool parameter is ignored.
class Receiver : public HttpReceiverDelegate {
  public:
    void responseHttpData(std::int32_t status, std::int32_t statusCode, std::int32_t requestType,
                          const std::optional<std::string>& data, bool,
                          const std::optional<std::map<std::string, std::string>>& headers,
                          const std::optional<std::vector<std::string>>& cookies,
                          const std::optional<std::string>& cacheKey, const ui::Value& requestKey) override {
        answers.push_back({status, statusCode, requestType, data, headers, cookies, cacheKey, requestKey});
    }
    std::vector<Answer> answers;
};

class HttpRequestTest : public ::testing::Test {
  protected:
    // The real clock makes a 0.3 s timeout take 0.3 s of wall time.
    void SetUp() override { ui::RunLoop::main().useRealClock(); }

    // Request type 1 and a cache key equal to the URI are what the tests expect to get back in
    // each answer.
    std::shared_ptr<HttpRequest> makeRequest(const std::string& uri,
                                             const std::shared_ptr<Receiver>& receiver) {
        auto request = std::make_shared<HttpRequest>();
        request->setReceiver(receiver);
        request->setUri(uri);
        request->setMethod("GET");
        request->setRequestType(1);
        request->setCacheKey(uri);
        return request;
    }

    // Runs the main queue until the receiver has an answer (bounded so a broken build cannot hang).
    static void waitForAnswer(const Receiver& receiver) {
        // The 20-second bound makes a missing answer fail the assertions that follow instead of
        // hanging the run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (receiver.answers.empty() && std::chrono::steady_clock::now() < deadline)
            ui::RunLoop::main().runOnce(0.05);
    }

    LoopbackServer server;
};

// For each case, start succeeds once and a second start returns false. No answer may arrive
// synchronously from start, and after the first answer, extra loop turns confirm that no second
// answer follows.
TEST_F(HttpRequestTest, AnswersEachStatusOnceOnTheMainQueue) {
    struct Case {
        const char* path;
        double timeout;
        std::int32_t status;
        std::int32_t statusCode;
        std::optional<std::string> data;
    };
    const Case cases[] = {
        {"/ok", 10, HttpRequest::statusSuccess, 200, "hello"},
        {"/missing", 10, HttpRequest::statusSuccess, 404, "nope"},
        {"/slow", 0.3, HttpRequest::statusTimeout, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto receiver = std::make_shared<Receiver>();
        auto request = makeRequest(server.url(c.path), receiver);
        request->setRequestKey(std::int64_t{7});
        request->setTimeout(c.timeout);
        ASSERT_TRUE(request->start());
        EXPECT_FALSE(request->start());
        EXPECT_TRUE(receiver->answers.empty());  // never from inside start
        waitForAnswer(*receiver);
        // Five more turns of 10 ms each give a duplicate answer the chance to show up before the
        // count is checked.
        for (int i = 0; i < 5; ++i)
            ui::RunLoop::main().runOnce(0.01);
        ASSERT_EQ(receiver->answers.size(), 1u);
        const Answer& a = receiver->answers[0];
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.statusCode, c.statusCode);
        EXPECT_EQ(a.data, c.data);
        EXPECT_EQ(a.requestType, 1);
        EXPECT_EQ(a.cacheKey, server.url(c.path));
        EXPECT_EQ(a.requestKey.asInt64(), 7);
        EXPECT_FALSE(request->isRunning());
    }
}

// Sends a POST with a JSON body. The server's two X-Kind lines come back joined as "first,
// second", and its two Set-Cookie lines come back as a two-item cookie list.
TEST_F(HttpRequestTest, HeadersCookiesAndTheRequestAsSent) {
    auto receiver = std::make_shared<Receiver>();
    auto request = makeRequest(server.url("/ok"), receiver);
    request->setMethod("POST");
    request->setRequestData(std::string("{\"a\":1}"));
    request->setHeaders({{"Content-Type", "application/json"}});
    request->start();
    waitForAnswer(*receiver);
    ASSERT_EQ(receiver->answers.size(), 1u);
    const Answer& a = receiver->answers[0];
    ASSERT_TRUE(a.headers);
    EXPECT_EQ(a.headers->at("X-Kind"), "first, second");
    EXPECT_EQ(a.cookies, (std::vector<std::string>{"a=1", "b=2"}));

    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    // rfind with position 0 equals 0 only when the request starts with this request line.
    EXPECT_EQ(sent[0].rfind("POST /ok HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(sent[0].find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(sent[0].find("\r\n\r\n{\"a\":1}"), std::string::npos);
}

// Each case must end with statusFailed and no data. The final check that the server recorded no
// request shows that none of these cases ever opened a connection.
TEST_F(HttpRequestTest, RequestsThatCannotBeMadeFailWithoutTouchingTheNetwork) {
    struct Case {
        const char* name;
        std::string uri;
        std::string method;
        std::map<std::string, std::string> headers;
    };
    const Case cases[] = {
        {"file scheme", "file:///etc/passwd", "GET", {}},
        {"ftp scheme", "ftp://127.0.0.1/x", "GET", {}},
        {"no scheme, no server", "/ok", "GET", {}},
        {"method with a line break", server.url("/ok"), "GET /x HTTP/1.1\r\nHost: a\r\n\r\nGET", {}},
        {"header value with a line break", server.url("/ok"), "GET", {{"X-A", "1\r\nX-Injected: 2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto receiver = std::make_shared<Receiver>();
        auto request = makeRequest(c.uri, receiver);
        request->setMethod(c.method);
        request->setHeaders(c.headers);
        request->start();
        waitForAnswer(*receiver);
        ASSERT_EQ(receiver->answers.size(), 1u);
        EXPECT_EQ(receiver->answers[0].status, HttpRequest::statusFailed);
        EXPECT_EQ(receiver->answers[0].data, std::nullopt);
    }
    EXPECT_TRUE(server.requests().empty());
}

// "ok" resolved against the base ".../" becomes "/ok", which the server answers with 200.
TEST_F(HttpRequestTest, ARelativeUriIsResolvedAgainstTheServer) {
    auto receiver = std::make_shared<Receiver>();
    auto request = makeRequest("ok", receiver);
    request->setBaseUrl(server.url("/"));
    request->start();
    waitForAnswer(*receiver);
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0].statusCode, 200);
}

// While the transfer runs, the request holds one reference to the receiver. Cancel must drop that
// reference, end the transfer and suppress any answer.
TEST_F(HttpRequestTest, ACancelledRequestIsNeverAnsweredAndLetsItsReceiverGo) {
    auto cancelledReceiver = std::make_shared<Receiver>();
    auto request = makeRequest(server.url("/slow"), cancelledReceiver);
    request->start();
    // Two references: the test's own and the one held by the running transfer.
    EXPECT_EQ(cancelledReceiver.use_count(), 2);  // held by the running transfer
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the server has read the request, so the cancel reaches a transfer that is
    // already on the wire.
    while (server.requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.requests().size(), 1u);  // the transfer is under way
    request->cancel();
    EXPECT_EQ(cancelledReceiver.use_count(), 1);
    EXPECT_FALSE(request->isRunning());

    // The transfer stops: the server sees the client go. A later request's answer comes after it.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The main loop is turned here too, in case stopping the transfer needs work on the main
    // queue.
    while (server.slowClientsGone() == 0 && std::chrono::steady_clock::now() < deadline)
        ui::RunLoop::main().runOnce(0.05);
    EXPECT_EQ(server.slowClientsGone(), 1);
    auto later = std::make_shared<Receiver>();
    // The request object is discarded at once, yet the transfer still runs to an answer. That
    // answer also follows the cancelled one, which still must never arrive.
    makeRequest(server.url("/ok"), later)->start();  // dropped at once: still answered
    waitForAnswer(*later);
    EXPECT_EQ(later->answers.size(), 1u);
    EXPECT_TRUE(cancelledReceiver->answers.empty());
}

}  // namespace
