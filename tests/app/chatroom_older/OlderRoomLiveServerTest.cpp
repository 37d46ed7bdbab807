// The older room against the development server with a second member signed in beside the user:
// where the first page starts, paging to both ends, unread counts as members leave, and what the
// room hears after a screen was over it.

#include <memory>
#include <vector>

#include "entity/models/ChatRoomModels.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImagePickerController.h"
#include "tests/app/chatroom_older/OlderRoomServerFixture.h"
#include "tests/tools/devserver/TestClient.h"

namespace {

using namespace olderroomtest;

constexpr std::uint32_t kSendChat = 0x09000006;
constexpr std::uint32_t kExitChatRoom = 0x09000008;

// Another member of the company signed in from a client of their own.
class OtherMember {
  public:
    OtherMember(int port, const std::string& trustAnchor, const std::string& userId)
        : client_(static_cast<std::uint16_t>(port), trustAnchor) {
        const auto answer = client_.login(userId, locktest::kPassword);
        code = answer.resultCode.value_or("none") + " " + answer.body;
        ok = answer.resultCode == "svok";
    }
    bool say(const std::string& roomId, const std::string& text) {
        return client_
                   .call(kSendChat,
                         Json{{"roomId", roomId}, {"chatType", 1}, {"chatContent", text}, {"chatId", ""}})
                   .resultCode == "svok";
    }
    bool leave(const std::string& roomId) {
        const auto answer = client_.call(kExitChatRoom, Json{{"roomId", roomId}, {"isSave", 0}});
        code = answer.resultCode.value_or("none") + " " + answer.body;
        return answer.resultCode == "svok";
    }
    bool ok = false;
    std::string code;

  private:
    TestClient client_;
};

class OlderRoomLiveServerTest : public OlderRoomServerTest {
  protected:
    void TearDown() override {
        ui::ImagePickerController::setCameraAvailable(std::nullopt);
        OlderRoomServerTest::TearDown();
    }
    std::unique_ptr<OtherMember> signInOther(const std::string& userId) {
        auto other = std::make_unique<OtherMember>(port(), trustAnchor(), userId);
        EXPECT_TRUE(other->ok) << userId << " " << other->code;
        return other;
    }
    // The unread figure of the listed message of the sequence; -1 when it is not listed.
    int unreadOf(int sequence) const {
        for (long i = 0; i < vc->messageCount(); ++i) {
            auto m = vc->messageAt(static_cast<std::size_t>(i));
            if (m->chatSequence() == sequence && m->chatType() != ChatRoomViewController::readLineType)
                return m->unreadCount();
        }
        return -1;
    }
    bool listsText(const std::string& text) const {
        for (long i = 0; i < vc->messageCount(); ++i)
            if (vc->messageAt(static_cast<std::size_t>(i))->chatContent() == text)
                return true;
        return false;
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
    // The chat type of the listed message of the sequence; -1 when it is not listed.
    int typeOf(int sequence) const {
        for (long i = 0; i < vc->messageCount(); ++i) {
            auto m = vc->messageAt(static_cast<std::size_t>(i));
            if (m->chatSequence() == sequence)
                return m->chatType();
        }
        return -1;
    }
    long sentCount(const std::string& key) const {
        return std::count_if(channel->sent.begin(), channel->sent.end(),
                             [&](const auto& sent) { return sent.first == key; });
    }
};

struct LiveFirstPage {
    const char* name;
    int read;
    // Where the first request starts (towards older messages).
    int start;
    // The rows as listed: sequences, 0 for the read line.
    std::vector<int> rows;
};

std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int s = from; s <= to; ++s)
        out.push_back(s);
    return out;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OlderRoomFirstPageServerTest : public OlderRoomLiveServerTest,
                                     public ::testing::WithParamInterface<LiveFirstPage> {};

TEST_P(OlderRoomFirstPageServerTest, StartsFromTheReadMarkWithTheLineAfterIt) {
    const LiveFirstPage& page = GetParam();
    open(kMessages, page.read, kQuietRoom);
    ASSERT_EQ(channel->sent.front().first, "chatList");
    EXPECT_EQ(channel->sent.front().second["chatSequence"], page.start);
    EXPECT_EQ(channel->sent.front().second["direction"], 0);
    ASSERT_TRUE(pagedIn());
    // A page that does not fill the table may bring the next one in after it.
    const auto listed = sequences();
    ASSERT_GE(listed.size(), page.rows.size());
    EXPECT_EQ(std::vector<int>(listed.begin(), listed.begin() + static_cast<long>(page.rows.size())),
              page.rows);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 0), page.read > 0 ? 1 : 0);
    // The newest listed message is reported read.
    auto read = std::find_if(channel->sent.rbegin(), channel->sent.rend(),
                             [](const auto& sent) { return sent.first == "readChat"; });
    ASSERT_NE(read, channel->sent.rend());
    EXPECT_EQ(read->second["chatSequence"], *std::max_element(listed.begin(), listed.end()));
}

INSTANTIATE_TEST_SUITE_P(Marks, OlderRoomFirstPageServerTest,
                         ::testing::Values(
                             // Ten unread: the page ends at the newest, the line after the read one.
                             LiveFirstPage{"Read50", 50, kMessages,
                                           join(join(range(41, 50), {0}), range(51, kMessages))},
                             // Nothing read: the page begins at the first, without a line.
                             LiveFirstPage{"Read0", 0, 19, range(1, 19)},
                             // Everything read: the line closes the list.
                             LiveFirstPage{"ReadAll", kMessages, kMessages, join(range(41, kMessages), {0})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OlderRoomLiveServerTest, PagesToBothEndsAndThenAsksNoMore) {
    open(kMessages, kMessages, kQuietRoom);
    ASSERT_TRUE(pagedIn());
    for (int front : {21, 1}) {
        vc->overScroll(0);
        ASSERT_TRUE(pagedIn());
        EXPECT_EQ(sequences().front(), front);
    }
    EXPECT_NE(vc->prevDataPossible, false);
    // Nothing is older than the first message.
    vc->overScroll(0);
    ASSERT_TRUE(pagedIn());
    EXPECT_EQ(vc->prevDataPossible, false);
    EXPECT_EQ(vc->messageCount(), kMessages + 2);
    // Nothing is newer than the last.
    vc->overScroll(1);
    ASSERT_TRUE(pagedIn());
    EXPECT_EQ(vc->moreDataPossible, false);
    // Both ends reached: pulling again asks nothing and leaves the table free.
    const auto asked = channel->sent.size();
    vc->overScroll(0);
    vc->overScroll(1);
    EXPECT_EQ(channel->sent.size(), asked);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
    // The room's last seeded message is kMessages + 1: it comes after the line of the read mark given.
    EXPECT_EQ(sequences(), join(join(range(1, kMessages), {0}), {kMessages + 1}));
}

TEST_F(OlderRoomLiveServerTest, UnreadCountsLeaveOutMembersWhoLeftAndOnlyThisRoomsDeparturesCount) {
    open(kMessages, kMessages, kMixedRoom);
    ASSERT_TRUE(pagedIn());
    vc->overScroll(0);
    ASSERT_TRUE(pagedIn());
    ASSERT_EQ(sequences().front(), 21);
    // soyeon.kwon has read to 41, seojun.oh to 51 (the seed's 40th and 50th messages); haeun.seo, who
    // read to 11, left before and counts for nothing.
    for (int s : {21, 41})
        EXPECT_EQ(unreadOf(s), 0) << s;
    for (int s : {42, 51})
        EXPECT_EQ(unreadOf(s), 1) << s;
    for (int s : {52, kMessages})
        EXPECT_EQ(unreadOf(s), 2) << s;

    // seojun.oh leaves another room, then soyeon.kwon this one: only her departure counts here.
    auto seojun = signInOther("seojun.oh");
    ASSERT_TRUE(seojun->leave(kOtherRoom)) << seojun->code;
    auto soyeon = signInOther("soyeon.kwon");
    ASSERT_TRUE(soyeon->leave(kMixedRoom)) << soyeon->code;
    ASSERT_TRUE(pumpUntil([&] { return unreadOf(42) == 0; }));
    EXPECT_EQ(unreadOf(51), 0);
    for (int s : {52, kMessages})
        EXPECT_EQ(unreadOf(s), 1) << s;
}

TEST_F(OlderRoomLiveServerTest, BackFromTheCameraItAsksNothingYetHearsPushes) {
    open(kMessages, kMessages, kLiveRoom);
    ASSERT_TRUE(pagedIn());
    auto seojun = signInOther("seojun.oh");
    ui::ImagePickerController::setCameraAvailable(true);
    vc->openCamera();
    app->harness.finishTransitions();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController());
    ASSERT_TRUE(picker);
    // Said while the camera is up: the room does not hear it.
    ASSERT_TRUE(seojun->say(kLiveRoom, "사진 찍는 중"));
    ASSERT_TRUE(heard(kLiveRoom, "사진 찍는 중"));
    EXPECT_FALSE(listsText("사진 찍는 중"));
    channel->sent.clear();
    vc->imagePickerControllerDidCancel(*picker);
    app->harness.finishTransitions();
    ASSERT_FALSE(vc->presentedViewController());

    ASSERT_TRUE(seojun->say(kLiveRoom, "돌아왔어요"));
    ASSERT_TRUE(pumpUntil([&] { return listsText("돌아왔어요"); }));
    // What was said meanwhile comes by the gap fill.
    ASSERT_TRUE(
        pumpUntil([&] { return listsText("사진 찍는 중") && !vc->overScrollTableView->isLockListView; }));
    EXPECT_EQ(sentCount("lostList"), 1);
    EXPECT_EQ(last()->chatContent(), "돌아왔어요");
    EXPECT_EQ(sentCount("chatList"), 0);
    EXPECT_EQ(sentCount("roomInfo"), 0);
    // After the read line come the seeded last message (kMessages + 1) and every later sequence once:
    // the seed's day is past, so the two messages came after today's date line, which the fill brings.
    const auto listed = sequences();
    const auto line = std::find(listed.begin(), listed.end(), 0);
    ASSERT_NE(line, listed.end());
    EXPECT_EQ(std::vector<int>(line + 1, listed.end()), range(kMessages + 1, last()->chatSequence()));
    EXPECT_EQ(typeOf(kMessages + 2), 4);
}

}  // namespace
