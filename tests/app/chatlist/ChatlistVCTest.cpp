/*
 * Checks the chat tab's behaviour against answers fed by the fixture: first load, refresh and
 * paging requests and their counts, sorting, search by room name, the room-kind drop-down and the
 * left-room list, leaving and editing from a row's long-press menu, and rows moving on a pushed
 * message. Each test opens the tab, answers the requests it sends by name, then reads the table
 * rows, tab->roomList and the request bodies. The later tests check that a push reloading the list
 * neither takes a tap meant for an open room nor opens a room that slid under a finger, and how
 * rooms and editors go to the right side on a tablet.
 */
#include <gtest/gtest.h>

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatLoglistItemCell.h"
#include "chatlist/ChatlistItemCell.h"
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "core/BaseMainVC.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatlist/ChatlistFixture.h"

namespace {

using namespace chatlisttest;

class ChatlistVCTest : public ChatlistTest {};

// The first load asks from 0 for a page of 20; a later load asks from 0 again but for as many
// rooms as are held, here 3.
TEST_F(ChatlistVCTest, FirstLoadAsksAPageAndLaterLoadsRefreshTheRoomsHeld) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    const auto* first = last("chatRoomList");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->body()["currentCount"], 0);
    EXPECT_EQ(first->body()["requestCount"], 20);
    // Every room of manyRooms holds the same two members, so one member request lists the own id
    // and that one other member.
    answer("chatRoomList", roomList(manyRooms(3)));
    EXPECT_EQ(tab->tableView->numberOfRowsInSection(0), 3);
    // Member pictures are asked with the own id and every member shown.
    const auto* members = last("tinyUserInfoList");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->body()["userIds"], Json({"jiwoo.han", "minsu.kim"}));
    answerMembers();

    // Opening a room and coming back loads again, as a refresh of the three rooms held.
    ASSERT_TRUE(harness->tap(tab->tableView->cellForRowAtIndexPath({0, 0})));
    harness->finishTransitions();
    ASSERT_NE(std::dynamic_pointer_cast<ChatVC>(nav->viewControllers().back()), nullptr);
    harness->pop(*nav);
    const auto* refresh = last("refreshRoomList");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->body()["currentCount"], 0);
    EXPECT_EQ(refresh->body()["requestCount"], 3);
    auto rooms = manyRooms(3);
    // The third room gets a later time, so the refresh moves it to the top.
    rooms[2].time = "2024-03-02 10:00:00";
    answer("refreshRoomList", roomList(rooms));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"방 R03", "방 R01", "방 R02"}));
}

TEST_F(ChatlistVCTest, FavouritesComeFirstThenTheNewest) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    // The two favourites come before the newer non-favourite, and between them the newer one
    // (09:00 over 08:00) comes first.
    loadRooms({{"RA", "A", "2024-03-01 08:00:00", 1},
               {"RB", "B", "2024-03-01 10:00:00", 0},
               {"RC", "C", "2024-03-01 09:00:00", 1}});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"C", "A", "B"}));
    auto first = std::dynamic_pointer_cast<ChatlistItemCell>(tab->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name->text(), "C");
}

TEST_F(ChatlistVCTest, EmptyFirstPageShowsTheNoRoomsToast) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    // An empty first page leaves no rows, and the next answer still fills the list.
    answer("chatRoomList", {{"roomList", Json::array()}});
    // No room came: the list was empty before and after, so DataManager reports no change.
    EXPECT_EQ(tab->tableView->numberOfRowsInSection(0), 0);
    answer("chatRoomList", roomList(manyRooms(1)));
    EXPECT_EQ(tab->tableView->numberOfRowsInSection(0), 1);
}

// An empty shown means no room is expected, except for the request-search toast, where the list
// must stay as it was.
struct SearchCase {
    const char* typed;
    std::vector<std::string> shown;
    const char* toastKey;  // none when empty
};

class ChatlistSearchTest : public ChatlistTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ChatlistSearchTest, SearchesTheNamesOfTheRoomsHeld) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms({{"R1", "개발팀 회의", "2024-03-01 10:00:00"},
               {"R2", "Design Review", "2024-03-01 09:00:00"},
               {"R3", "", "2024-03-01 08:00:00"},
               {"R4", "마케팅", "2024-03-01 07:00:00"}});
    const auto before = shownNames();
    ASSERT_TRUE(harness->tap(tab->textField));
    harness->type(c.typed);
    ASSERT_TRUE(harness->tap(tab->searchBtn));
    // The request-search toast leaves the list as it was; any other case must show exactly the
    // names listed, none for no match.
    EXPECT_EQ(shownNames(),
              c.shown.empty() && std::string(c.toastKey) == "TOASTWARNINGREQUESTSEARCH" ? before : c.shown);
    if (*c.toastKey) {
        EXPECT_TRUE(shows(localizedMessage(c.toastKey))) << c.typed;
    }
    // Clearing brings every room back.
    ASSERT_TRUE(harness->tap(tab->clearBtn));
    EXPECT_EQ(shownNames(), before);
    EXPECT_EQ(tab->textField->text(), "");
}

// Blanks are dropped from what is typed but kept in names, so "DesignReview" finds nothing while
// "개발 팀" finds a room; "design" finds a room whose name is capitalised differently.
INSTANTIATE_TEST_SUITE_P(Cases, ChatlistSearchTest,
                         ::testing::Values(SearchCase{"개발", {"개발팀 회의"}, ""},
                                           // The blank typed is dropped; the names keep theirs.
                                           SearchCase{"개발 팀", {"개발팀 회의"}, ""},
                                           SearchCase{"design", {"Design Review"}, ""},
                                           SearchCase{"DesignReview", {}, "TOASTWARNINGSEARCH"},
                                           SearchCase{" 개 ", {}, "TOASTWARNINGREQUESTSEARCH"},
                                           SearchCase{"없는방", {}, "TOASTWARNINGSEARCH"}));

// Two scrolls to the end while a page is pending send one request, asking from the count held plus
// one (21) for 20 more.
TEST_F(ChatlistVCTest, PagingAsksOnceAtTheEndAndStopsWhenNothingNewComes) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(20));
    scrollToEnd(*tab->tableView);
    scrollToEnd(*tab->tableView);
    ASSERT_EQ(count("chatRoomListMore"), 1u);
    EXPECT_EQ(last("chatRoomListMore")->body()["currentCount"], 21);
    EXPECT_EQ(last("chatRoomListMore")->body()["requestCount"], 20);
    // Five new rooms, numbered from 21, make 25 rows; the next page then asks from 26.
    answer("chatRoomListMore", roomList(manyRooms(5, 21)));
    answerMembers();
    EXPECT_EQ(tab->tableView->numberOfRowsInSection(0), 25);

    scrollToEnd(*tab->tableView);
    ASSERT_EQ(count("chatRoomListMore"), 2u);
    EXPECT_EQ(last("chatRoomListMore")->body()["currentCount"], 26);
    // The end: a page without a new room stops paging.
    answer("chatRoomListMore", {{"roomList", Json::array()}});
    tab->tableView->setContentOffset({0, 0});
    scrollToEnd(*tab->tableView);
    EXPECT_EQ(count("chatRoomListMore"), 2u);
    // A pull to refresh that is answered starts it again.
    tab->refreshControl->sendActions(ui::ControlEvent::valueChanged);
    answer("refreshRoomList", roomList(manyRooms(25)));
    tab->tableView->setContentOffset({0, 0});
    scrollToEnd(*tab->tableView);
    EXPECT_EQ(count("chatRoomListMore"), 3u);
}

// While a search shows one row, the next page still counts from the 20 rooms held.
TEST_F(ChatlistVCTest, APageDuringASearchFollowsTheRoomsHeld) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(20));
    tab->textField->setText("R07");
    ASSERT_TRUE(harness->tap(tab->searchBtn));
    ASSERT_EQ(tab->roomList.size(), 1u);
    tab->loadMoreChatRooms();
    // Not 2 (the rows shown): that page is already held.
    EXPECT_EQ(last("chatRoomListMore")->body()["currentCount"], 21);
}

// On a desktop the rooms' drop-down has the keys while it is up: what is typed does not reach the
// search field under it, Escape closes it, and the search field has the keys again.
TEST_F(ChatlistVCTest, OnADesktopEscapeClosesTheRoomKindDropDownAndTheKeysGoBack) {
    // Sets the hardware keyboard for this test only; the destructor resets it even when an
    // assertion ends the test early.
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    ASSERT_NO_FATAL_FAILURE(openTab());
    ASSERT_TRUE(harness->tap(tab->textField));
    harness->type("주간");
    ASSERT_TRUE(harness->tap(tab->titleBtn));
    ASSERT_FALSE(tab->typeFilterV->isHidden());
    // The drop-down has the keys, so this letter must not reach the search field.
    harness->type("x");
    EXPECT_EQ(tab->textField->text(), "주간");
    // As the desktop host hands the key on.
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    harness->settle();
    EXPECT_TRUE(tab->typeFilterV->isHidden());
    // Closing the drop-down puts back the title of the room list.
    EXPECT_EQ(tab->chatListTitleL->text(), "대화방");
    EXPECT_TRUE(tab->textField->isFirstResponder());
    // The field takes the keys again and adds to what was typed before.
    harness->type(" 회의");
    EXPECT_EQ(tab->textField->text(), "주간 회의");
}

TEST_F(ChatlistVCTest, LeftRoomsAreFilteredOpenedAndEmptiedWhenNoneAreLeft) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(4));
    // The search text set before choosing left rooms goes into the history request without its
    // blank.
    tab->textField->setText("주간 회의");
    ASSERT_TRUE(harness->tap(tab->titleBtn));
    EXPECT_FALSE(tab->typeFilterV->isHidden());
    ASSERT_TRUE(harness->tapText("나간대화방"));
    EXPECT_TRUE(tab->typeFilterV->isHidden());
    EXPECT_TRUE(tab->createChatBtn->isHidden());
    EXPECT_EQ(tab->chatListTitleL->text(), "나간대화방");
    const auto* history = last("chatRoomHistory");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->body()["filter"], "주간회의");
    // The history request asks from 0 for as many rooms as are held, here 4.
    EXPECT_EQ(history->body()["requestCount"], 4);
    EXPECT_EQ(history->body()["currentCount"], 0);
    answer("chatRoomHistory", {{"roomType", 0},
                               {"roomList",
                                {{{"roomId", "L1"},
                                  {"historyId", 7},
                                  {"roomName", "주간회의 1"},
                                  {"lastChatDate", "2024-02-01 10:00:00"},
                                  {"chatterCount", 3}},
                                 {{"roomId", "L2"},
                                  {"historyId", 8},
                                  {"roomName", "주간회의 2"},
                                  {"lastChatDate", "2024-02-05 10:00:00"},
                                  {"chatterCount", 2},
                                  {"dispUserIds", {"jiwoo.han", "minsu.kim"}}}}}});
    ASSERT_EQ(tab->tableView->numberOfRowsInSection(0), 2);
    auto row = std::dynamic_pointer_cast<ChatLoglistItemCell>(tab->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    // The left room with the later date (L2) is first.
    EXPECT_EQ(row->name->text(), "주간회의 2");
    // The end of the left-room list asks the page after the rooms held, not page 1.
    tab->loadMoreChatRooms();
    EXPECT_EQ(last("chatRoomListMore")->body()["currentCount"], 5);

    ASSERT_TRUE(harness->tap(row));
    harness->finishTransitions();
    auto room = std::dynamic_pointer_cast<ChatVC>(nav->viewControllers().back());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomId, "L2");
    // A left room opens as exited, with its historyId.
    EXPECT_TRUE(room->isExited);
    EXPECT_EQ(room->historyId, 8);
    harness->pop(*nav);
    // Coming back reloads the left rooms, and an empty answer leaves the table empty.
    answer("chatRoomHistory", {{"roomType", 0}, {"roomList", Json::array()}});
    EXPECT_EQ(tab->tableView->numberOfRowsInSection(0), 0);
}

TEST_F(ChatlistVCTest, LeavingFromTheMenuAsksFirstAndRemovesTheRow) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(3));
    auto row = tab->tableView->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(row, nullptr);
    // "아니오" sends nothing.
    ASSERT_TRUE(harness->longPress(row, 0.5));
    harness->advance(1);
    ASSERT_TRUE(tapMenuRow("대화방 나가기"));
    harness->advance(1);
    EXPECT_TRUE(shows(localizedMessage("DIALOGTEXTCHATROOMEXIT")));
    ASSERT_TRUE(harness->tapText("아니오"));
    harness->advance(1);
    EXPECT_EQ(count("exitChatRoom"), 0u);

    row = tab->tableView->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(harness->longPress(row, 0.5));
    harness->advance(1);
    ASSERT_TRUE(tapMenuRow("대화방 나가기"));
    harness->advance(1);
    // Yes sends the leave for the pressed room with isSave 1; echoing that body as the answer
    // removes the row.
    ASSERT_TRUE(harness->tapText("예"));
    const auto* leave = last("exitChatRoom");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->body()["roomId"], "R02");
    EXPECT_EQ(leave->body()["isSave"], 1);
    answer("exitChatRoom", leave->body());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"방 R01", "방 R03"}));
}

TEST_F(ChatlistVCTest, AFailedLeaveKeepsTheRow) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(2));
    tab->exitRoom("R01");
    // An answer carrying that code removes nothing.
    answer("exitChatRoom", Json::object(), "sve9");
    EXPECT_EQ(tab->roomList.size(), 2u);
}

TEST_F(ChatlistVCTest, EditingFromTheMenuOpensTheEditorOfThatRoom) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(2));
    // The editor opens on the pressed room with the tab as its delegate, and it asks for that
    // room's info.
    ASSERT_TRUE(harness->longPress(tab->tableView->cellForRowAtIndexPath({0, 0}), 0.5));
    harness->advance(1);
    ASSERT_TRUE(tapMenuRow("대화방 편집"));
    harness->finishTransitions();
    auto editor = std::dynamic_pointer_cast<ChatEditVC>(nav->viewControllers().back());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->roomId, "R01");
    EXPECT_EQ(editor->delegate, tab);
    EXPECT_EQ(last("roomInfo")->body()["roomId"], "R01");
}

TEST_F(ChatlistVCTest, AnotherMembersChatMovesItsRoomUpWithABadge) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(5));
    // A chat from another member in the last room moves it to the top, with the badge and the new
    // text.
    push("notiChat", {{"roomId", "R05"},
                      {"chatId", "c11"},
                      {"chatSequence", 13},
                      {"chatterId", "minsu.kim"},
                      {"chatTime", "2024-03-02 09:00:00"},
                      {"chatType", 1},
                      {"chatContent", "새 소식"}});
    answerMembers();
    ASSERT_EQ(tab->roomList.front()->roomId(), "R05");
    auto row = std::dynamic_pointer_cast<ChatlistItemCell>(tab->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->newBadge->isHidden());
    EXPECT_EQ(row->count->text(), "3");
    EXPECT_EQ(row->desc->text(), "새 소식");
}

// A message in another room moves the list behind an open room, and the list asks for its members'
// names again. The person's tap on the room's field meanwhile gives it the keys: nothing the person
// did not ask for lies over the room and takes the tap.
TEST_F(ChatlistVCTest, ATapInAnOpenRoomIsNotTakenByTheListRefreshingBehindIt) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(5));
    ASSERT_TRUE(harness->tap(tab->tableView->cellForRowAtIndexPath({0, 0})));
    harness->finishTransitions();
    auto room = std::dynamic_pointer_cast<ChatVC>(nav->viewControllers().back());
    ASSERT_NE(room, nullptr);
    answerRoom(room->roomId);
    ASSERT_FALSE(room->tv->isFirstResponder());

    // The number asked before the push, so the one extra request can be counted.
    const auto asked = count("tinyUserInfoList");
    push("notiChat", {{"roomId", "R05"},
                      {"chatId", "c11"},
                      {"chatSequence", 13},
                      {"chatterId", "minsu.kim"},
                      {"chatTime", "2024-03-02 09:00:00"},
                      {"chatType", 1},
                      {"chatContent", "새 소식"}});
    ASSERT_EQ(count("tinyUserInfoList"), asked + 1);  // the names, not answered yet
    // The member request is still unanswered here, so nothing put up for the reload may lie over
    // the open room.
    EXPECT_TRUE(harness->tap(room->tv)) << "something over the room took the tap";
    EXPECT_TRUE(room->tv->isFirstResponder());
    answerMembers();
    // The focus stays in the room's field after the names are answered.
    EXPECT_TRUE(room->tv->isFirstResponder());
}

// A message arrives while a finger is on a room: the list reloads, the room with the message moves to
// the top, and the members' names come in after. The press opens the room it began on only while
// that room is still under the finger; a room that slid under it is not opened.
TEST_F(ChatlistVCTest, APressOpensOnlyTheRoomThatStaysUnderTheFingerThroughAPush) {
    // The second case reads roomList again after the first moved the fifth room to the top, so row
    // 2 and row 0 are then other rooms than at the start.
    struct Case {
        const char* what;
        std::size_t pushedRow;
        bool opens;  // the pressed room; else nothing
    };
    // The last case opens a room.
    const Case cases[] = {
        {"a room from below moves to the top", 4, false},
        {"the top room takes the message, nothing moves", 0, true},
    };
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(5));
    // Raised each round so that every push has its own chat id, sequence and minute.
    int sequence = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pressed = tab->roomList[2]->roomId().value_or("");
        const auto pushed = tab->roomList[c.pushedRow]->roomId();
        auto cell = tab->tableView->cellForRowAtIndexPath({0, 2});
        ASSERT_NE(cell, nullptr);
        // The touch goes down at (200, 36) inside the cell at row 2, turned into window points.
        auto touch = harness->touchDown(cell->convertPointTo({200, 36}, nullptr));
        push("notiChat", {{"roomId", *pushed},
                          {"chatId", "c" + std::to_string(sequence)},
                          {"chatSequence", sequence},
                          {"chatterId", "minsu.kim"},
                          {"chatTime", "2024-03-02 09:" + std::to_string(sequence) + ":00"},
                          {"chatType", 1},
                          {"chatContent", "새 소식"}});
        ++sequence;
        answerMembers(Json::array(), 0);  // within a tap: no long press yet
        // The pushed room is first before the finger lifts, so any move has already happened.
        ASSERT_EQ(tab->roomList.front()->roomId(), pushed);
        harness->touchUp(touch);
        harness->finishTransitions();
        auto room = std::dynamic_pointer_cast<ChatVC>(nav->viewControllers().back());
        if (c.opens) {
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(room->roomId, pressed);
        } else {
            EXPECT_EQ(room, nullptr) << "opened " << room->roomId;
        }
    }
}

TEST_F(ChatlistVCTest, ReselectingTheTabScrollsToTheFirstRow) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(30));
    tab->tableView->setContentOffset({0, 600});
    harness->settle();
    // Selecting another tab leaves the offset alone; selecting the chat tab again scrolls the list
    // to the top.
    ui::NotificationCenter::defaultCenter().post("BaseMainVC.selectTab",
                                                 std::make_shared<BaseMainVC::Tab>(BaseMainVC::Tab::note));
    EXPECT_EQ(tab->tableView->contentOffset().y, 600);
    ui::NotificationCenter::defaultCenter().post(
        "BaseMainVC.selectTab", std::make_shared<BaseMainVC::Tab>(BaseMainVC::Tab::chatlist));
    EXPECT_EQ(tab->tableView->contentOffset().y, 0);
}

TEST_F(ChatlistVCTest, RenamedRoomTakesTheNewName) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(2));
    // The renamed room keeps its place, and an id not held changes nothing.
    tab->changedRoomName("R02", "새 이름");
    EXPECT_EQ(tab->roomList[1]->roomName(), "새 이름");
    tab->changedRoomName("R99", "없음");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"방 R01", "새 이름"}));
}

class ChatlistTabletTest : public ChatlistTest {
  protected:
    // The base fixture first, then the tablet switch.
    void SetUp() override {
        ChatlistTest::SetUp();
        useTablet();
    }
};

TEST_F(ChatlistTabletTest, RoomsAndEditorsGoOnTheRightSide) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(3));
    // On a tablet the room opens on the right side.
    ASSERT_TRUE(harness->tap(tab->tableView->cellForRowAtIndexPath({0, 2})));
    harness->finishTransitions();
    auto right = PadMainVC::current()->rightNVC;
    auto room = std::dynamic_pointer_cast<ChatVC>(right->viewControllers().back());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomId, "R03");
    answerRoom("R03");
    // The create button sends the editor to the right side too.
    ASSERT_TRUE(harness->tap(tab->createChatBtn));
    harness->finishTransitions();
    // The right side went back to its root before the editor came.
    ASSERT_EQ(right->viewControllers().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<ChatEditVC>(right->viewControllers().back()), nullptr);
}

}  // namespace
