#include "core/API.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ChatData.h"
#include "core/LocalizedMessage.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/OrganisationModels.h"
#include "tests/app/core/RecordingChannel.h"

namespace {

using coretest::ChannelTest;
using coretest::deliver;
using entity::Json;

class APITest : public ChannelTest {
  protected:
    void TearDown() override {
        ChatData::shared().clear();
        _App::shared().isBackground = false;
        ChannelTest::TearDown();
    }
    API::Completion record() {
        return [this](const std::shared_ptr<Model>& value) {
            ++completions;
            last = value;
        };
    }
    int overlayCount() const { return delegate->loadingView->refCnt; }
    std::vector<std::string> alerts() {
        harness->settle();
        return harness->alertTexts();
    }

    int completions = 0;
    std::shared_ptr<Model> last;
};

TEST_F(APITest, EveryOperationSendsItsModelUnderItsCodeAndKey) {
    struct Case {
        std::function<void(API&, API::Completion)> call;
        std::uint32_t code;
        const char* key;
        Json body;
    };
    const std::vector<Case> cases{
        {[](API& a, auto c) {
             a.tinyUserInfoList({"a", "b"}, c);
         },
         0x02000017,
         "tinyUserInfoList",
         {{"userIds", {"a", "b"}}}},
        {[](API& a, auto c) { a.searchList("김민", c); },
         0x02000001,
         "searchList",
         {{"gTY", 5}, {"gID", 0}, {"schTY", 15}, {"sch", "김민"}}},
        {[](API& a, auto c) { a.roomInfo("R1", 4, c); }, 0x09000004, "roomInfo", {{"roomId", "R1"}}},
        {[](API& a, auto c) {
             a.createRoomWithConfirm({"jiwoo.han", "a", "b"}, c);
         },
         0x09000003,
         "createRoom",
         {{"chatterList", {"a", "b"}},
          {"groupIdList", Json::array()},
          {"autoInviteChatterList", Json::array()}}},
        {[](API& a, auto c) {
             a.createRoom({"a", "jiwoo.han"}, {21, 22}, c);
         },
         0x09000003,
         "createRoom",
         {{"chatterList", {"a"}}, {"groupIdList", {21, 22}}}},
        {[](API& a, auto c) { a.exitChatRoom("R1", 1, c); },
         0x09000008,
         "exitChatRoom",
         {{"roomId", "R1"}, {"isSave", 1}}},
        {[](API& a, auto c) { a.changeRoomName("R1", "점심팟", c); },
         0x09000005,
         "changeRoomName",
         {{"roomId", "R1"}, {"roomName", "점심팟"}}},
        {[](API& a, auto c) { a.setFavorite("R1", 0, c); },
         0x0900000A,
         "setFavorite",
         {{"roomId", "R1"}, {"isAdd", 1}}},
        {[](API& a, auto c) { a.setFavorite("R1", 1, c); },
         0x0900000A,
         "setFavorite",
         {{"roomId", "R1"}, {"isAdd", 0}}},
        {[](API& a, auto c) { a.setNoti("R1", 1, c); },
         0x09000010,
         "setNoti",
         {{"roomId", "R1"}, {"noti", 0}}},
        {[](API& a, auto c) {
             a.chatterInvite("R1", {"jiwoo.han", "c"}, c);
         },
         0x09000009,
         "chatterInvite",
         {{"roomId", "R1"}, {"chatterList", {"c"}}}},
        {[](API& a, auto c) { a.chatList("R1", 1, 31, 70, c); },
         0x09000002,
         "chatList",
         {{"roomId", "R1"}, {"historyId", 0}, {"direction", 1}, {"chatCount", 70}, {"chatSequence", 31}}},
        {[](API& a, auto c) { a.chatListWithHistory("R1", 2, 0, 30, 50, c); },
         0x09000002,
         "chatList",
         {{"roomId", "R1"}, {"historyId", 2}, {"direction", 0}, {"chatCount", 50}, {"chatSequence", 30}}},
        {[](API& a, auto c) { a.readChat("R1", 44, c); },
         0x09000007,
         "readChat",
         {{"roomId", "R1"}, {"chatSequence", 44}}},
        {[](API& a, auto c) { a.sendChat("R1", 1, ui::Value("안녕"), c); },
         0x09000006,
         "sendChat",
         {{"roomId", "R1"},
          {"chatType", 1},
          {"chatContent", "안녕"},
          {"chatFont", {{"Font", "맑은 고딕, 10pt"}, {"ForeColor", "Black"}}}}},
        {[](API& a, auto c) { a.memoList(20, 10, c); },
         0x0D000015,
         "memoList",
         {{"openMostLogin", 0},
          {"currentCount", "20"},
          {"shownCount", "10"},
          {"searchType", 0},
          {"stext", ""}}},
        {[](API& a, auto c) { a.memoDetail("M7", c); }, 0x0D000016, "memoDetail", {{"itemID", "M7"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        channel->sent.clear();
        c.call(*std::make_shared<API>(), record());
        ASSERT_EQ(channel->sent.size(), 1u) << c.key << " " << n;
        const auto& sent = channel->sent[0];
        EXPECT_EQ(sent.code, c.code) << c.key;
        EXPECT_EQ(sent.key, c.key);
        for (const auto& [k, v] : c.body.items())
            EXPECT_EQ(sent.body()[k], v) << c.key << " " << k;
        if (std::string(c.key) == "roomInfo") {
            EXPECT_FALSE(sent.body().contains("historyId"));
        }
        EXPECT_EQ(overlayCount(), ++n);
    }
    EXPECT_EQ(completions, 0);
}

TEST_F(APITest, ASentChatHasAFreshThirtyTwoDigitId) {
    std::make_shared<API>()->sendChat("R1", 6, ui::Value("emoticon_01"));
    std::make_shared<API>()->sendChat("R1", 1, ui::Value("again"));
    ASSERT_EQ(channel->sent.size(), 2u);
    const auto id = channel->sent[0].body()["chatId"].get<std::string>();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(id, channel->sent[1].body()["chatId"].get<std::string>());

    auto image = std::make_shared<RP_ChatType_Image_R>();
    image->setFileName(std::string("a.jpg"));
    std::make_shared<API>()->sendChat("R1", 5, ui::Value(image));
    ASSERT_EQ(channel->sent.size(), 3u);
    // An image travels as the content object itself.
    EXPECT_EQ(channel->sent[2].body()["chatContent"]["fileName"], "a.jpg");
}

TEST_F(APITest, RefusedCallsSendNothingShowNothingAndNeverComplete) {
    const std::vector<std::function<void(API&, API::Completion)>> refused{
        [](API& a, auto c) { a.tinyUserInfoList({}, c); },
        [](API& a, auto c) { a.searchList("", c); },
        [](API& a, auto c) { a.roomInfo("", 0, c); },
        [](API& a, auto c) { a.createRoomWithConfirm({}, c); },
        [](API& a, auto c) { a.createRoom({}, {}, c); },
        [](API& a, auto c) { a.exitChatRoom("", 1, c); },
        [](API& a, auto c) { a.changeRoomName("R1", "", c); },
        [](API& a, auto c) { a.changeRoomName("", "x", c); },
        [](API& a, auto c) { a.chatterInvite("R1", {}, c); },
        [](API& a, auto c) { a.chatList("", 1, 1, 70, c); },
        [](API& a, auto c) { a.chatList("R1", 1, 1LL << 40, 70, c); },
        [](API& a, auto c) { a.readChat("", 3, c); },
        [](API& a, auto c) { a.sendChat("", 1, ui::Value("x"), c); },
        [](API& a, auto c) { a.sendChat("R1", 5, ui::Value("not an image"), c); },
        [](API& a, auto c) { a.memoDetail("", c); },
    };
    for (const auto& call : refused)
        call(*std::make_shared<API>(), record());
    // Without a signed-in user the three that drop the own id send nothing.
    delegate->loginManager->setLoginData(nullptr);
    std::make_shared<API>()->createRoom({"a"}, {}, record());
    std::make_shared<API>()->createRoomWithConfirm({"a"}, record());
    std::make_shared<API>()->chatterInvite("R1", {"a"}, record());
    EXPECT_TRUE(channel->sent.empty());
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_EQ(completions, 0);

    // A type that cannot be sent completes at once with nothing.
    std::make_shared<API>()->sendChat("R1", 3, ui::Value("file"), record());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(last);
    EXPECT_TRUE(channel->sent.empty());
}

TEST_F(APITest, HistoryComesFromACompleteCacheAndFromTheServerWhenOneMessageIsMissing) {
    std::make_shared<API>()->chatList("R1", 1, 1, 3, record());
    ASSERT_EQ(channel->sent.size(), 1u);
    Json messages = Json::array();
    for (int s = 1; s <= 3; ++s)
        messages.push_back({{"roomId", "R1"}, {"chatSequence", s}, {"chatContent", "m"}});
    deliver(*channel->sent[0].receiver, "chatList", {{"roomId", "R1"}, {"chatList", messages}});
    ASSERT_EQ(completions, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<RP_ChatMessageList_R>(last));

    channel->sent.clear();
    std::make_shared<API>()->chatList("R1", 0, 3, 3, record());
    EXPECT_EQ(completions, 2);  // before the call returned
    auto cached = std::dynamic_pointer_cast<RP_ChatMessageList_R>(last);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->chatList()->front()->chatSequence(), 3);
    EXPECT_TRUE(channel->sent.empty());
    EXPECT_EQ(overlayCount(), 0);

    std::make_shared<API>()->chatListWithHistory("R1", 1, 1, 1, 4, record());
    EXPECT_EQ(channel->sent.size(), 1u);
    EXPECT_EQ(completions, 2);
}

TEST_F(APITest, FailuresAlertAndCompleteWithNothing) {
    struct Case {
        const char* name;
        std::int32_t status;
        const char* code;
        bool background;
        bool alert;
    };
    for (const auto& c : std::vector<Case>{{"maintenance", 0, "sve0", false, true},
                                           {"time-out", 995, "", false, true},
                                           {"offline in the background", 999, "", true, false}}) {
        _App::shared().isBackground = c.background;
        completions = 0;
        auto api = std::make_shared<API>();
        api->roomInfo("R1", 0, record());
        EXPECT_EQ(overlayCount(), 1) << c.name;
        deliver(*api, "roomInfo", {{"roomId", "R1"}}, c.code, c.status);
        EXPECT_EQ(overlayCount(), 0) << c.name;
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_FALSE(last) << c.name;
        auto texts = alerts();
        if (c.alert) {
            ASSERT_FALSE(texts.empty()) << c.name;
            const auto expected = c.status == 995 ? "The request timed out. Try again later."
                                                  : _Utils::shared().errorMessageKey(0);
            EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << c.name;
            harness->tapAlertAction(localizedMessage("COMMON_OK"));
        } else {
            EXPECT_TRUE(texts.empty()) << c.name;
        }
    }
}

TEST_F(APITest, AnswersUpdateTheSharedDataAndTellAcceptance) {
    auto invite = std::make_shared<API>();
    invite->chatterInvite("R1", {"c"}, record());
    deliver(*invite, "chatterInvite", Json::object());
    auto accepted = std::dynamic_pointer_cast<RP_ChatterInvite_S>(last);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->roomId(), "R1");

    auto rename = std::make_shared<API>();
    rename->changeRoomName("R1", "새 이름", record());
    deliver(*rename, "changeRoomName", Json::object(), "sve1");
    EXPECT_FALSE(last);
    harness->settle();

    auto create = std::make_shared<API>();
    create->createRoom({"a"}, {}, record());
    create->responseTcpData(0, 0, std::string("svok"), std::nullopt, false, std::nullopt,
                            RequestKey("createRoom"));
    EXPECT_FALSE(last);

    auto tiny = std::make_shared<API>();
    tiny->tinyUserInfoList({"soyeon.kwon"}, record());
    deliver(*tiny, "tinyUserInfoList", {{"users", {{{"userId", "soyeon.kwon"}, {"picture", "s.jpg"}}}}});
    EXPECT_EQ(delegate->dataManager->userPicture("soyeon.kwon"), "s.jpg");

    auto search = std::make_shared<API>();
    search->searchList("권소", record());
    deliver(*search, "searchList", {{"users", {{{"uID", "minsu.kim"}, {"pic", "m.jpg"}}}}});
    EXPECT_EQ(delegate->dataManager->userPicture("minsu.kim"), "m.jpg");

    auto room = std::make_shared<RP_ChatRoomListItem_R>();
    room->setRoomId(std::string("R1"));
    delegate->dataManager->chatRoomList->push_back(room);
    auto leave = std::make_shared<API>();
    leave->exitChatRoom("R1", 1, record());
    deliver(*leave, "exitChatRoom", {{"roomId", "R1"}, {"isSave", 1}});
    EXPECT_TRUE(delegate->dataManager->chatRoomList->empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<RP_ExitChatRoom_S>(last));

    // A send the server took answers with what was sent, so a failed one can be told apart.
    auto chat = std::make_shared<API>();
    chat->sendChat("R1", 1, ui::Value("hi"), record());
    deliver(*chat, "sendChat", {{"roomId", "R1"}});
    auto sent = std::dynamic_pointer_cast<RP_SendChat_S>(last);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->chatContent(), "hi");
    EXPECT_EQ(overlayCount(), 0);
}

}  // namespace
