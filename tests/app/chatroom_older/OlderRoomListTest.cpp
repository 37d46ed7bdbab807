#include "entity/models/InvitationModels.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"

namespace {

using namespace olderroomtest;

struct FirstPage {
    int last;
    int read;
    int start;
};

class FirstPageTest : public OlderRoomTest, public ::testing::WithParamInterface<FirstPage> {};

TEST_P(FirstPageTest, StartsWhereTheReadMessageStaysInView) {
    open(GetParam().last, GetParam().read);
    const auto* request = last("chatList");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->code, 0x09000002u);
    const Json body = request->body();
    EXPECT_EQ(body["chatSequence"], GetParam().start);
    EXPECT_EQ(body["direction"], 0);
    EXPECT_EQ(body["chatCount"], 20);
    EXPECT_EQ(body["historyId"], 0);
    EXPECT_EQ(body["roomId"], "R1");
    EXPECT_TRUE(vc->overScrollTableView->isLockListView);
}

INSTANTIATE_TEST_SUITE_P(Sequences, FirstPageTest,
                         ::testing::Values(FirstPage{70, 50, 69}, FirstPage{69, 50, 69},
                                           FirstPage{50, 50, 50}, FirstPage{120, 50, 69},
                                           FirstPage{60, 50, 60}));

TEST_F(OlderRoomTest, FirstAppearanceAsksRoomAndListensInOrder) {
    open(10, 10);
    EXPECT_EQ(count("chatList"), 1u);
    ASSERT_NE(last("roomInfo"), nullptr);
    EXPECT_EQ(last("roomInfo")->body()["roomId"], "R1");
    ASSERT_EQ(keyed->listeners.size(), 3u);
    EXPECT_EQ(keyed->listeners[0].key, "notiChat");
    EXPECT_EQ(keyed->listeners[0].code, 0x09000024u);
    EXPECT_EQ(keyed->listeners[1].key, "notiChatterInvite");
    EXPECT_EQ(keyed->listeners[2].key, "notiUnreadCount");
    EXPECT_EQ(delegate->currentRoomId, "R1");
    EXPECT_EQ(vc->titleBar->titleTextView->text(), "개발팀");
    EXPECT_EQ(vc->lastChatSequenceByNoti, 10);
}

TEST_F(OlderRoomTest, ReadMessagesThenTheLineThenUnread) {
    openLoaded(64, 50, 45, 64);
    std::vector<int> expected;
    for (int s = 45; s <= 50; ++s)
        expected.push_back(s);
    expected.push_back(0);
    for (int s = 51; s <= 64; ++s)
        expected.push_back(s);
    EXPECT_EQ(sequences(), expected);
    const auto line = vc->messageAt(6);
    EXPECT_EQ(line->chatType(), -1);
    EXPECT_EQ(line->chatContent(), "You have read up to here.");
    EXPECT_EQ(vc->messageAt(0)->sortNum(), -1);
    EXPECT_EQ(vc->messageAt(7)->sortNum(), 1);
    // The read mark names the newest message.
    EXPECT_EQ(last("readChat")->body()["chatSequence"], 64);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
}

TEST_F(OlderRoomTest, NothingReadMeansNoLine) {
    openLoaded(20, 0, 1, 20);
    EXPECT_EQ(vc->messageCount(), 20);
    for (long i = 0; i < 20; ++i)
        EXPECT_EQ(vc->messageAt(static_cast<std::size_t>(i))->sortNum(), 1);
}

TEST_F(OlderRoomTest, PagesListOnlyShownTypesAndNoChatIdTwice) {
    open(10, 0);
    Json list = Json::array();
    for (int type : {1, 8, 9, -1, 4, 7, 0, 3})
        list.push_back(message(static_cast<int>(list.size()) + 1, "minsu.kim", type));
    answer("chatList", {{"chatList", list}});
    EXPECT_EQ(types(), (std::vector<int>{1, 4, 7, 3}));
    // An older page repeating a listed message adds only the new one.
    vc->overScroll(0);
    answer("prevList", {{"chatList", {message(1), message(0)}}});
    EXPECT_EQ(vc->messageCount(), 5);
}

TEST_F(OlderRoomTest, OverScrollAsksFromTheEndsSkippingLocalEntries) {
    openLoaded(80, 50, 45, 80);
    vc->overScroll(1);
    auto next = last("nextList")->body();
    EXPECT_EQ(next["chatSequence"], 81);
    EXPECT_EQ(next["direction"], 1);
    EXPECT_TRUE(vc->overScrollTableView->isLockListView);
    answer("nextList", {{"chatList", Json::array()}});
    EXPECT_EQ(vc->moreDataPossible, false);
    vc->overScroll(0);
    auto prev = last("prevList")->body();
    EXPECT_EQ(prev["chatSequence"], 44);
    EXPECT_EQ(prev["direction"], 0);
    answer("prevList", {{"chatList", Json::array()}});
    EXPECT_EQ(vc->prevDataPossible, false);

    // Nothing left at either end: nothing is asked and the list is free again.
    const auto before = keyed->requests.size();
    vc->refreshControl->beginRefreshing();
    vc->overScroll(0);
    vc->overScroll(1);
    EXPECT_EQ(keyed->requests.size(), before);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
    EXPECT_FALSE(vc->refreshControl->isRefreshing());
}

TEST_F(OlderRoomTest, OverScrollWithOnlyLocalEntriesAsksNothing) {
    open(5, 5);
    answer("roomInfo", roomJson());
    answer("chatList", {{"chatList", Json::array()}});
    typeText("hello");
    harness->tap(vc->inputBar->sendButton);
    harness->advance(1);
    ASSERT_EQ(types(), (std::vector<int>{-1, 1}));
    const auto before = count("nextList");
    vc->overScroll(1);
    EXPECT_EQ(count("nextList"), before);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
}

TEST_F(OlderRoomTest, PagingNewerAndOlderMergesInOrder) {
    openLoaded(50, 30, 31, 50);
    vc->overScroll(0);
    answer("prevList", page(11, 30));
    vc->overScroll(1);
    answer("nextList", page(51, 60));
    auto seqs = sequences();
    EXPECT_TRUE(std::is_sorted(seqs.begin() + 21, seqs.end()));
    EXPECT_EQ(seqs.front(), 11);
    EXPECT_EQ(seqs.back(), 60);
    EXPECT_EQ(last("readChat")->body()["chatSequence"], 60);
}

TEST_F(OlderRoomTest, UnreadCountsLeaveOutTheUserAndWhoLeft) {
    Json members = {{{"chatterId", "jiwoo.han"}, {"readSequence", 0}, {"isExited", 0}},
                    {{"chatterId", "a"}, {"readSequence", 10}, {"isExited", 0}},
                    {{"chatterId", "b"}, {"readSequence", 12}, {"isExited", 0}},
                    {{"chatterId", "c"}, {"readSequence", 0}, {"isExited", 1}}};
    Json room = roomJson();
    room["chatterIdList"] = members;
    openLoaded(13, 0, 10, 13, room);
    ASSERT_EQ(sequences(), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(vc->messageAt(0)->unreadCount(), 0);
    EXPECT_EQ(vc->messageAt(1)->unreadCount(), 1);
    EXPECT_EQ(vc->messageAt(3)->unreadCount(), 2);
    EXPECT_FALSE(vc->hasNoOtherChatter());
}

TEST_F(OlderRoomTest, RejectedLineComesAfterThePendingRow) {
    openLoaded(20, 0, 1, 20);
    typeText("hi");
    harness->tap(vc->inputBar->sendButton);
    harness->advance(1);
    ASSERT_EQ(lastMessage()->chatSequence(), Room::pendingSequence);
    auto rejected = std::make_shared<RP_NotiRejectedInvitation_S>();
    rejected->setRoomId(std::string("R1"));
    rejected->setChatterInfo(std::string("이소연"));
    ui::NotificationCenter::defaultCenter().post("NotiRejectedInvitation", rejected);
    harness->settle();
    ASSERT_EQ(vc->messageCount(), 22);
    EXPECT_EQ(lastMessage()->chatContent(), "이소연 declined the invitation.");
    EXPECT_EQ(lastMessage()->chatSequence(), Room::pendingSequence);
    EXPECT_EQ(vc->messageAt(20)->chatType(), 1);
}

TEST_F(OlderRoomTest, AnotherRoomsOrKindsExitOrRejectionChangesNothing) {
    openLoaded(20, 0, 1, 20);
    answer("tinyUserInfoList", {{"users", {{{"userId", "minsu.kim"}, {"userName", "김민수"}}}}});
    auto& center = ui::NotificationCenter::defaultCenter();
    auto exit = std::make_shared<RP_NotiExitChatRoom_R>();
    exit->setRoomId(std::string("R2"));
    exit->setChatterId(std::string("minsu.kim"));
    center.post("NotiExitRoom", exit);
    auto rejected = std::make_shared<RP_NotiRejectedInvitation_S>();
    rejected->setRoomId(std::string("R2"));
    rejected->setChatterInfo(std::string("이소연"));
    center.post("NotiRejectedInvitation", rejected);
    // Objects of another kind, though for this room: each name's own kind only is read.
    auto thisRoomsExit = std::make_shared<RP_NotiExitChatRoom_R>(*exit);
    thisRoomsExit->setRoomId(std::string("R1"));
    auto thisRoomsRejection = std::make_shared<RP_NotiRejectedInvitation_S>(*rejected);
    thisRoomsRejection->setRoomId(std::string("R1"));
    for (const auto& name : {"NotiExitRoom", "NotiRejectedInvitation"}) {
        center.post(name, std::string(name) == "NotiExitRoom" ? std::shared_ptr<Model>(thisRoomsRejection)
                                                              : std::shared_ptr<Model>(thisRoomsExit));
        center.post(name, std::make_shared<std::string>("R1"));
        center.post(name, std::shared_ptr<void>(thisRoomsExit));  // no kind told
        center.post(name);
    }
    harness->settle();
    EXPECT_EQ(vc->messageCount(), 20);
    EXPECT_EQ(vc->chatterInfoList->size(), 1u);
    EXPECT_EQ(vc->roomInfo->chatterIdList()->at(1)->isExited(), 0);

    // The same departure in this room takes the member out of the counts.
    exit->setRoomId(std::string("R1"));
    const int before = lastMessage()->unreadCount();
    ui::NotificationCenter::defaultCenter().post("NotiExitRoom", exit);
    EXPECT_TRUE(vc->chatterInfoList->empty());
    EXPECT_EQ(lastMessage()->unreadCount(), before);  // minsu.kim had read it
    EXPECT_NE(vc->roomInfo->chatterIdList()->at(1)->isExited(), 0);
}

TEST_F(OlderRoomTest, BackFromTheCameraAsksNothingYetHearsPushes) {
    openLoaded(20, 0, 1, 20);
    const auto requests = keyed->requests.size();
    auto camera = std::make_shared<ui::ViewController>();
    vc->present(camera, false);
    harness->finishTransitions();
    EXPECT_FALSE(delegate->currentRoomId.has_value());
    EXPECT_GE(keyed->resets, 1);
    camera->dismiss(false);
    harness->finishTransitions();
    harness->settle();
    EXPECT_EQ(count("chatList"), 1u);
    EXPECT_EQ(count("roomInfo"), 1u);
    EXPECT_EQ(keyed->requests.size(), requests);
    // Listening again after the framework dropped the listeners with the requests.
    EXPECT_EQ(keyed->listeners.size(), 6u);
    EXPECT_EQ(delegate->currentRoomId, "R1");
    push("notiChat", message(21));
    EXPECT_EQ(lastMessage()->chatSequence(), 21);
    // Observers again too.
    auto rejected = std::make_shared<RP_NotiRejectedInvitation_S>();
    rejected->setRoomId(std::string("R1"));
    rejected->setChatterInfo(std::string("이소연"));
    ui::NotificationCenter::defaultCenter().post("NotiRejectedInvitation", rejected);
    EXPECT_EQ(lastMessage()->chatType(), 2);
}

TEST_F(OlderRoomTest, ScrollsToTheEndTwice) {
    openLoaded(100, 0, 1, 40);
    vc->overScrollTableView->setContentOffset({0, 0});
    vc->scrollToBottom();
    harness->advance(0.1);
    auto& table = *vc->overScrollTableView;
    const double end = table.contentSize().height - table.frame().size.height;
    EXPECT_DOUBLE_EQ(table.contentOffset().y, end);
    EXPECT_EQ(vc->isScrollToBottom2, true);
    // The next height asked for brings the second scroll.
    table.reloadData();
    harness->advance(0.2);
    EXPECT_EQ(vc->isScrollToBottom2, false);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, end);
}

}  // namespace
