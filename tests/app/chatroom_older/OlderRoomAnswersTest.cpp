/*
 * Tests how the older chat room reacts to server answers and pushes: first-page loading, read
 * marks, filling gaps in the sequence, dropped pushes, unread counts, invitations, favourites,
 * leaving, uploads, file answers and the loading view. Each test opens the room through the
 * OlderRoomTest fixture and feeds it answers or pushes via responseTcpData. It then checks the
 * requests the keyed channel recorded and the room's own state.
 */
#include <filesystem>
#include <fstream>

#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "ui/popup/LoadingView.h"

namespace {

using namespace olderroomtest;

// Even with no messages to mark read, the answer must unlock the list.
TEST_F(OlderRoomTest, EmptyFirstPageStillFreesTheList) {
    open(0, 0);
    answer("chatList", {{"chatList", Json::array()}});
    EXPECT_EQ(vc->messageCount(), 0);
    EXPECT_EQ(count("readChat"), 0u);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
}

// The first page ends in a row of chatType -1 after message 20. The read mark still carries 20,
// the last real message.
TEST_F(OlderRoomTest, ReadMarkSkipsTheLineAtTheEnd) {
    openLoaded(20, 20, 1, 20);
    ASSERT_EQ(lastMessage()->chatType(), -1);
    EXPECT_EQ(last("readChat")->body()["chatSequence"], 20);
}

// With an empty page the room holds only the -1 row, and no read mark is sent for it.
TEST_F(OlderRoomTest, ReadMarkNotSentForTheLineAlone) {
    open(5, 5);
    answer("chatList", {{"chatList", Json::array()}});
    ASSERT_EQ(types(), std::vector<int>{-1});
    EXPECT_EQ(count("readChat"), 0u);
}

// known is both the last and the read sequence the room opens with, and pushed is the sequence of
// the pushed message. from and count are the expected lostList request.
struct Gap {
    int known;
    int pushed;
    int from;  // 0: nothing asked
    int count;
};

class GapFillTest : public OlderRoomTest, public ::testing::WithParamInterface<Gap> {};

TEST_P(GapFillTest, AsksForTheMissedMessages) {
    const auto gap = GetParam();
    open(gap.known, gap.known);
    push("notiChat", message(gap.pushed));
    const auto* lost = last("lostList");
    if (gap.from == 0) {
        EXPECT_EQ(lost, nullptr);
    } else {
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(lost->body()["chatSequence"], gap.from);
        EXPECT_EQ(lost->body()["chatCount"], gap.count);
        EXPECT_EQ(lost->body()["direction"], 1);
        EXPECT_TRUE(vc->overScrollTableView->isLockListView);
    }
    EXPECT_EQ(last("readChat")->body()["chatSequence"], gap.pushed);
    EXPECT_EQ(vc->lastChatSequenceByNoti, gap.pushed);
}

// {45, 50}: messages 46 to 49 are missing, so the request asks from 46 for 4. {45, 46}: there is
// no gap. {0, 50}: with nothing known, only the 20 before 50 are asked, from 30. {0, 15}: the same
// rule stops at 1, giving 14.
INSTANTIATE_TEST_SUITE_P(Sequences, GapFillTest,
                         ::testing::Values(Gap{0, 50, 30, 20}, Gap{45, 50, 46, 4}, Gap{45, 46, 0, 0},
                                           Gap{0, 15, 1, 14}));

// The gap 11 to 99 is 89 messages. The first answer covers 11 to 60, so the room asks again from
// 61 for 39. The second answer closes the gap, so no third request is made and the list unlocks.
TEST_F(OlderRoomTest, AGapWiderThanOneAnswerIsAskedUntilItCloses) {
    openLoaded(10, 10, 1, 10);
    push("notiChat", message(100));
    EXPECT_EQ(last("lostList")->body()["chatSequence"], 11);
    EXPECT_EQ(last("lostList")->body()["chatCount"], 89);
    answer("lostList", page(11, 60));
    EXPECT_EQ(count("lostList"), 2u);
    EXPECT_EQ(last("lostList")->body()["chatSequence"], 61);
    EXPECT_EQ(last("lostList")->body()["chatCount"], 39);
    answer("lostList", page(61, 99));
    EXPECT_EQ(count("lostList"), 2u);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
    auto seqs = sequences();
    // Rows with sequence 0 are removed so that only numbered messages are compared with 1 to 100.
    seqs.erase(std::remove(seqs.begin(), seqs.end(), 0), seqs.end());
    ASSERT_EQ(seqs.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seqs[static_cast<std::size_t>(i)], i + 1);
}

// The first push names room R2 and the second has chatType 9. Neither adds a row, and
// lastChatSequenceByNoti stays at 20.
TEST_F(OlderRoomTest, PushesForOtherRoomsAndTypeNineAreDropped) {
    openLoaded(20, 0, 1, 20);
    push("notiChat", message(21, "minsu.kim", 1, "", "R2"));
    push("notiChat", message(21, "minsu.kim", 9));
    EXPECT_EQ(vc->messageCount(), 20);
    EXPECT_EQ(vc->lastChatSequenceByNoti, 20);
    // A push that does not decode changes nothing either.
    vc->responseTcpData(0, 0, std::string("svok"), std::string("not json"), false, std::nullopt,
                        RequestKey("notiChat"));
    EXPECT_EQ(vc->messageCount(), 20);
}

// Member index 1 in roomJson is minsu.kim, the sender of 21. His read sequence is raised to 21.
TEST_F(OlderRoomTest, PushedMessageMarksTheSenderAsHavingReadIt) {
    openLoaded(20, 0, 1, 20, roomJson(10));
    push("notiChat", message(21));
    EXPECT_EQ(lastMessage()->unreadCount(), 2);
    EXPECT_EQ(vc->roomInfo->chatterIdList()->at(1)->readSequence(), 21);
    // Counted again at the next change: 21 was read by its sender, not yet by soyeon.lee.
    push("notiChat", message(22, "soyeon.lee"));
    EXPECT_EQ(vc->messageAt(20)->unreadCount(), 1);
    EXPECT_EQ(lastMessage()->unreadCount(), 2);
}

// Before roomInfo arrives there is no member list, so the first unread push changes nothing. Later
// pushes naming an unknown member or another room leave the count at 1.
TEST_F(OlderRoomTest, UnreadPushNeedsTheRoomAndAKnownMember) {
    open(20, 0);
    answer("chatList", page(1, 20));
    push("notiUnreadCount", {{"roomId", "R1"}, {"chatterId", "minsu.kim"}, {"readSequence", 20}});
    EXPECT_EQ(vc->roomInfo, nullptr);
    answer("roomInfo", roomJson(10));
    EXPECT_EQ(lastMessage()->unreadCount(), 2);
    push("notiUnreadCount", {{"roomId", "R1"}, {"chatterId", "minsu.kim"}, {"readSequence", 20}});
    EXPECT_EQ(lastMessage()->unreadCount(), 1);
    push("notiUnreadCount", {{"roomId", "R1"}, {"chatterId", "nobody"}, {"readSequence", 20}});
    push("notiUnreadCount", {{"roomId", "R2"}, {"chatterId", "soyeon.lee"}, {"readSequence", 20}});
    EXPECT_EQ(lastMessage()->unreadCount(), 1);
}

// Status 995 is reported as a timeout. Confirming the alert dismisses the room, leaving nothing
// presented over root.
TEST_F(OlderRoomTest, FailedPageClosesTheRoomOnConfirm) {
    open(20, 0);
    answer("chatList", Json::object(), "svok", 995);
    EXPECT_FALSE(vc->overScrollTableView->isLockListView);
    ASSERT_FALSE(harness->alertTexts().empty());
    const auto texts = harness->alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage("ALERT_TIMEOUT_ERROR")), texts.end());
    harness->tapAlertAction(localizedMessage("COMMON_OK"));
    harness->finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

struct InviteAnswer {
    int status;
    std::string code;
    bool dialog;
};

class InviteAnswerTest : public OlderRoomTest, public ::testing::WithParamInterface<InviteAnswer> {};

// Only the alert's presence is checked. Status 995 and code svok stay silent, while code sve1 and
// status 999 show a dialog.
TEST_P(InviteAnswerTest, RefusalsAreToldButATimeOut) {
    openLoaded(20, 0, 1, 20);
    vc->responseTcpData(GetParam().status, 0, GetParam().code, std::string("{}"), false, std::nullopt,
                        RequestKey("chatterInvite"));
    harness->settle();
    EXPECT_EQ(harness->alertTexts().empty(), !GetParam().dialog);
}

INSTANTIATE_TEST_SUITE_P(Statuses, InviteAnswerTest,
                         ::testing::Values(InviteAnswer{995, "", false}, InviteAnswer{0, "svok", false},
                                           InviteAnswer{0, "sve1", true}, InviteAnswer{999, "", true}));

// The push for R2 is ignored, and only the one naming this room sends a new roomInfo request.
TEST_F(OlderRoomTest, InvitationIntoThisRoomAsksForTheRoomAgain) {
    openLoaded(20, 0, 1, 20);
    push("notiChatterInvite", {{"roomId", "R2"}, {"chatterList", Json::array()}});
    EXPECT_EQ(count("roomInfo"), 1u);
    push("notiChatterInvite", {{"roomId", "R1"}, {"chatterList", Json::array()}});
    EXPECT_EQ(count("roomInfo"), 2u);
}

// A favourite push is ignored until roomInfo has arrived. The observer is removed at the end so
// that later tests post into nothing.
TEST_F(OlderRoomTest, FavouriteAnswerNeedsTheRoomAndIsPosted) {
    open(20, 0);
    int posted = 0;
    ui::NotificationCenter::defaultCenter().addObserver(this, "ChangedRoomFavorite",
                                                        [&](const ui::Notification&) { ++posted; });
    push("setFavorite", {{"roomId", "R1"}, {"isAdd", 1}});
    EXPECT_EQ(posted, 0);
    answer("roomInfo", roomJson());
    push("setFavorite", {{"roomId", "R1"}, {"isAdd", 1}});
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(vc->roomInfo->favorite(), 1);
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

// The shared room list is seeded with R1 only, so an empty list afterwards shows that leaving
// removed it.
TEST_F(OlderRoomTest, LeavingClosesTheRoomAndDropsItFromTheList) {
    openLoaded(20, 0, 1, 20);
    auto room = std::make_shared<RP_ChatRoomListItem_R>();
    room->setRoomId(std::string("R1"));
    manager().chatRoomList->clear();
    manager().chatRoomList->push_back(room);
    push("exitChatRoom", {{"roomId", "R1"}, {"isSave", 0}});
    harness->finishTransitions();
    harness->settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(manager().chatRoomList->empty());
}

// The pending picture entry is keyed by itself. A type-3 answer with uniqueFileName makes the room
// send that same entry as chatType 5 carrying the server's name. A later status 999 for the same
// key marks it failed and shows an alert.
TEST_F(OlderRoomTest, UploadAnswerSendsThePictureOrFailsIt) {
    openLoaded(20, 0, 1, 20);
    auto picture = std::make_shared<RP_ChatMessageItem_R>();
    picture->setRoomId(std::string("R1"));
    picture->setChatId(std::string("p1"));
    picture->setChatType(5);
    picture->setChatSequence(Room::pendingSequence);
    picture->setSortNum(1);
    picture->setChatterId(std::string("jiwoo.han"));
    auto image = std::make_shared<RP_ChatType_Image_R>();
    image->setFileName(std::string("p1.jpg"));
    image->setFullImageData(std::vector<std::uint8_t>{1, 2, 3});
    picture->setChatContent_TypeImage(image);
    vc->dataList->push_back(picture);

    vc->responseTcpData(0, 3, std::string("svok"), Json{{"uniqueFileName", "0001_p1.jpg"}}.dump(), false,
                        std::nullopt, RequestKey(picture));
    harness->settle();
    ASSERT_EQ(sends().size(), 1u);
    EXPECT_EQ(sends()[0]->key.asObject<RP_ChatMessageItem_R>(), picture);
    EXPECT_EQ(sends()[0]->body()["chatType"], 5);
    EXPECT_EQ(sends()[0]->body()["chatContent"]["uniqueFileName"], "0001_p1.jpg");
    EXPECT_EQ(vc->sending, false);

    vc->responseTcpData(999, 3, std::nullopt, std::nullopt, false, std::nullopt, RequestKey(picture));
    harness->settle();
    EXPECT_TRUE(picture->isFailed());
    EXPECT_FALSE(harness->alertTexts().empty());
}

// A unique name containing ../ must not write outside CHATFILE. A plain name is written inside it
// with the answer body as content.
TEST_F(OlderRoomTest, AFileAnswerIsKeptOnlyUnderItsPlainName) {
    open(20, 0);
    const std::filesystem::path folder = std::filesystem::path(CommonFunc::getDocumentDir()) / "CHATFILE";
    auto file = std::make_shared<RP_ChatType_File_R>();
    file->setFileName(std::string("Report.PDF"));
    file->setUniqueFileName(std::string("../escape.pdf"));
    vc->responseTcpData(0, 0, std::string("svok"), std::string("%PDF"), false, std::nullopt,
                        RequestKey(file));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.pdf"));
    file->setUniqueFileName(std::string("0001_report.pdf"));
    vc->responseTcpData(0, 0, std::string("svok"), std::string("%PDF"), false, std::nullopt,
                        RequestKey(file));
    std::ifstream written(folder / "0001_report.pdf");
    std::string text;
    written >> text;
    EXPECT_EQ(text, "%PDF");
}

// startLoadingView raises refCnt. Any answer, here an unread push, must take it back to 0.
TEST_F(OlderRoomTest, EveryAnswerTakesTheLoadingViewDown) {
    openLoaded(20, 0, 1, 20);
    auto& loading = *delegate->loadingView;
    vc->startLoadingView();
    harness->settle();
    ASSERT_GE(loading.refCnt, 1);
    push("notiUnreadCount", {{"roomId", "R1"}, {"chatterId", "minsu.kim"}, {"readSequence", 20}});
    EXPECT_EQ(loading.refCnt, 0);
}

}  // namespace
