/*
 * Tests the conference screen's sign-on against a small HTTP server run on a loopback port, in a
 * thread of its own. SetUp builds a bundle in a per-process temporary folder. It links every
 * resource except Info.strings, which it copies and extends with a sign-on address for the current
 * server type and an auth code. Tests rewrite that file to change the address or drop it. open
 * presents the screen and waits in real time for the sign-on answer, and the checks read the
 * recorded paths and the page the screen opens.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/LocalizedMessage.h"
#include "core/_Server.h"
#include "entity/Json.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/render/Image.h"
#include "platform/services/SafariViewController.h"
#include "profile/VisualConferenceViewController.h"
#include "signin_lock/LockTestSupport.h"
#include "tests/app/ui/support/AppFixture.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;

// The conference service's sign-on: answers every GET with the status and body set, and records the
// request paths.
class SignOnServer {
  public:
    SignOnServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        // Binding to port 0 lets the system pick a free port, which getsockname then reads back.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The serving thread starts last, once the socket listens and the port is known.
        thread_ = std::thread([this] { serve(); });
    }
    ~SignOnServer() {
        // serve polls with a 50 ms timeout, so it sees the flag within about that long and join
        // returns. The socket is closed only after the thread has stopped using it.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    void answer(int code, std::string text) {
        // Locked because serve reads the status and body from its own thread.
        std::lock_guard lock(mutex_);
        status_ = code;
        body_ = std::move(text);
    }
    std::vector<std::string> paths() {
        std::lock_guard lock(mutex_);
        // A copy taken under the lock, so the caller can read it while requests keep coming.
        return paths_;
    }
    int port = 0;

  private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 50 ms timeout keeps the loop checking stop_ even when no request comes.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string head;
            char buffer[4096];
            // Reads only until the blank line that ends the headers, so any body is ignored; a
            // closed or failed read also ends the loop.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const auto n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                // The path is the text between the request line's first two spaces: 'GET
                // /api/login/x HTTP/1.1' gives '/api/login/x'.
                const auto first = head.find(' ');
                const auto second = head.find(' ', first + 1);
                if (first != std::string::npos && second != std::string::npos)
                    paths_.push_back(head.substr(first + 1, second - first - 1));
                // Each request gets the current status and body, with the length set and the
                // connection closed afterwards.
                reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\n" +
                        "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                        body_;
            }
            (void)::write(client, reply.data(), reply.size());
            ::close(client);
        }
    }
    int listener_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::vector<std::string> paths_;
};

// The deployment's settings point the sign-on at the test's server.
class VisualConferenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per process id, cleared first in case an earlier run left it behind.
        root = fs::temp_directory_path() / ("kavro-conference-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bundle");
        fs::create_directories(root / "documents");
        const fs::path resources = locktest::repositoryResources();
        // Every resource except Info.strings is linked, so the one file the tests change is a real
        // copy.
        for (const auto& entry : fs::directory_iterator(resources))
            if (entry.path().filename() != "Info.strings")
                fs::create_directory_symlink(entry.path(), root / "bundle" / entry.path().filename());
        std::ifstream in(resources / "Info.strings");
        std::ofstream out(root / "bundle" / "Info.strings");
        // The address key is named after the current server type. The auth code written here is
        // the one the sign-on body must carry.
        out << in.rdbuf() << "\n\"VisualConfApi." << _Server::typeName(_Server::shared().type)
            << "\" = \"http://127.0.0.1:" << server.port << "/api/login/\";\n"
            << "\"VisualConfCompanyAuthCd\" = \"123456\";\n";
        out.close();
        ui::FileManager::setDocumentsDirectory(root / "documents");
        ui::Bundle::main().setBundlePath(root / "bundle");
        // Images still load from the real resources.
        ui::Image::setBundleRoot(resources);
        CommonFunc::initCommon("com.example.kavro6");
        // The stored user id is the one the sign-on body is expected to name.
        CommonFunc::saveUserId("jiwoo.han");
        app = std::make_unique<uitest::AppFixture>();
        host = std::make_shared<ui::ViewController>();
        app->harness.show(host);
    }
    void TearDown() override {
        app.reset();
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Opens the screen and waits for the sign-on's answer.
    std::shared_ptr<VisualConferenceViewController> open() {
        auto screen = std::make_shared<VisualConferenceViewController>();
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(screen, true);
        // Waits in real time, not harness time, because the answer comes from the server thread.
        // The loop advances the harness and sleeps until the request is gone or 20 seconds pass.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (screen->signOnRequest && std::chrono::steady_clock::now() < deadline) {
            app->harness.advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more second lets the screen act on the answer.
        app->harness.advance(1);
        return screen;
    }
    std::shared_ptr<ui::SafariViewController> browser(const VisualConferenceViewController& screen) {
        return std::dynamic_pointer_cast<ui::SafariViewController>(screen.presentedViewController());
    }

    fs::path root;
    SignOnServer server;
    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(VisualConferenceTest, SignOnSendsTheBodyInTheAddressAndOpensThePageWithTheEscapedToken) {
    server.answer(200, R"({"token": "a+b/c=d&e f"})");
    auto screen = open();
    const auto paths = server.paths();
    ASSERT_EQ(paths.size(), 1u);
    const std::string prefix = "/api/login/ssoToken/";
    // rfind at position 0 checks that the path starts with the prefix.
    ASSERT_EQ(paths[0].rfind(prefix, 0), 0u) << paths[0];
    // The Base64 text stands unescaped in the address.
    const auto body = ui::Base64::decode(paths[0].substr(prefix.size()));
    ASSERT_TRUE(body);
    const auto json = entity::Json::parse(*body);
    EXPECT_EQ(json,
              (entity::Json{{"userId", "jiwoo.han"}, {"companyId", "vc"}, {"companyAuthCd", "123456"}}));
    auto page = browser(*screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url().absoluteString(),
              "http://127.0.0.1:" + std::to_string(server.port) + "/api/login/sso?t=a%2Bb%2Fc%3Dd%26e%20f");
    EXPECT_EQ(screen->titleBar->titleTextView->text(), "화상회의");
}

TEST_F(VisualConferenceTest, OnlyAStringTokenOpensThePageWhateverTheStatus) {
    struct Case {
        int status;
        const char* body;
        bool opens;
    };
    // A string token opens the page even with status 500. A number, a missing key, an array, or
    // text that is not JSON opens nothing, and no case raises an alert.
    for (const Case& c : {Case{500, R"({"token": "t1"})", true}, Case{200, R"({"token": 42})", false},
                          Case{200, R"({})", false}, Case{200, R"({"other": "x"})", false},
                          Case{200, "not json", false}, Case{200, R"(["token"])", false}}) {
        server.answer(c.status, c.body);
        auto screen = open();
        EXPECT_EQ(browser(*screen) != nullptr, c.opens) << c.body;
        EXPECT_TRUE(app->harness.alertTexts().empty()) << c.body;
        // Closed before the next case opens a new screen.
        host->dismiss(false);
        app->harness.advance(1);
    }
}

TEST_F(VisualConferenceTest, NoConnectionShowsTheAlertAndTheScreenStays) {
    // A port nobody listens on.
    const int port = server.port;
    std::ifstream in(root / "bundle" / "Info.strings");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string from = "127.0.0.1:" + std::to_string(port);
    // Swaps the first occurrence of the server's host and port, which is the address SetUp wrote.
    text.replace(text.find(from), from.size(), "127.0.0.1:1");
    std::ofstream(root / "bundle" / "Info.strings") << text;
    // Set again after the rewrite, as SetUp did for the first version of the file.
    ui::Bundle::main().setBundlePath(root / "bundle");
    auto screen = open();
    const auto alert = app->harness.alertTexts();
    ASSERT_FALSE(alert.empty());
    EXPECT_NE(std::find(alert.begin(), alert.end(), "서버 연결 실패"), alert.end());
    EXPECT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(host->presentedViewController(), screen);
    // Its back button closes it.
    ASSERT_TRUE(app->harness.tap(screen->titleBar->backButton));
    app->harness.advance(1);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(VisualConferenceTest, WithoutASignOnAddressADialogSaysSoInTheLanguageAndOkCloses) {
    // Only the auth code remains, so the file names no sign-on address.
    std::ofstream(root / "bundle" / "Info.strings", std::ios::trunc)
        << "\"VisualConfCompanyAuthCd\" = \"123456\";\n";
    ui::Bundle::main().setBundlePath(root / "bundle");
    // The alert text and its OK button are looked up through localizedMessage in each locale, so
    // the dialog must follow the current language.
    for (const char* locale : {"ko_KR", "en_US", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ui::Locale::setCurrent(locale);
        auto screen = open();
        app->harness.finishTransitions();
        app->harness.advance(0.1);
        const auto alert = app->harness.alertTexts();
        const auto text = localizedMessage("ALERT_VISUALCONFERENCE_NOT_SET");
        EXPECT_NE(std::find(alert.begin(), alert.end(), text), alert.end());
        // Without an address, no request reaches the server.
        EXPECT_TRUE(server.paths().empty());
        EXPECT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
        app->harness.finishTransitions();
        app->harness.advance(1);
        EXPECT_FALSE(host->presentedViewController());
    }
    // Reset after the loop; EXPECT failures do not stop the test before this line.
    ui::Locale::setCurrent(std::nullopt);
}

}  // namespace
}  // namespace profiletest
