// The older room against the development server, run beside the tests as its own program (with its
// test controls on) and a seed of its own: the company's seed plus a room of 60 messages that the
// signed-in user read up to 30.

#include <gtest/gtest.h>

#include <fstream>

#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/Json.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using entity::Json;

constexpr const char* kRoom = "R000077";
constexpr int kMessages = 60;
constexpr int kRead = 30;
constexpr std::uint32_t kNextSendChat = 0x0F00F002;

class ControlProbe : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t, std::int32_t, const std::optional<std::string>& responseCode,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        code = responseCode.value_or("none");
    }
    std::string code;
};

// Keeps the keys and bodies that go out, and lets everything through to the server.
class PassThroughChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        if (auto text = key.asString())
            sent.emplace_back(*text, data ? Json::parse(*data) : Json());
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    std::vector<std::pair<std::string, Json>> sent;
};

class OlderRoomServerTest : public locktest::LockTest {
  protected:
    static void SetUpTestSuite() {
        Json seed = Json::parse(std::ifstream(locktest::repositoryResources().parent_path() / "tools" /
                                              "devserver" / "seed" / "company.json"));
        Json messages = Json::array();
        for (int s = 1; s <= kMessages; ++s) {
            char time[32];
            std::snprintf(time, sizeof time, "2026-11-02 %02d:%02d:00", 8 + s / 60, s % 60);
            messages.push_back({{"chatterId", s % 2 ? "minsu.kim" : "jiwoo.han"},
                                {"time", time},
                                {"content", "메시지 " + std::to_string(s)}});
        }
        seed["chatRooms"].push_back(
            {{"roomId", kRoom},
             {"name", "옛 화면"},
             {"created", "2026-11-01 09:00:00"},
             {"members",
              {{{"userId", "minsu.kim"}, {"read", kMessages}}, {{"userId", "jiwoo.han"}, {"read", kRead}}}},
             {"messages", messages}});
        startServer({.name = "older-room-test",
                     .seed = seed.dump(),
                     .environment = {{"KAVRO_DEVSERVER_TEST_CONTROLS", "1"}}});
    }
    void SetUp() override {
        LockTest::SetUp();
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'796'083'200.0));
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
        root = std::make_shared<ui::ViewController>();
        app->harness.show(root);
        channel = std::make_shared<PassThroughChannel>();
        TcpChannel::setCurrent(channel);
    }
    void TearDown() override {
        if (vc)
            vc->dismiss(false);
        app->harness.settle();
        vc.reset();
        root.reset();
        TcpChannel::setCurrent(nullptr);
        LockTest::TearDown();
        ui::RunLoop::main().useRealClock();
    }

    void open(int last, int read) {
        vc = std::make_shared<ChatRoomViewController>();
        vc->roomId = kRoom;
        vc->roomName = "옛 화면";
        vc->lastChatSequence = last;
        vc->readSequence = read;
        root->present(vc, false);
        app->harness.finishTransitions();
        ASSERT_TRUE(pumpUntil([&] { return vc->roomInfo && vc->messageCount() > 0 && vc->chatterInfoList; }));
        waitForOverlayGone();
    }
    std::vector<int> sequences() const {
        std::vector<int> out;
        for (long i = 0; i < vc->messageCount(); ++i)
            out.push_back(vc->messageAt(static_cast<std::size_t>(i))->chatSequence());
        return out;
    }
    bool pagedIn() {
        return pumpUntil([&] { return !vc->overScrollTableView->isLockListView; });
    }
    // How the server answers this user's next send.
    void nextSend(const Json& control) {
        auto probe = std::make_shared<ControlProbe>();
        ASSERT_TRUE(CommHandler::requestTcp(probe, kNextSendChat, 0, control.dump(), std::nullopt,
                                            RequestKey("nextSendChat"), false));
        ASSERT_TRUE(pumpUntil([&] { return !probe->code.empty(); }, 10));
        ASSERT_EQ(probe->code, "svok");
    }
    void send(const std::string& text) {
        app->harness.tap(vc->inputBar->inputEditText);
        app->harness.type(text);
        app->harness.tap(vc->inputBar->sendButton);
        app->harness.advance(0.8);
    }
    std::shared_ptr<RP_ChatMessageItem_R> last() const {
        return vc->messageAt(static_cast<std::size_t>(vc->messageCount() - 1));
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ChatRoomViewController> vc;
    std::shared_ptr<PassThroughChannel> channel;
};

TEST_F(OlderRoomServerTest, OpensOnTheReadMessageAndPagesBothWays) {
    open(kMessages, kRead);
    ASSERT_EQ(channel->sent.front().first, "chatList");
    EXPECT_EQ(channel->sent.front().second["chatSequence"], kRead + 19);
    ASSERT_TRUE(pagedIn());
    // The read message, the line, then the unread ones.
    EXPECT_EQ(sequences()[0], kRead);
    EXPECT_EQ(sequences()[1], 0);
    EXPECT_EQ(sequences()[2], kRead + 1);
    // Every other member left out of the counts: minsu.kim read everything.
    EXPECT_EQ(vc->messageAt(2)->unreadCount(), 0);

    // Reaching the end pages in the newer messages until there are none.
    for (int i = 0; i < 3 && vc->moreDataPossible != false; ++i) {
        vc->overScroll(1);
        ASSERT_TRUE(pagedIn());
    }
    EXPECT_EQ(vc->moreDataPossible, false);
    EXPECT_EQ(sequences().back(), kMessages);
    vc->overScroll(0);
    ASSERT_TRUE(pagedIn());
    EXPECT_EQ(sequences().front(), kRead - 20);
    EXPECT_EQ(vc->messageCount(), kMessages - (kRead - 20) + 1 + 1);
}

TEST_F(OlderRoomServerTest, SentTextIsPendingUntilItsCopyComesAndGapsAreFilled) {
    // Opened as if the last five messages had not been seen.
    open(kMessages - 5, kMessages - 5);
    send("  안녕하세요  ");
    ASSERT_TRUE(pumpUntil([&] { return last()->chatSequence() != ChatRoomViewController::pendingSequence; }));
    const int sent = last()->chatSequence();
    EXPECT_GT(sent, kMessages);
    EXPECT_EQ(last()->chatContent(), "  안녕하세요  ");
    EXPECT_EQ(vc->sending, false);
    // The missed messages were asked for by the gap fill.
    ASSERT_TRUE(pagedIn());
    auto lost = std::find_if(channel->sent.begin(), channel->sent.end(),
                             [](const auto& sent) { return sent.first == "lostList"; });
    ASSERT_NE(lost, channel->sent.end());
    EXPECT_EQ(lost->second["chatSequence"], kMessages - 4);
    EXPECT_EQ(lost->second["chatCount"], 5);
    const auto listed = sequences();
    for (int s = kMessages - 4; s <= kMessages; ++s)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), s), 1) << s;
    EXPECT_TRUE(std::is_sorted(listed.begin() + 21, listed.end()));
}

TEST_F(OlderRoomServerTest, ARefusedSendFailsAndItsRetryGoesThrough) {
    open(kMessages, kMessages);
    nextSend({{"refuse", "sve1"}});
    send("두 번째 시도");
    ASSERT_TRUE(pumpUntil([&] { return last()->isFailed(); }));
    EXPECT_EQ(vc->sending, false);
    ASSERT_TRUE(pumpUntil([&] { return !app->harness.alertTexts().empty(); }, 5));
    app->harness.tapAlertAction(localizedMessage("COMMON_OK"));
    const auto chatId = last()->chatId();
    vc->retryFailedChat(last());
    ASSERT_TRUE(pumpUntil([&] {
        return !last()->isFailed() && last()->chatSequence() < ChatRoomViewController::pendingSequence;
    }));
    EXPECT_EQ(last()->chatId(), chatId);
    EXPECT_EQ(last()->chatContent(), "두 번째 시도");
}

TEST_F(OlderRoomServerTest, EchoBeforeTheAnswerLeavesOneRowAndEndsTheSend) {
    open(kMessages, kMessages);
    nextSend({{"echoFirst", true}});
    const long before = vc->messageCount();
    send("먼저 온 메아리");
    ASSERT_TRUE(pumpUntil([&] { return vc->sending == false; }));
    EXPECT_EQ(vc->messageCount(), before + 1);
    EXPECT_NE(last()->chatSequence(), ChatRoomViewController::pendingSequence);
    EXPECT_FALSE(last()->isFailed());
    // The next message goes at once.
    send("다음");
    ASSERT_TRUE(pumpUntil([&] { return vc->messageCount() == before + 2 && vc->sending == false; }));
}

}  // namespace
