// The room against the development server while other members speak: their messages as pushes,
// the banner, the lock, gaps, pushes of other rooms, a return to the room, and a room the user left.

#include <algorithm>
#include <memory>

#include "chatroom/ChatVC.h"
#include "core/API.h"
#include "core/DataManager.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/CommHandler.h"
#include "tests/app/chatroom/RoomServerFixture.h"
#include "tests/tools/devserver/TestClient.h"

namespace {

using entity::Json;
using roomservertest::RoomServerTest;

constexpr std::uint32_t kSendChat = 0x09000006;

// Keeps the keys of the requests that go out and lets every one through.
class CountingChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        if (auto text = key.asString(); text && !isListener)
            sent.push_back(*text);
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    long count(const std::string& key) const { return std::count(sent.begin(), sent.end(), key); }
    std::vector<std::string> sent;
};

class ChatPushServerTest : public RoomServerTest {
  protected:
    void SetUp() override {
        RoomServerTest::SetUp();
        channel = std::make_shared<CountingChannel>();
        TcpChannel::setCurrent(channel);
        // seojun.oh is a known colleague; soyeon.kwon is not in the user's list.
        auto oh = std::make_shared<RP_DptUser_R>();
        oh->setUID(std::string("seojun.oh"));
        oh->setUNM(std::string("오서준"));
        delegate->dataManager->userDataList->push_back(oh);
    }
    void TearDown() override {
        RoomServerTest::TearDown();
        TcpChannel::setCurrent(nullptr);
    }
    // Another member signed in from a client of their own.
    std::unique_ptr<TestClient> member(const std::string& userId) {
        auto client = std::make_unique<TestClient>(static_cast<std::uint16_t>(port()), trustAnchor());
        EXPECT_EQ(client->login(userId, locktest::kPassword).resultCode, "svok") << userId;
        return client;
    }
    // The message's sequence as the server answers it; 0 when refused.
    static int say(TestClient& client, const std::string& roomId, const std::string& text) {
        const auto answer = client.call(
            kSendChat, Json{{"roomId", roomId}, {"chatType", 1}, {"chatContent", text}, {"chatId", ""}});
        return answer.resultCode == "svok" ? TestClient::json(answer).value("chatSequence", 0) : 0;
    }
    // Waits until the application heard the room's message of the text (the chat data model hears
    // every push, whichever screen is up).
    bool heard(const std::string& roomId, const std::string& text) {
        return pumpUntil([&] {
            auto& rooms = delegate->dataManager->chatRoomList;
            if (rooms)
                for (const auto& room : *rooms)
                    if (room && room->roomId() == roomId && room->lastChatContent() == text)
                        return true;
            return false;
        });
    }
    bool bannerShown() const { return !vc->notiV->isHidden(); }
    // Scrolls to the middle of the listed messages, away from both ends.
    void scrollAway() {
        vc->tableView->setContentOffset(
            {0, (vc->tableView->contentSize().height - vc->tableView->bounds().height()) / 2});
        app->harness.settle();
        ASSERT_FALSE(vc->isLastRowVisible());
        ASSERT_FALSE(vc->isLoading);
    }

    std::shared_ptr<CountingChannel> channel;
};

struct PushCase {
    const char* name;
    const char* sender;
    bool scrolledAway;
    bool locked;
    // What the room does with the message that follows its last one.
    bool follows;
    bool banner;
};

class ChatPushCaseServerTest : public ChatPushServerTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ChatPushCaseServerTest, TheNextMessageIsAddedAndShownAsThePlaceAndLockAllow) {
    const PushCase& c = GetParam();
    auto other = member(c.sender);
    double offset = 0;
    int before = 0, sequence = 0;
    std::size_t listed = 0;
    // The case is the message right after the room's last one. A message the user reads before the
    // room opens brings the day's date line; should the day turn between the two (a line comes
    // between), the case starts again, a day away from the next turn.
    for (int attempt = 0; attempt < 2 && sequence != before + 1; ++attempt) {
        const int first = say(*other, roomservertest::liveRoom, "먼저");
        ASSERT_GT(first, 0);
        ASSERT_TRUE(heard(roomservertest::liveRoom, "먼저"));
        bool read = false;
        std::make_shared<API>()->readChat(roomservertest::liveRoom, first,
                                          [&read](const std::shared_ptr<Model>&) { read = true; });
        ASSERT_TRUE(pumpUntil([&] { return read; }));
        openRoom(roomservertest::liveRoom);
        ASSERT_TRUE(vc->isLastChatLoaded());
        ASSERT_TRUE(vc->isLastRowVisible());
        if (c.scrolledAway)
            scrollAway();
        if (c.locked) {
            ASSERT_TRUE(app->harness.tap(vc->lockB));
        }
        offset = vc->tableView->contentOffset().y;
        before = lastSequence();
        listed = vc->chatList.size();
        sequence = say(*other, roomservertest::liveRoom, std::string("새 소식 ") + c.name);
        ASSERT_GT(sequence, 0);
    }
    ASSERT_EQ(sequence, before + 1);
    ASSERT_TRUE(waitForPush(before));
    app->harness.settle();
    EXPECT_EQ(lastSequence(), before + 1);
    EXPECT_EQ(vc->chatList.size(), listed + 1);
    EXPECT_EQ(vc->chatList.back()->chatContent(), std::string("새 소식 ") + c.name);
    EXPECT_EQ(vc->isLastRowVisible(), c.follows);
    if (!c.follows) {
        EXPECT_EQ(vc->tableView->contentOffset().y, offset);
    }
    EXPECT_EQ(bannerShown(), c.banner);
    if (c.banner) {
        EXPECT_EQ(vc->notiName->text(), "오서준");
        EXPECT_EQ(vc->notiDesc->text(), std::string("새 소식 ") + c.name);
        // The banner takes the reader to the message.
        vc->onClickNoti();
        app->harness.settle();
        EXPECT_TRUE(vc->isLastRowVisible());
        EXPECT_FALSE(bannerShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ChatPushCaseServerTest,
                         ::testing::Values(PushCase{"AtTheEnd", "seojun.oh", false, false, true, false},
                                           PushCase{"ReadingOlder", "seojun.oh", true, false, false, true},
                                           PushCase{"LockedAtTheEnd", "seojun.oh", false, true, false,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatPushServerTest, ARoomOpenedAndClosedAHundredTimesLeavesNoListenerAndHearsAPushOnce) {
    const std::size_t before = CommHandler::listenerCount();
    std::vector<std::weak_ptr<ChatVC>> closed;
    for (int i = 0; i < 100; ++i) {
        openRoom(roomservertest::liveRoom);
        ASSERT_GT(CommHandler::listenerCount(), before);
        app->harness.pop(*nav);
        closed.push_back(vc);
        vc.reset();
        nav.reset();
        app->harness.settle();
    }
    for (const auto& room : closed)
        EXPECT_TRUE(room.expired());
    EXPECT_EQ(CommHandler::listenerCount(), before);

    openRoom(roomservertest::liveRoom);
    const int last = lastSequence();
    const std::size_t listed = vc->chatList.size();
    auto other = member("seojun.oh");
    const int sequence = say(*other, roomservertest::liveRoom, "백한 번째");
    ASSERT_GT(sequence, 0);
    ASSERT_TRUE(heard(roomservertest::liveRoom, "백한 번째"));
    ASSERT_TRUE(pumpUntil([&] { return lastSequence() == sequence && !vc->isLoading; }));
    app->harness.settle();
    // Added after the last one, or, after the day's date line (a gap), in a window built again.
    if (sequence == last + 1) {
        EXPECT_EQ(vc->chatList.size(), listed + 1);
    }
    EXPECT_TRUE(consecutive());
    EXPECT_EQ(std::count_if(vc->chatList.begin(), vc->chatList.end(),
                            [](const auto& chat) { return chat->chatContent() == "백한 번째"; }),
              1);
}

TEST_F(ChatPushServerTest, AnotherRoomsMessagesLeaveTheRoomAsItIs) {
    openRoom(roomservertest::liveRoom);
    const int before = lastSequence();
    const auto total = vc->roomInfo->totalChatCount();
    auto seojun = member("seojun.oh");
    ASSERT_GT(say(*seojun, "R000002", "다른 방 이야기"), 0);
    ASSERT_TRUE(heard("R000002", "다른 방 이야기"));
    EXPECT_EQ(lastSequence(), before);
    EXPECT_EQ(vc->roomInfo->totalChatCount(), total);
    EXPECT_FALSE(bannerShown());
    for (const auto& chat : vc->chatList)
        EXPECT_NE(chat->chatContent(), "다른 방 이야기");
}

TEST_F(ChatPushServerTest, AReturnListensAndAsksRoomInfoAgainAndAGapRebuildsTheWindow) {
    openRoom(roomservertest::gapRoom);
    // The seed's last message, after the seed's date line.
    const int seeded = roomservertest::liveRoomSize + 1;
    ASSERT_EQ(lastSequence(), seeded);
    auto seojun = member("seojun.oh");
    // A screen over the room: what is said meanwhile does not reach it.
    app->harness.push(*nav, std::make_shared<ui::ViewController>(), false);
    const int meanwhile = say(*seojun, roomservertest::gapRoom, "안 보는 동안");
    // The seed's day is past: today's date line comes before the message.
    ASSERT_EQ(meanwhile, seeded + 2);
    ASSERT_TRUE(heard(roomservertest::gapRoom, "안 보는 동안"));
    EXPECT_EQ(lastSequence(), seeded);

    channel->sent.clear();
    nav->popViewController(false);
    app->harness.finishTransitions();
    // The room's information is asked again, its messages are not.
    ASSERT_TRUE(pumpUntil([&] { return vc->roomInfo->totalChatCount() == meanwhile; }));
    EXPECT_EQ(channel->count("roomInfo"), 1);
    EXPECT_EQ(channel->count("chatList"), 0);
    EXPECT_EQ(lastSequence(), seeded);

    // The next message follows a gap: at the end of the room the window is built again around it,
    // with the date line and the message said meanwhile.
    const int next = say(*seojun, roomservertest::gapRoom, "돌아온 뒤");
    ASSERT_GT(next, meanwhile);
    ASSERT_TRUE(pumpUntil([&] { return lastSequence() == next && !vc->isLoading; }));
    app->harness.settle();
    const auto at = [&](int sequence) -> std::shared_ptr<RP_ChatMessageItem_R> {
        for (const auto& chat : vc->chatList)
            if (chat->chatSequence() == sequence)
                return chat;
        return nullptr;
    };
    ASSERT_TRUE(at(seeded + 1));
    EXPECT_EQ(at(seeded + 1)->chatType(), 4);
    ASSERT_TRUE(at(meanwhile));
    EXPECT_EQ(at(meanwhile)->chatContent(), "안 보는 동안");
    EXPECT_EQ(vc->chatList.back()->chatContent(), "돌아온 뒤");
    EXPECT_TRUE(consecutive());
    EXPECT_EQ(channel->count("chatList"), 1);
    EXPECT_TRUE(vc->isLastRowVisible());
    EXPECT_FALSE(bannerShown());
}

TEST_F(ChatPushServerTest, ALeftRoomShowsItsOwnHistoryReadOnly) {
    vc = std::make_shared<ChatVC>();
    vc->roomId = roomservertest::leftRoom;
    vc->isExited = true;
    vc->historyId = roomservertest::leftRoomHistory;
    nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    app->harness.show(nav);
    app->harness.push(*nav, vc, false);
    ASSERT_TRUE(pumpUntil([&] { return !vc->chatList.empty() && !vc->isLoading; }));
    waitForOverlayGone();
    EXPECT_TRUE(vc->bottomView->isHidden());
    EXPECT_TRUE(vc->searchBtn->isHidden());
    EXPECT_TRUE(vc->menuBtn->isHidden());
    // Up to leaving, never what was said after (after the history's date line).
    EXPECT_EQ(lastSequence(), roomservertest::leftAt + 1);
    EXPECT_EQ(vc->chatList.front()->chatSequence(), roomservertest::leftAt + 1 - 20);
    // Older messages come from the same history.
    vc->tableView->setContentOffset({0, -10});
    ASSERT_TRUE(pumpUntil([&] { return vc->chatList.front()->chatSequence() == 1 && !vc->isLoading; }));
    EXPECT_EQ(lastSequence(), roomservertest::leftAt + 1);
    EXPECT_EQ(vc->chatList.size(), static_cast<std::size_t>(roomservertest::leftAt + 1));
    // Past the end nothing is asked.
    channel->sent.clear();
    vc->tableView->setContentOffset(
        {0, vc->tableView->contentSize().height - vc->tableView->bounds().size.height + 10});
    app->harness.settle();
    EXPECT_EQ(channel->count("chatList"), 0);
    for (const auto& text : app->harness.alertTexts())
        ADD_FAILURE() << text;
}

}  // namespace
