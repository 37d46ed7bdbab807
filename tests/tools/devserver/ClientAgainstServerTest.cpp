// The real client stack (CommHandler, LoginManager, EntityHandler and the models) against the
// development server over TLS on the loopback address.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "TestClient.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "tools/devserver/DevServer.h"

namespace fs = std::filesystem;
using entity::Json;

namespace {

constexpr std::uint32_t kChatRoomList = 0x09000001;
constexpr std::uint32_t kSendChat = 0x09000006;
constexpr std::uint32_t kNotiChat = 0x09000024;
const char* const kPassword = "kavro1234!";

bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ui::RunLoop::main().runOnce(0.02);
    }
    return true;
}

class Screen : public LoginScreenDelegate {
  public:
    void onLoginSuccess() override { outcome = "success"; }
    void onCheckLoginSuccess() override { outcome = "checkSuccess"; }
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>&) override {
        outcome = "position";
    }
    void onLoginFailed(const std::optional<std::string>&, const std::optional<std::string>& code) override {
        outcome = "failed " + code.value_or("");
    }
    void onLoginFailedFromChangedPwd() override { outcome = "changedPwd"; }
    void onLoginFailedWithErrorCode(std::int32_t code) override { outcome = "error " + std::to_string(code); }
    void onLoginMaintenanceWithMsg(const std::optional<std::string>&,
                                   const std::optional<std::string>&) override {
        outcome = "maintenance";
    }
    std::string outcome;
};

struct Received {
    std::int32_t status;
    std::optional<std::string> code;
    std::optional<std::string> data;
    // The key the request or listener was registered under, so a test can tell which one an answer
    // belongs to.
    RequestKey key;
    bool isCached = false;
};

// Appends every response rather than keeping the last, so a test can check that exactly one
// arrived.
class Receiver : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& code,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>&, const RequestKey& key) override {
        received.push_back({status, code, data, key, isCached});
    }
    std::vector<Received> received;
};

class ClientAgainstServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Real clock, so run-loop time follows wall time and runUntil's deadlines are real. Port 0
        // lets the server pick a free port, read back through port(). A fresh random folder holds
        // the documents, the server state and the trust anchor, so runs share nothing. The client
        // is given the server's anchor file before any TLS connection.
        ui::RunLoop::main().useRealClock();
        folder_ = fs::temp_directory_path() / ("kavro-e2e-" + std::to_string(std::random_device{}()));
        ui::FileManager::setDocumentsDirectory(folder_ / "documents");
        devserver::DevServer::Options options;
        options.port = 0;
        options.stateDir = folder_ / "server";
        options.trustAnchor = folder_ / "trust-anchor.pem";
        options.log = false;
        server_ = std::make_unique<devserver::DevServer>(options);
        server_->start();

        CommHandler::initTcp("127.0.0.1", std::to_string(server_->port()), "1");
        CommHandler::setTrustAnchorFile(server_->trustAnchorPath().string());
        loginManager_ = std::make_shared<LoginManager>();
        loginManager_->setScrDelegate(screen_);
        CommHandler::setLoginManager(loginManager_);
    }
    void TearDown() override {
        // Disconnects and waits up to two seconds for the client to see the close before the
        // server is destroyed, then deletes the folder.
        CommHandler::disconnectTcp();
        runUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        server_.reset();
        fs::remove_all(folder_);
    }

    void signIn(const std::string& userId, const std::string& password) {
        loginManager_->setInputUserId(userId);
        loginManager_->setInputUserPw(password);
        // Command codes are registered before the connection starts, so the login answer finds its
        // handler. An ASSERT inside this helper only returns from signIn, so tests check outcome
        // again themselves.
        loginManager_->registerCommandCodes();
        CommHandler::startTcp();
        CommHandler::login();
        ASSERT_TRUE(runUntil([&] { return !screen_->outcome.empty(); }));
    }

    fs::path folder_;
    std::unique_ptr<devserver::DevServer> server_;
    std::shared_ptr<LoginManager> loginManager_;
    std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
};

TEST_F(ClientAgainstServerTest, AWrongPasswordIsRefusedAndTheRightOneSignsIn) {
    signIn("jiwoo.han", "not the password");
    EXPECT_EQ(screen_->outcome, "failed sve1");
    EXPECT_FALSE(loginManager_->isLogined());

    screen_->outcome.clear();
    signIn("jiwoo.han", kPassword);
    EXPECT_EQ(screen_->outcome, "success");
    EXPECT_EQ(loginManager_->getUserId(), "jiwoo.han");
}

TEST_F(ClientAgainstServerTest, TheRoomListIsAnsweredOnceAndDecodesIntoItsModel) {
    signIn("jiwoo.han", kPassword);
    ASSERT_EQ(screen_->outcome, "success");

    RP_ChatRoomList_S request;
    request.setRequestCount(20);
    auto body = EntityHandler::forClass<RP_ChatRoomList_S>().convertToJson(request);
    auto receiver = std::make_shared<Receiver>();
    ASSERT_TRUE(CommHandler::requestTcp(receiver, kChatRoomList, 0, body, std::nullopt,
                                        RequestKey("roomList"), false));
    ASSERT_TRUE(runUntil([&] { return !receiver->received.empty(); }));
    // Gives a duplicate answer 0.2 s to arrive before the count is checked.
    runUntil([] { return false; }, 0.2);  // nothing further arrives

    ASSERT_EQ(receiver->received.size(), 1u);
    const Received& answer = receiver->received[0];
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.code, "svok");
    EXPECT_EQ(answer.key, RequestKey("roomList"));
    auto list = EntityHandler::forClass<RP_ChatRoomList_R>().convert<RP_ChatRoomList_R>(answer.data);
    ASSERT_TRUE(list && list->roomList());
    EXPECT_FALSE(list->roomList()->empty());
}

TEST_F(ClientAgainstServerTest, AChatOfAnotherMemberArrivesAsAPushUnderTheListenersKey) {
    signIn("jiwoo.han", kPassword);
    ASSERT_EQ(screen_->outcome, "success");
    auto listener = std::make_shared<Receiver>();
    // Registered before the other member sends, so the push cannot come before the listener
    // exists.
    ASSERT_TRUE(CommHandler::registerTcpListener(listener, kNotiChat, 0, RequestKey("notiChat")));

    TestClient other(server_->port(), server_->trustAnchorPath());
    ASSERT_EQ(other.login("soyeon.kwon", kPassword).resultCode, "svok");
    const Json chat = {
        {"roomId", "R000004"}, {"chatId", "E2E1"}, {"chatType", 1}, {"chatContent", "회의실 B로 와주세요"}};
    ASSERT_EQ(other.call(kSendChat, chat).resultCode, "svok");

    ASSERT_TRUE(runUntil([&] { return !listener->received.empty(); }));
    const Received& push = listener->received[0];
    EXPECT_EQ(push.key, RequestKey("notiChat"));
    auto message = EntityHandler::forClass<RP_ChatMessageItem_R>().convert<RP_ChatMessageItem_R>(push.data);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->roomId(), "R000004");
    EXPECT_EQ(message->chatterId(), "soyeon.kwon");
    EXPECT_EQ(message->chatContent(), "회의실 B로 와주세요");
}

TEST_F(ClientAgainstServerTest, AnUploadedFileDownloadsIntoItsFolderAndThenComesFromTheCache) {
    signIn("jiwoo.han", kPassword);
    ASSERT_EQ(screen_->outcome, "success");
    // Pseudo-random bytes from a fixed seed: the same content on every run, and not a uniform
    // pattern that could hide an offset error.
    std::string picture(300 * 1024, '\0');  // two chunks each way
    std::mt19937 random(17);
    for (auto& c : picture)
        c = static_cast<char>(random());

    auto uploaded = std::make_shared<Receiver>();
    FileUpLoadManager uploader;
    uploader.uploadImage(uploaded, picture, "photo.jpg", FileUpLoadManager::destChat, std::nullopt, "f-1",
                         RequestKey("fileUpload"));
    ASSERT_TRUE(runUntil([&] { return !uploaded->received.empty(); }));
    ASSERT_EQ(uploaded->received[0].status, 0);
    ASSERT_EQ(uploaded->received[0].code, "svok") << uploaded->received[0].data.value_or("");
    // The server's unique file name from the upload answer is what the download asks for and what
    // the cached file is called.
    const std::string name = Json::parse(*uploaded->received[0].data)["uniqueFileName"].get<std::string>();

    FileDownLoadManager downloader;
    auto first = std::make_shared<Receiver>();
    downloader.requestImage(first, name, static_cast<std::int64_t>(picture.size()), std::nullopt,
                            FileDownLoadManager::destChat, std::nullopt, "f-1", RequestKey("requestImage"));
    ASSERT_TRUE(runUntil([&] { return !first->received.empty(); }));
    EXPECT_EQ(first->received[0].status, 0);
    EXPECT_EQ(first->received[0].code, "svok");
    EXPECT_FALSE(first->received[0].isCached);
    EXPECT_TRUE(first->received[0].data == picture);
    // The download is also written under documents/CHATFILE under the server's name; this file is
    // what the second request is served from.
    EXPECT_EQ(ui::FileManager::read(folder_ / "documents" / "CHATFILE" / name), picture);

    // The server is gone: the second answer can only come from the cache.
    server_->stop();
    auto second = std::make_shared<Receiver>();
    downloader.requestImage(second, name, static_cast<std::int64_t>(picture.size()), std::nullopt,
                            FileDownLoadManager::destChat, std::nullopt, "f-1", RequestKey("again"));
    ASSERT_TRUE(runUntil([&] { return !second->received.empty(); }));
    EXPECT_EQ(second->received[0].status, 0);
    // isCached is true and the key is the new request's, not the first one's, although the bytes
    // come from the stored file.
    EXPECT_TRUE(second->received[0].isCached);
    EXPECT_TRUE(second->received[0].data == picture);
    EXPECT_EQ(second->received[0].key, RequestKey("again"));
}

}  // namespace
