/*
 * Drives the full-screen room chooser ChatSelectVC against recorded requests that each test
 * answers as the server would. Each test presents the chooser from a bare root controller and
 * answers its room-list request. It then taps row checks and the search, clear, OK and back
 * buttons. Finally it checks the marked rows, selectRoomId, the ids passed to onSelect and whether
 * the chooser is still presented. The helpers find rows by scanning section 0 of the chooser's
 * table, so they only see rooms in the current, possibly filtered, list.
 */
#include <gtest/gtest.h>

#include "chatlist/ChatSelectItemCell.h"
#include "chatlist/ChatSelectVC.h"
#include "core/LocalizedMessage.h"
#include "tests/app/chatlist/ChatlistFixture.h"

namespace {

using namespace chatlisttest;

class ChatSelectVCTest : public ChatlistTest {
  protected:
    // Root is put on screen before the chooser is presented without animation. settle lets the
    // chooser's first room-list request go out before any test looks for it. onSelect only
    // appends, so chosen records every confirmed id in order.
    void present() {
        root = std::make_shared<ui::ViewController>();
        harness->show(root);
        chooser = std::make_shared<ChatSelectVC>();
        chooser->onSelect = [this](const std::string& id) { chosen.push_back(id); };
        chooser->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        root->present(chooser, false);
        harness->settle();
    }
    // Returns the first ChatSelectItemCell whose room id matches, or null when no row does.
    // Callers use ->check on the result, so the room must be in the shown list.
    std::shared_ptr<ChatSelectItemCell> rowOf(const std::string& roomId) {
        for (long i = 0; i < chooser->tableView->numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<ChatSelectItemCell>(
                chooser->tableView->cellForRowAtIndexPath({0, i}));
            if (cell && cell->data->roomId() == roomId)
                return cell;
        }
        return nullptr;
    }
    // Collects the ids of rows whose check is selected, in row order. An empty vector means
    // nothing is marked.
    std::vector<std::string> marked() {
        std::vector<std::string> out;
        for (long i = 0; i < chooser->tableView->numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<ChatSelectItemCell>(
                chooser->tableView->cellForRowAtIndexPath({0, i}));
            if (cell && cell->check->isSelected())
                out.push_back(*cell->data->roomId());
        }
        return out;
    }
    // True only while root's presented controller is this chooser, so it turns false once a
    // dismissal transition has finished.
    bool isOpen() const { return root->presentedViewController() == chooser; }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ChatSelectVC> chooser;
    std::vector<std::string> chosen;
};

TEST_F(ChatSelectVCTest, OneChoiceByItsCheckThenConfirm) {
    ASSERT_NO_FATAL_FAILURE(present());
    ASSERT_EQ(last("chatRoomList")->body()["requestCount"], 20);
    answer("chatRoomList", roomList({{"RA", "A", "2024-03-01 08:00:00", 1},
                                     {"RB", "B", "2024-03-01 10:00:00", 0},
                                     {"RC", "C", "2024-03-01 09:00:00", 1}}));
    answerMembers();
    // RC, a favourite at 09:00, is expected first. It leads both the later non-favourite RB and
    // the earlier favourite RA.
    ASSERT_EQ(chooser->roomList.size(), 3u);
    EXPECT_EQ(chooser->roomList[0]->roomId(), "RC");
    ASSERT_TRUE(harness->tap(rowOf("RA")->check));
    ASSERT_TRUE(harness->tap(rowOf("RB")->check));
    // Marking RB after RA leaves only RB marked, so one room is chosen at a time.
    EXPECT_EQ(marked(), std::vector<std::string>{"RB"});
    // Tapping the marked check again clears the choice and empties selectRoomId.
    ASSERT_TRUE(harness->tap(rowOf("RB")->check));
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(chooser->selectRoomId, "");
    ASSERT_TRUE(harness->tap(rowOf("RC")->check));
    // OK with RC marked passes RC to onSelect exactly once and dismisses once the transition ends.
    ASSERT_TRUE(harness->tap(chooser->okBtn));
    harness->finishTransitions();
    EXPECT_EQ(chosen, std::vector<std::string>{"RC"});
    EXPECT_FALSE(isOpen());
}

TEST_F(ChatSelectVCTest, ConfirmWithoutChoiceAndBack) {
    ASSERT_NO_FATAL_FAILURE(present());
    loadRooms(manyRooms(2));
    // OK with nothing marked shows the prompt and keeps the chooser open.
    ASSERT_TRUE(harness->tap(chooser->okBtn));
    EXPECT_TRUE(shows("대화방을 선택해주세요."));
    EXPECT_TRUE(isOpen());
    ASSERT_TRUE(harness->tap(rowOf("R01")->check));
    // Back dismisses even with R01 marked, and onSelect is not called.
    ASSERT_TRUE(harness->tap(chooser->backBtn));
    harness->finishTransitions();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ChatSelectVCTest, AChosenRoomThatLeavesTheListIsNoLongerChosen) {
    ASSERT_NO_FATAL_FAILURE(present());
    loadRooms(manyRooms(3));
    ASSERT_TRUE(harness->tap(rowOf("R02")->check));
    // Hidden by a search it stays chosen; removed it does not.
    chooser->textField->setText("R03");
    ASSERT_TRUE(harness->tap(chooser->searchBtn));
    EXPECT_EQ(chooser->selectRoomId, "R02");
    // Removing the room from the manager clears selectRoomId after settling. OK then reports
    // nothing and leaves the chooser open.
    manager().removeRoom("R02");
    harness->settle();
    EXPECT_EQ(chooser->selectRoomId, "");
    ASSERT_TRUE(harness->tap(chooser->okBtn));
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(isOpen());
}

TEST_F(ChatSelectVCTest, PagingCountsTheRoomsHeld) {
    ASSERT_NO_FATAL_FAILURE(present());
    loadRooms(manyRooms(20));
    // The filter "R0" matches only R01 to R09 of the 20 rooms, hence 9 rows.
    chooser->textField->setText("R0");
    ASSERT_TRUE(harness->tap(chooser->searchBtn));
    ASSERT_EQ(chooser->roomList.size(), 9u);
    scrollToEnd(*chooser->tableView);
    // A second scroll to the end while the first more-request is unanswered sends no duplicate.
    scrollToEnd(*chooser->tableView);
    ASSERT_EQ(count("chatRoomListMore"), 1u);
    EXPECT_EQ(last("chatRoomListMore")->body()["currentCount"], 21);
    // An empty page ends paging, so the next scroll to the end sends nothing.
    answer("chatRoomListMore", {{"roomList", Json::array()}});
    scrollToEnd(*chooser->tableView);
    EXPECT_EQ(count("chatRoomListMore"), 1u);
}

TEST_F(ChatSelectVCTest, SearchCases) {
    ASSERT_NO_FATAL_FAILURE(present());
    loadRooms({{"R1", "Design Review", "2024-03-01 10:00:00"}, {"R2", "", "2024-03-01 09:00:00"}});
    // A single letter padded with spaces is refused with the search warning, and the list stays as
    // it was.
    chooser->textField->setText(" D ");
    ASSERT_TRUE(harness->tap(chooser->searchBtn));
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGREQUESTSEARCH")));
    EXPECT_EQ(chooser->roomList.size(), 2u);
    // The match ignores case: "REVIEW" finds "Design Review". R2 carries no roomName field at all,
    // because the fixture leaves empty names out.
    chooser->textField->setText("REVIEW");
    ASSERT_TRUE(harness->tap(chooser->searchBtn));
    ASSERT_EQ(chooser->roomList.size(), 1u);
    chooser->textField->setText("없는 방");
    ASSERT_TRUE(harness->tap(chooser->searchBtn));
    EXPECT_TRUE(chooser->roomList.empty());
    ASSERT_TRUE(harness->tap(chooser->clearBtn));
    EXPECT_EQ(chooser->roomList.size(), 2u);
}

TEST_F(ChatSelectVCTest, AClosedChooserStopsFollowingTheList) {
    ASSERT_NO_FATAL_FAILURE(present());
    loadRooms(manyRooms(2));
    // kept keeps the chooser alive after dismissal so its list can still be read.
    auto kept = chooser;
    ASSERT_TRUE(harness->tap(chooser->backBtn));
    harness->finishTransitions();
    const auto asked = count("tinyUserInfoList");
    manager().removeRoom("R01");
    manager().applyFavorite([] {
        auto f = std::make_shared<RP_SetFavorite_S>();
        f->setRoomId(std::string("R02"));
        f->setIsAdd(1);
        return f;
    }());
    harness->settle();
    // An unchanged request count and list show the dismissed chooser ignored both the removal and
    // the favourite change.
    EXPECT_EQ(count("tinyUserInfoList"), asked);
    EXPECT_EQ(kept->roomList.size(), 2u);
}

TEST_F(ChatSelectVCTest, SignedOutAsksNothing) {
    // With the session ended before presenting, no room list is requested and the table stays
    // empty.
    delegate->loginManager->endSession();
    ASSERT_NO_FATAL_FAILURE(present());
    EXPECT_EQ(count("chatRoomList"), 0u);
    EXPECT_EQ(chooser->tableView->numberOfRowsInSection(0), 0);
}

TEST_F(ChatSelectVCTest, AHistoryListGivesNoRowsAndTheToast) {
    ASSERT_NO_FATAL_FAILURE(present());
    // Feeds a list of chat-log items straight into the room-list callback. The expected result is
    // no rows plus the room-list warning toast.
    chooser->onChatRoomListLoaded(
        std::make_shared<entity::ModelList<RP_ChatLogListItem_R>>(
            entity::ModelList<RP_ChatLogListItem_R>{std::make_shared<RP_ChatLogListItem_R>()}),
        true);
    harness->settle();
    EXPECT_TRUE(chooser->roomList.empty());
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGCHATROOMLIST")));
}

}  // namespace
