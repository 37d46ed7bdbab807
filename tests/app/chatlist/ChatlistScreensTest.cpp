/*
 * Saves PNG pictures of the chat tab and its screens (room filter, left rooms, room editor, room
 * chooser and the settings panel of an open room) once on a phone and once on a tablet. Each test
 * loads the same five rooms, drives the screen to the wanted state by answering its requests, then
 * save() waits out animations and writes chatlist_<name>_<phone|tablet>.png to the screens folder.
 */
#include <gtest/gtest.h>

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatSelectVC.h"
#include "chatlist/ChatSettingV.h"
#include "chatroom/ChatVC.h"
#include "tests/app/chatlist/ChatlistFixture.h"

namespace {

using namespace chatlisttest;

// Pictures of the chat tab, the editor, the chooser and the settings panel on phone and tablet.
class ChatlistScreensTest : public ChatlistTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The base fixture must be set up before the tablet switch; the four users give the member
    // rows their names and ranks.
    void SetUp() override {
        ChatlistTest::SetUp();
        if (GetParam())
            useTablet();
        for (const auto& u :
             {user("jiwoo.han", "한지우", 4, "과장"), user("minsu.kim", "김민수", 2, "팀장"),
              user("yuna.jung", "정유나", 6, "대리"), user("soyeon.kwon", "권소연", 7, "사원")})
            manager().userDataList->push_back(u);
    }
    // Matches the names given to the parameters at the end, so file names and test names agree.
    std::string size() const { return GetParam() ? "tablet" : "phone"; }
    // A failed write stops only this helper, not the whole test.
    void save(const std::string& name) {
        // Three seconds on the harness clock before the picture.
        harness->advance(3);  // toasts and slides gone
        ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() /
                                                  ("chatlist_" + name + "_" + size() + ".png")));
    }
    // Five rooms picked to show many looks at once: two favourites, unread counts of 0, 1, 3, 12
    // and 1250, a group room, two-member rooms, a file name as the last message, and an unnamed
    // room with no last message.
    std::vector<Room> rooms() const {
        std::vector<Room> list = {
            {"R1",
             "플랫폼팀",
             "2024-03-05 09:40:00",
             1,
             3,
             {"jiwoo.han", "minsu.kim", "yuna.jung"},
             "배포 완료했습니다 /헐/"},
            {"R2", "김민수", "2024-03-05 09:30:00", 1, 0, {"jiwoo.han", "minsu.kim"}, "네, 확인했습니다."},
            {"R3",
             "주간 회의",
             "2024-03-04 17:00:00",
             0,
             12,
             {"jiwoo.han", "minsu.kim", "soyeon.kwon"},
             "회의록 공유드립니다"},
            {"R4", "권소연", "2024-03-03 12:10:00", 0, 0, {"jiwoo.han", "soyeon.kwon"}, "report.pdf"},
            {"R5", "", "2024-03-01 08:00:00", 0, 1250, {"jiwoo.han", "yuna.jung"}, ""},
        };
        return list;
    }
};

TEST_P(ChatlistScreensTest, ChatTabBothLists) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(rooms());
    save("tab_rooms");
    // The title button opens the room-kind drop-down, pictured before a kind is picked.
    ASSERT_TRUE(harness->tap(tab->titleBtn));
    save("tab_filter");
    ASSERT_TRUE(harness->tapText("나간대화방"));
    // Two left rooms; only the second carries the ids of its members shown.
    answer("chatRoomHistory", {{"roomType", 0},
                               {"roomList",
                                {{{"roomId", "L1"},
                                  {"historyId", 7},
                                  {"roomName", "1분기 결산"},
                                  {"lastChatDate", "2024-02-01 10:00:00"},
                                  {"chatterCount", 4}},
                                 {{"roomId", "L2"},
                                  {"historyId", 8},
                                  {"roomName", "김민수"},
                                  {"lastChatDate", "2024-02-05 10:00:00"},
                                  {"chatterCount", 2},
                                  {"dispUserIds", {"jiwoo.han", "minsu.kim"}}}}}});
    save("tab_left");
}

TEST_P(ChatlistScreensTest, RoomEditor) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(rooms());
    // The editor is opened directly and found through ChatEditVC::current(), not by tapping.
    tab->openRoomEdit("R1");
    harness->finishTransitions();
    auto editor = ChatEditVC::current();
    ASSERT_NE(editor, nullptr);
    answer("roomInfo",
           {{"roomId", "R1"},
            {"roomName", "플랫폼팀"},
            {"chatterIdList",
             {{{"chatterId", "jiwoo.han"}}, {{"chatterId", "minsu.kim"}}, {{"chatterId", "yuna.jung"}}}}});
    answerMembers();
    editor->searchField->setText("권소연");
    ASSERT_TRUE(harness->tap(editor->searchBtn));
    // Two results share a name but differ in id, rank and department, and the third is already in
    // the room, so the picture shows how such results are told apart.
    answer(
        "searchList",
        {{"users",
          {{{"uID", "soyeon.kwon"}, {"uNM", "권소연"}, {"poz", "사원"}, {"dept", "품질팀"}, {"sta", 1}},
           {{"uID", "soyeon.kwon2"}, {"uNM", "권소연"}, {"poz", "대리"}, {"dept", "해외영업팀"}, {"sta", 4}},
           {{"uID", "minsu.kim"}, {"uNM", "김민수"}, {"poz", "팀장"}, {"dept", "플랫폼팀"}}}}});
    // The first result is selected as if by the user.
    editor->selectUser(editor->searchList[0], true);
    save("editor");
}

TEST_P(ChatlistScreensTest, Chooser) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(rooms());
    // Presented full screen without animation; settle() lets it load and ask for its rooms before
    // refreshRoomList is answered.
    auto chooser = std::make_shared<ChatSelectVC>();
    chooser->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    tab->present(chooser, false);
    harness->settle();
    answer("refreshRoomList", roomList(rooms()));
    answerMembers();
    // Chooses R3 so the picture shows a chosen room.
    chooser->choose("R3", true);
    save("chooser");
}

TEST_P(ChatlistScreensTest, SettingsPanel) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(rooms());
    auto room = std::make_shared<ChatVC>();
    room->roomId = "R1";
    // On a tablet rooms go on the right side of the split screen, on a phone onto the tab's own
    // navigation stack.
    if (GetParam())
        PadMainVC::current()->rightNVC->pushViewController(room, false);
    else
        harness->push(*nav, room, false);
    harness->settle();
    answer("roomInfo",
           {{"roomId", "R1"},
            {"roomName", "플랫폼팀"},
            {"favorite", 1},
            {"noti", 1},
            {"chatterIdList",
             {{{"chatterId", "jiwoo.han"}}, {{"chatterId", "minsu.kim"}}, {{"chatterId", "yuna.jung"}}}}});
    answerMembers();
    answer("chatList", {{"chatList", Json::array()}});
    // last() gives null when nothing was asked, so readChat is answered only if the room asked for
    // it, echoing what it sent.
    if (const auto* read = last("readChat"))
        answer("readChat", read->body());
    // The menu button opens the settings panel that is pictured.
    ASSERT_TRUE(harness->tap(room->menuBtn));
    save("panel");
}

// Bool() runs false (phone) then true (tablet); the name function gives the test names the same
// words as size().
INSTANTIATE_TEST_SUITE_P(Sizes, ChatlistScreensTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "tablet" : "phone"; });

}  // namespace
