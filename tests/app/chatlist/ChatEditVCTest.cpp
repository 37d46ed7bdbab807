/*
 * Drives the room editor through the chat-list tab: opening it for an existing room or for
 * creation, and checking what a save sends or refuses. Each request is answered by hand, and the
 * order of writes and whether the editor is still on top of the navigation stack are checked
 * afterwards. Helpers build room-info and search answers, pick search results by ticking their
 * checks, and filter the recorded requests down to the three write kinds.
 */
#include <gtest/gtest.h>

#include "chatlist/ChatEditJoinUserCell.h"
#include "chatlist/ChatEditSearchUserCell.h"
#include "chatlist/ChatEditVC.h"
#include "chatroom/ChatVC.h"
#include "core/LocalizedMessage.h"
#include "tests/app/chatlist/ChatlistFixture.h"

namespace {

using namespace chatlisttest;

// Every member is marked as not exited. roomName is present only when a name is given, so
// std::nullopt models an unnamed room.
Json roomInfo(const std::string& id, const std::optional<std::string>& name,
              const std::vector<std::string>& members) {
    Json list = Json::array();
    for (const auto& m : members)
        list.push_back({{"chatterId", m}, {"isExited", 0}});
    Json info = {{"roomId", id}, {"favorite", 0}, {"noti", 1}, {"chatterIdList", list}};
    if (name)
        info["roomName"] = *name;
    return info;
}

// Three results; the first id is not among the users cached in SetUp, the other two are.
Json searchUsers() {
    return {{"users",
             {{{"uID", "soyeon.kwon"}, {"uNM", "권소연"}, {"poz", "대리"}, {"dept", "품질팀"}},
              {{"uID", "jiwoo.han"}, {"uNM", "한지우"}, {"poz", "과장"}, {"dept", "모바일팀"}},
              {{"uID", "minsu.kim"}, {"uNM", "김민수"}, {"poz", "팀장"}, {"dept", "플랫폼팀"}}}}};
}

class ChatEditVCTest : public ChatlistTest {
  protected:
    void SetUp() override {
        ChatlistTest::SetUp();
        // These three cached users form `group`. The tests treat the first one as oneself, since
        // it is never sent in invites or creations.
        for (const auto& u :
             {user("jiwoo.han", "한지우"), user("minsu.kim", "김민수"), user("yuna.jung", "정유나")})
            manager().userDataList->push_back(u);
        // openTab may fail fatally inside a helper, and a helper's ASSERT only returns from the
        // helper, so the failure is checked here.
        ASSERT_NO_FATAL_FAILURE(openTab());
        loadRooms(manyRooms(2));
    }
    // The editor of a room (none: creation), its room information answered.
    void openEditor(const std::string& roomId, const Json& info = Json()) {
        // The push is finished before the top controller is read. Creation (empty id) answers no
        // room info, which the create-button test confirms by counting zero requests.
        tab->openRoomEdit(roomId);
        harness->finishTransitions();
        editor = std::dynamic_pointer_cast<ChatEditVC>(nav->viewControllers().back());
        ASSERT_NE(editor, nullptr);
        if (!roomId.empty()) {
            answer("roomInfo", info);
            answerMembers();
        }
    }
    // Searches once with a fixed keyword, answers with searchUsers(), then ticks the check of each
    // requested id. An id missing from the rows fails the test.
    void pick(const std::vector<std::string>& ids) {
        editor->searchField->setText("소연");
        ASSERT_TRUE(harness->tap(editor->searchBtn));
        answer("searchList", searchUsers());
        for (const auto& id : ids) {
            bool found = false;
            for (long i = 0; i < editor->tableView->numberOfRowsInSection(0); ++i) {
                auto cell = std::dynamic_pointer_cast<ChatEditSearchUserCell>(
                    editor->tableView->cellForRowAtIndexPath({0, i}));
                if (cell && cell->data->uID() == id) {
                    ASSERT_TRUE(harness->tap(cell->check)) << id;
                    found = true;
                    break;
                }
            }
            ASSERT_TRUE(found) << id;
        }
    }
    bool editorOpen() const { return nav->viewControllers().back() == editor; }
    std::shared_ptr<ChatVC> openedRoom() const {
        return std::dynamic_pointer_cast<ChatVC>(nav->viewControllers().back());
    }
    // Keeps only the write requests, in sending order, so tests check both which were sent and
    // their sequence.
    std::vector<std::string> requestsAfterEditor() const {
        std::vector<std::string> out;
        for (const auto& k : keys())
            if (k == "createRoom" || k == "changeRoomName" || k == "chatterInvite")
                out.push_back(k);
        return out;
    }

    std::shared_ptr<ChatEditVC> editor;
};

// All three members are cached, so a room with them is a group.
const std::vector<std::string> group = {"jiwoo.han", "minsu.kim", "yuna.jung"};

TEST_F(ChatEditVCTest, GroupRoomUnchangedAndNothingPickedJustCloses) {
    ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", "개발팀", group)));
    EXPECT_EQ(editor->titleLabel->text(), "대화방 편집");
    EXPECT_EQ(editor->nameField->text(), "개발팀");
    // Three members and no picks.
    EXPECT_EQ(editor->allList.size(), 3u);
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    harness->finishTransitions();
    EXPECT_TRUE(requestsAfterEditor().empty());
    EXPECT_FALSE(editorOpen());
}

// Only the picked id is invited; existing members and oneself are left out.
TEST_F(ChatEditVCTest, GroupRoomWithPicksInvitesThemWithoutTheOwnId) {
    ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", "개발팀", group)));
    pick({"soyeon.kwon"});
    EXPECT_EQ(editor->allList.size(), 4u);
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    ASSERT_EQ(requestsAfterEditor(), std::vector<std::string>{"chatterInvite"});
    EXPECT_EQ(last("chatterInvite")->body()["chatterList"], Json({"soyeon.kwon"}));
    // The request body is echoed back as the success answer.
    answer("chatterInvite", last("chatterInvite")->body());
    harness->finishTransitions();
    EXPECT_FALSE(editorOpen());
}

TEST_F(ChatEditVCTest, RenameThenInviteThenClose) {
    ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", "개발팀", group)));
    pick({"soyeon.kwon"});
    editor->nameField->setText("  방 R01 새 이름 ");
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    // Only the rename goes out first; the invite follows once the rename is answered.
    ASSERT_EQ(requestsAfterEditor(), std::vector<std::string>{"changeRoomName"});
    // The typed name is trimmed at both ends before sending.
    EXPECT_EQ(last("changeRoomName")->body()["roomName"], "방 R01 새 이름");
    answer("changeRoomName", last("changeRoomName")->body());
    // The list takes the name that was sent.
    EXPECT_EQ(tab->roomDict.at("R01")->roomName(), "방 R01 새 이름");
    ASSERT_EQ(requestsAfterEditor(), (std::vector<std::string>{"changeRoomName", "chatterInvite"}));
    answer("chatterInvite", last("chatterInvite")->body());
    harness->finishTransitions();
    EXPECT_FALSE(editorOpen());
}

TEST_F(ChatEditVCTest, FailedRenameOrInviteKeepsTheEditorAndTheList) {
    ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", "방 R01", group)));
    pick({"soyeon.kwon"});
    editor->nameField->setText("새 이름");
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    // The extra argument answers with a failure, so the list keeps the old name, the field and the
    // pick stay, and no invite follows.
    answer("changeRoomName", Json::object(), "sve9");
    harness->finishTransitions();
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(tab->roomDict.at("R01")->roomName(), "방 R01");
    EXPECT_EQ(editor->nameField->text(), "새 이름");
    EXPECT_EQ(editor->newDict.size(), 1u);
    EXPECT_EQ(count("chatterInvite"), 0u);

    // Saved again, the rename passes and the invite fails: still open with the pick.
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    answer("changeRoomName", last("changeRoomName")->body());
    // Here the rename succeeds and the invite fails, and the pick is still kept.
    answer("chatterInvite", Json::object(), "svok", 995);
    harness->finishTransitions();
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(editor->newDict.size(), 1u);
}

TEST_F(ChatEditVCTest, ShortNamesOfAGroupRoomAreRefused) {
    // One letter, with or without surrounding spaces, is too short after trimming. Each round pops
    // the editor so the next round opens a fresh one.
    for (const char* typed : {"가", " 가 "}) {
        ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", "개발팀", group)));
        editor->nameField->setText(typed);
        ASSERT_TRUE(harness->tap(editor->saveBtn));
        EXPECT_TRUE(requestsAfterEditor().empty()) << typed;
        EXPECT_TRUE(shows("대화방 이름을 2자 이상 입력해주세요.")) << typed;
        EXPECT_TRUE(editorOpen());
        harness->pop(*nav);
        harness->advance(3);
    }
}

TEST_F(ChatEditVCTest, AGroupRoomIsToldByItsMembersNotTheCache) {
    // One of the three members is not cached: still a group, so nothing is created.
    ASSERT_NO_FATAL_FAILURE(
        openEditor("R01", roomInfo("R01", "개발팀", {"jiwoo.han", "minsu.kim", "soyeon.kwon"})));
    // joinDict holds only the two cached members, yet the room counts as a group by its three
    // listed members, so an unchanged save sends nothing.
    EXPECT_EQ(editor->joinDict.size(), 2u);
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    harness->finishTransitions();
    EXPECT_TRUE(requestsAfterEditor().empty());
    EXPECT_FALSE(editorOpen());
}

TEST_F(ChatEditVCTest, AGroupRoomWithoutNameAndAnEmptyFieldIsUnchanged) {
    // No room name and an empty field do not count as a rename.
    ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", std::nullopt, group)));
    EXPECT_EQ(editor->nameField->text(), "");
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    harness->finishTransitions();
    EXPECT_TRUE(requestsAfterEditor().empty());
    EXPECT_FALSE(editorOpen());
}

TEST_F(ChatEditVCTest, OneToOneRoomBecomesANewRoomWithItsMembers) {
    // The duplicate member leaves two distinct people, oneself and one other, so the room is
    // one-to-one and a save creates a new room.
    ASSERT_NO_FATAL_FAILURE(
        openEditor("R01", roomInfo("R01", "방 R01", {"jiwoo.han", "minsu.kim", "minsu.kim"})));
    pick({"soyeon.kwon"});
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    ASSERT_EQ(requestsAfterEditor(), std::vector<std::string>{"createRoom"});
    // The new room gets the pick first, then the other member, without oneself.
    EXPECT_EQ(last("createRoom")->body()["chatterList"], Json({"soyeon.kwon", "minsu.kim"}));
    answer("createRoom", roomInfo("R77", std::nullopt, {"jiwoo.han", "minsu.kim", "soyeon.kwon"}));
    // The prefilled name goes to the new room, then its chat opens on the tab's stack.
    EXPECT_EQ(last("changeRoomName")->body()["roomId"], "R77");
    answer("changeRoomName", last("changeRoomName")->body());
    harness->finishTransitions();
    auto room = openedRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomId, "R77");
    // The editor is replaced by the chat, leaving the tab's root and the new room.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(ChatEditVCTest, OnlyOneselfPickedCreatesNothing) {
    ASSERT_NO_FATAL_FAILURE(openEditor(""));
    pick({"jiwoo.han"});
    // Oneself counts in allList but not as someone to create a room with.
    EXPECT_EQ(editor->allList.size(), 1u);
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    EXPECT_TRUE(requestsAfterEditor().empty());
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGCREATECHATROOMANYONE")));
}

TEST_F(ChatEditVCTest, OnlyOneselfPickedInAGroupInvitesNobody) {
    // Oneself is not a member here, yet picking oneself still invites nobody and the editor just
    // closes.
    ASSERT_NO_FATAL_FAILURE(
        openEditor("R01", roomInfo("R01", "개발팀", {"minsu.kim", "yuna.jung", "soyeon.kwon"})));
    pick({"jiwoo.han"});
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    harness->finishTransitions();
    EXPECT_TRUE(requestsAfterEditor().empty());
    EXPECT_FALSE(editorOpen());
}

TEST_F(ChatEditVCTest, CreatingWithAOneLetterNameNamesTheNewRoom) {
    ASSERT_TRUE(harness->tap(tab->createChatBtn));
    harness->finishTransitions();
    editor = std::dynamic_pointer_cast<ChatEditVC>(nav->viewControllers().back());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleLabel->text(), "대화방 생성");
    EXPECT_EQ(count("roomInfo"), 0u);
    // Saving with no picks at creation is refused with a warning.
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGCREATECHATROOMANYONE")));
    pick({"minsu.kim"});
    // A one-letter name is accepted at creation, unlike a rename of a group room.
    editor->nameField->setText("A");
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    EXPECT_EQ(last("createRoom")->body()["chatterList"], Json({"minsu.kim"}));
    answer("createRoom", roomInfo("R78", std::nullopt, {"jiwoo.han", "minsu.kim"}));
    EXPECT_EQ(last("changeRoomName")->body()["roomName"], "A");
    answer("changeRoomName", last("changeRoomName")->body());
    harness->finishTransitions();
    ASSERT_NE(openedRoom(), nullptr);
    EXPECT_EQ(openedRoom()->roomId, "R78");
}

TEST_F(ChatEditVCTest, FailedCreateKeepsTheEditorWithItsPicks) {
    ASSERT_NO_FATAL_FAILURE(openEditor(""));
    pick({"minsu.kim"});
    ASSERT_TRUE(harness->tap(editor->saveBtn));
    answer("createRoom", Json::object(), "sve9");
    harness->finishTransitions();
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(editor->allList.size(), 1u);
}

TEST_F(ChatEditVCTest, SearchKeywordsAndAnswers) {
    ASSERT_NO_FATAL_FAILURE(openEditor(""));
    // Plain spaces are removed anywhere in the keyword, while a tab is kept. gTY and schTY are
    // sent with the same values each time.
    for (const auto& [typed, sent] : std::vector<std::pair<std::string, std::string>>{
             {"김 민", "김민"}, {"김\t민", "김\t민"}, {"ab", "ab"}}) {
        editor->searchField->setText(typed);
        ASSERT_TRUE(harness->tap(editor->searchBtn));
        EXPECT_EQ(last("searchList")->body()["sch"], sent);
        EXPECT_EQ(last("searchList")->body()["gTY"], 5);
        EXPECT_EQ(last("searchList")->body()["schTY"], 15);
        answer("searchList", searchUsers());
    }
    const auto asked = count("searchList");
    // After trimming, one syllable is left, which is too short: no request is sent and a warning
    // shows.
    editor->searchField->setText(" 김 ");
    ASSERT_TRUE(harness->tap(editor->searchBtn));
    EXPECT_EQ(count("searchList"), asked);
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGREQUESTSEARCH")));
    harness->advance(3);

    // Sorted by name; equal names keep the server's order.
    editor->searchField->setText("김민");
    ASSERT_TRUE(harness->tap(editor->searchBtn));
    answer("searchList", {{"users",
                           {{{"uID", "b"}, {"uNM", "하나"}},
                            {{"uID", "a2"}, {"uNM", "김민"}, {"poz", "둘"}},
                            {{"uID", "a1"}, {"uNM", "김민"}, {"poz", "하나"}}}}});
    ASSERT_EQ(editor->searchList.size(), 3u);
    EXPECT_EQ(editor->searchList[0]->uID(), "a2");
    EXPECT_EQ(editor->searchList[1]->uID(), "a1");
    EXPECT_EQ(editor->searchList[2]->uID(), "b");
    // An answer without a list keeps the results; an empty list empties them.
    ASSERT_TRUE(harness->tap(editor->searchBtn));
    // An answer without a users key warns and leaves the earlier results in place.
    answer("searchList", Json::object());
    EXPECT_EQ(editor->searchList.size(), 3u);
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGSEARCH")));
    ASSERT_TRUE(harness->tap(editor->searchBtn));
    answer("searchList", {{"users", Json::array()}});
    EXPECT_TRUE(editor->searchList.empty());
}

TEST_F(ChatEditVCTest, ChecksFollowMembersPicksAndTheStrip) {
    ASSERT_NO_FATAL_FAILURE(openEditor("R01", roomInfo("R01", "개발팀", group)));
    pick({"soyeon.kwon"});
    auto resultFor = [&](const std::string& id) -> std::shared_ptr<ChatEditSearchUserCell> {
        for (long i = 0; i < editor->tableView->numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<ChatEditSearchUserCell>(
                editor->tableView->cellForRowAtIndexPath({0, i}));
            if (cell && cell->data->uID() == id)
                return cell;
        }
        return nullptr;
    };
    // A member's search row hides its check, while the pick's row shows its check selected.
    EXPECT_TRUE(resultFor("minsu.kim")->check->isHidden());
    EXPECT_TRUE(resultFor("soyeon.kwon")->check->isSelected());
    ASSERT_EQ(editor->allList.size(), 4u);
    // The members' items have no remove button; the pick's removes it and clears its check.
    auto memberItem =
        std::dynamic_pointer_cast<ChatEditJoinUserCell>(editor->collectView->cellForItemAtIndexPath({0, 0}));
    EXPECT_TRUE(memberItem->clear->isHidden());
    auto pickItem =
        std::dynamic_pointer_cast<ChatEditJoinUserCell>(editor->collectView->cellForItemAtIndexPath({0, 3}));
    ASSERT_NE(pickItem, nullptr);
    EXPECT_FALSE(pickItem->clear->isHidden());
    // Removing the pick also unticks its search row.
    ASSERT_TRUE(harness->tap(pickItem->clear));
    EXPECT_EQ(editor->allList.size(), 3u);
    EXPECT_FALSE(resultFor("soyeon.kwon")->check->isSelected());
    // Clearing the search keeps the picks.
    pick({"soyeon.kwon"});
    // Clearing the search empties the results table but keeps the picks.
    ASSERT_TRUE(harness->tap(editor->searchClearBtn));
    EXPECT_EQ(editor->tableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(editor->allList.size(), 4u);
}

}  // namespace
