/*
 * Checks ChatSettingV, the side panel opened from a chat room's menu button, against recorded
 * requests answered as the server would. It covers member order from the user cache under each
 * stored alignment, the slide in and out, the star and alarm toggles, leaving, inviting and
 * updates after closing. SetUp fills the member cache with same-named, position-less and nameless
 * users. openPanel pushes a ChatVC for R1, answers its opening requests, taps the menu and takes
 * the panel from ChatSettingV::current(). The tests then tap the panel's buttons and answer the
 * requests those taps send.
 */
#include <gtest/gtest.h>

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatSettingUserCell.h"
#include "chatlist/ChatSettingV.h"
#include "chatroom/ChatVC.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "tests/app/chatlist/ChatlistFixture.h"

namespace {

using namespace chatlisttest;

// Room R1's information with seven chatters, only u4 flagged as exited. "gone" has no cached entry
// and appears in no expected order.
Json info(int favorite, int noti) {
    Json list = Json::array();
    for (const char* m : {"jiwoo.han", "u1", "u2", "u3", "u4", "u5", "gone"})
        list.push_back({{"chatterId", m}, {"isExited", std::string(m) == "u4" ? 1 : 0}});
    return {{"roomId", "R1"},    {"roomName", "개발팀"}, {"favorite", favorite}, {"noti", noti},
            {"readSequence", 1}, {"totalChatCount", 1},  {"enteredSquence", 1},  {"chatterIdList", list}};
}

class ChatSettingVTest : public ChatlistTest {
  protected:
    void SetUp() override {
        ChatlistTest::SetUp();
        CommonFunc::initCommon("com.example.kavro6");
        // u1, u2 and u3 share a name and differ in yNo (3, 2, 2) and position. u4 has the highest
        // yNo, 5, and no position, and u5 has no name. stranger is cached but is not in R1's
        // chatter list, so it is never listed.
        auto& cache = *manager().userDataList;
        cache.push_back(user("u1", "김민수", 3, "팀장"));
        cache.push_back(user("u2", "김민수", 2, "과장"));
        cache.push_back(user("u3", "김민수", 2, "대리"));
        cache.push_back(user("u4", "가나다", 5));
        auto nameless = user("u5", "", 1, "부장");
        nameless->setUNM(std::nullopt);
        cache.push_back(nameless);
        cache.push_back(user("stranger", "남남", 1, "사원"));
    }
    // The chat room of R1 with its information answered, then its more button tapped.
    void openPanel(int favorite = 0, int noti = 1) {
        root = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        nav->setNavigationBarHidden(true);
        harness->show(nav);
        room = std::make_shared<ChatVC>();
        room->roomId = "R1";
        harness->push(*nav, room, false);
        answer("roomInfo", info(favorite, noti));
        answerMembers();
        answer("chatList", {{"chatList", Json::array()}});
        // readChat is answered with its own body only when the room sent one.
        if (const auto* read = last("readChat"))
            answer("readChat", read->body());
        ASSERT_TRUE(harness->tap(room->menuBtn));
        harness->advance(1);
        panel = ChatSettingV::current();
        ASSERT_NE(panel, nullptr);
        // The panel must be attached to the chat room's own view, not the navigation controller's.
        ASSERT_EQ(panel->superview(), room->view());
    }
    // Member ids in the panel's joinUser order, which is the order the sort produced.
    std::vector<std::string> order() const {
        std::vector<std::string> ids;
        for (const auto& u : panel->joinUser)
            ids.push_back(*u->uID());
        return ids;
    }
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ChatVC> room;
    std::shared_ptr<ChatSettingV> panel;
};

// stored is written under UserAlignment before opening, or left unset. flipped taps the sort
// button once. image and order are the expected sort icon and member ids.
struct SortCase {
    std::optional<std::string> stored;
    bool flipped;
    const char* image;
    std::vector<std::string> order;
};

class ChatSettingSortTest : public ChatSettingVTest, public ::testing::WithParamInterface<SortCase> {};

// Under POSITION ascending, yNo values 1, 2, 2, 3, 5 give u5, u2, u3, u1, u4, with u2 (과장) ahead
// of u3 (대리) at the same rank. One tap on the sort button reverses the whole order and switches to
// the descending icon.
TEST_P(ChatSettingSortTest, OrdersTheCachedMembers) {
    const auto& c = GetParam();
    if (c.stored)
        CommonFunc::setData(*c.stored, "UserAlignment");
    ASSERT_NO_FATAL_FAILURE(openPanel());
    if (c.flipped) {
        ASSERT_TRUE(harness->tap(panel->sortBtn));
    }
    EXPECT_EQ(panel->sortImage, c.image);
    EXPECT_EQ(order(), c.order);
    auto first =
        std::dynamic_pointer_cast<ChatSettingUserCell>(panel->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->data->uID(), c.order.front());
}

// Equal names fall back to rank then position; equal ranks to position then name; a missing name
// comes first; the member who left (u4) is listed; the own user is not in the cache here.
INSTANTIATE_TEST_SUITE_P(
    Orders, ChatSettingSortTest,
    ::testing::Values(SortCase{"NAME", false, "chat_name_asc", {"u5", "u4", "u2", "u3", "u1"}},
                      SortCase{"NAME", true, "chat_name_desc", {"u1", "u3", "u2", "u4", "u5"}},
                      SortCase{"POSITION", false, "chat_rank_asc", {"u5", "u2", "u3", "u1", "u4"}},
                      SortCase{"POSITION", true, "chat_rank_desc", {"u4", "u1", "u3", "u2", "u5"}},
                      SortCase{std::nullopt, false, "chat_rank_asc", {"u5", "u2", "u3", "u1", "u4"}}));

TEST_F(ChatSettingVTest, SlidesInAndOut) {
    ASSERT_NO_FATAL_FAILURE(openPanel());
    const auto rest = panel->mainView->frame();
    // At rest the main view's right edge is flush with the panel's right edge.
    EXPECT_EQ(rest.maxX(), panel->bounds().width());
    ASSERT_TRUE(harness->tap(panel->closeBtn));
    // Waiting just past slideSeconds lets the slide-out finish, after which the panel has left its
    // superview.
    harness->advance(ChatSettingV::slideSeconds + 0.1);
    EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(ChatSettingVTest, StarAndAlarmFollowTheAnswersOnly) {
    ASSERT_NO_FATAL_FAILURE(openPanel(1, 1));
    EXPECT_EQ(panel->starImage, "star_yellow");
    EXPECT_EQ(panel->alarmImage, "chat_alarm_on");
    ASSERT_TRUE(harness->tap(panel->starBtn));
    // With favourite 1, the tap asks to remove it (isAdd 0).
    EXPECT_EQ(last("setFavorite")->body()["isAdd"], 0);
    // A failed answer with status 999 keeps the yellow star, so the image follows successful
    // answers rather than taps.
    answer("setFavorite", Json::object(), "svok", 999);
    EXPECT_EQ(panel->starImage, "star_yellow");
    ASSERT_TRUE(harness->tap(panel->starBtn));
    // The successful answer turns the star white and also updates the room's own roomInfo.
    answer("setFavorite", {{"roomId", "R1"}, {"isAdd", 0}});
    EXPECT_EQ(panel->starImage, "star_white");
    // The chat room's own information changed with it.
    EXPECT_EQ(room->roomInfo->favorite(), 0);

    ASSERT_TRUE(harness->tap(panel->alarmBtn));
    EXPECT_EQ(last("setNoti")->body()["noti"], 0);
    // The error code sve9 leaves the alarm on.
    answer("setNoti", Json::object(), "sve9");
    EXPECT_EQ(panel->alarmImage, "chat_alarm_on");
    ASSERT_TRUE(harness->tap(panel->alarmBtn));
    answer("setNoti", {{"roomId", "R1"}, {"noti", 0}});
    EXPECT_EQ(panel->alarmImage, "chat_alarm_off");
    EXPECT_EQ(room->roomInfo->noti(), 0);
}

TEST_F(ChatSettingVTest, LeavingAsksFirstAndAFailureKeepsTheRoom) {
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(harness->tap(panel->outBtn));
    harness->advance(1);
    EXPECT_TRUE(shows(localizedMessage("DIALOGTEXTCHATROOMEXIT")));
    ASSERT_TRUE(harness->tapText("아니오"));
    harness->advance(1);
    // Choosing 아니오 closes the dialog without any exit request.
    EXPECT_EQ(count("exitChatRoom"), 0u);

    ASSERT_TRUE(harness->tap(panel->outBtn));
    harness->advance(1);
    ASSERT_TRUE(harness->tapText("예"));
    EXPECT_EQ(last("exitChatRoom")->body()["isSave"], 1);
    // An sve9 failure keeps the panel in the room's view and the room on top of the navigation
    // stack.
    answer("exitChatRoom", Json::object(), "sve9");
    harness->finishTransitions();
    EXPECT_EQ(panel->superview(), room->view());
    EXPECT_EQ(nav->viewControllers().back(), room);

    ASSERT_TRUE(harness->tap(panel->outBtn));
    harness->advance(1);
    ASSERT_TRUE(harness->tapText("예"));
    answer("exitChatRoom", {{"roomId", "R1"}, {"isSave", 1}});
    harness->finishTransitions();
    // Success removes the panel and pops back to root.
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(nav->viewControllers().back(), root);
}

TEST_F(ChatSettingVTest, InviteOpensTheEditorOfTheRoom) {
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(harness->tap(panel->inviteBtn));
    harness->finishTransitions();
    auto editor = std::dynamic_pointer_cast<ChatEditVC>(nav->viewControllers().back());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->roomId, "R1");
    // The editor opens on R1 with no delegate set.
    EXPECT_EQ(editor->delegate, nullptr);
}

TEST_F(ChatSettingVTest, ALaterRoomInformationReachesAClosedPanel) {
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(harness->tap(panel->closeBtn));
    harness->advance(1);
    auto fewer = info(0, 1);
    fewer["chatterIdList"] = {{{"chatterId", "u1"}}};
    room->requestRoomInfo();
    answer("roomInfo", fewer);
    // The closed panel still receives the room's next information, so a one-member list leaves
    // only u1.
    EXPECT_EQ(order(), std::vector<std::string>{"u1"});
}

TEST_F(ChatSettingVTest, WithoutRoomInformationTheListIsEmpty) {
    // A panel loaded from its nib without a room has no members, and its favourite and exit
    // actions send no request.
    auto alone = ChatSettingV::loadFromNib();
    alone->updateMembers();
    EXPECT_TRUE(alone->joinUser.empty());
    alone->toggleFavorite();
    alone->exitRoom();
    EXPECT_EQ(count("setFavorite") + count("exitChatRoom"), 0u);
}

}  // namespace
