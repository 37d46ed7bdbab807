// On a desktop a room opened from the chat list or from a notification, and the room editor, open
// with their field taking the keys, so what is typed at once is typed there; a phone keeps its
// tap-to-type. The room editor keeps what was changed in it on Escape.

#include <gtest/gtest.h>

#include "chatlist/ChatEditSearchUserCell.h"
#include "chatlist/ChatEditVC.h"
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "core/StartViewController.h"
#include "core/_Server.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatlist/ChatlistFixture.h"
#include "tests/app/ui/support/ChatNotification.h"

namespace {

using namespace chatlisttest;

class ChatlistKeysTest : public ChatlistTest {
  protected:
    void SetUp() override {
        ChatlistTest::SetUp();
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
    }
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        ChatlistTest::TearDown();
    }
    std::shared_ptr<ChatVC> openedRoom() const {
        auto navigation = nav ? nav : tab->navigationController();
        return std::dynamic_pointer_cast<ChatVC>(navigation->viewControllers().back());
    }
    // Typed at once, while the room is still coming in; then the room comes and is answered.
    void typeAtOnceAndLetTheRoomCome(const std::string& text) {
        harness->type(text);
        harness->finishTransitions();
        auto room = openedRoom();
        ASSERT_TRUE(room);
        answerRoom(room->roomId);
    }
};

// A row clicked and the keys typed at once go into the room's input; Return sends them. A phone's
// input waits for its tap.
TEST_F(ChatlistKeysTest, ARoomOpenedFromTheListTakesTheKeysAtOnce) {
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        ui::Keyboard::shared().setHardwareKeyboardAttached(desktop);
        ASSERT_NO_FATAL_FAILURE(openTab());
        loadRooms(manyRooms(3));
        ASSERT_TRUE(harness->tap(tab->tableView->cellForRowAtIndexPath({0, 0})));
        ASSERT_NO_FATAL_FAILURE(typeAtOnceAndLetTheRoomCome("안녕하세요"));
        auto room = openedRoom();
        ASSERT_EQ(room->roomId, "R01");
        if (!desktop) {
            EXPECT_FALSE(room->tv->isFirstResponder());
            EXPECT_EQ(room->tv->imotiText(), "");
            continue;
        }
        EXPECT_TRUE(room->tv->isFirstResponder());
        EXPECT_EQ(room->tv->imotiText(), "안녕하세요");
        ASSERT_TRUE(harness->pressReturn());
        const auto* sent = last("sendChat");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->body()["roomId"], "R01");
        EXPECT_EQ(sent->body()["chatContent"], "안녕하세요");
        harness->pop(*nav);
    }
}

// A clicked notification opens its room on the chat tab with the input taking the keys.
TEST_F(ChatlistKeysTest, ARoomOpenedFromANotificationTakesTheKeysAtOnce) {
    _Server::shared().isNew = true;
    tab = std::make_shared<ChatlistVC>();
    auto start = std::make_shared<StartViewController>();
    start->setViewControllers({tab});
    start->setNavigationBarHidden(true);
    delegate->rootVC = start;
    harness->show(start);
    harness->settle();
    loadRooms(manyRooms(3));

    ASSERT_TRUE(apptest::clickChatNotification(delegate, "R02"));
    // The room is pushed a moment after the click.
    harness->advance(0.3);
    ASSERT_NO_FATAL_FAILURE(typeAtOnceAndLetTheRoomCome("회의 시작합니다"));
    auto room = openedRoom();
    EXPECT_EQ(room->roomId, "R02");
    EXPECT_TRUE(room->tv->isFirstResponder());
    EXPECT_EQ(room->tv->imotiText(), "회의 시작합니다");
}

// 대화방 편집 opens with the room's name taking the keys, once the name has come.
TEST_F(ChatlistKeysTest, TheRoomEditorOpensWithItsNameTakingTheKeys) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(2));
    ASSERT_TRUE(harness->longPress(tab->tableView->cellForRowAtIndexPath({0, 0}), 0.5));
    harness->advance(1);
    ASSERT_TRUE(tapMenuRow("대화방 편집"));
    harness->finishTransitions();
    auto editor = std::dynamic_pointer_cast<ChatEditVC>(nav->viewControllers().back());
    ASSERT_TRUE(editor);
    answer("roomInfo", {{"roomId", "R01"},
                        {"roomName", "주간 회의"},
                        {"chatterIdList", {{{"chatterId", me}}, {{"chatterId", "minsu.kim"}}}}});
    EXPECT_EQ(editor->titleLabel->text(), "대화방 편집");
    EXPECT_TRUE(editor->nameField->isFirstResponder());
    harness->type(" 자료");
    EXPECT_EQ(editor->nameField->text(), "주간 회의 자료");
}

// 대화방 편집 and 대화방 생성 are composers: with the name or the picks changed, Escape only ends
// editing, however often it comes, and what was typed and picked stays; untouched, Escape goes back
// to the list, as the back button does.
struct EditorCase {
    const char* name;
    bool create;
    // What the person changes in the editor ("" types nothing).
    const char* typed;
    bool picks;
};

class RoomEditorEscapeTest : public ChatlistKeysTest, public ::testing::WithParamInterface<EditorCase> {
  protected:
    std::shared_ptr<ChatEditVC> openEditor(bool create) {
        if (create)
            EXPECT_TRUE(harness->tap(tab->createChatBtn));
        else
            tab->openRoomEdit("R01");
        harness->finishTransitions();
        auto editor = std::dynamic_pointer_cast<ChatEditVC>(nav->viewControllers().back());
        if (editor && !create) {
            answer("roomInfo", {{"roomId", "R01"},
                                {"roomName", "주간 회의"},
                                {"chatterIdList", {{{"chatterId", me}}, {{"chatterId", "minsu.kim"}}}}});
            answerMembers();
        }
        return editor;
    }
    // Finds a colleague by name and ticks them, as a person does.
    void pickColleague(ChatEditVC& editor) {
        ASSERT_TRUE(harness->tap(editor.searchField));
        ASSERT_TRUE(harness->type("소연"));
        ASSERT_TRUE(harness->tap(editor.searchBtn));
        answer("searchList", {{"users", {{{"uID", "soyeon.kwon"}, {"uNM", "권소연"}, {"dept", "품질팀"}}}}});
        auto cell = std::dynamic_pointer_cast<ChatEditSearchUserCell>(
            editor.tableView->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(harness->tap(cell->check));
        ASSERT_EQ(editor.allList.size(), editor.joinDict.size() + 1);
    }
};

TEST_P(RoomEditorEscapeTest, EscapeKeepsAChangedEditorAndLeavesAnUntouchedOne) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms(manyRooms(2));
    auto editor = openEditor(c.create);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel->text(), c.create ? "대화방 생성" : "대화방 편집");
    if (c.picks) {
        ASSERT_NO_FATAL_FAILURE(pickColleague(*editor));
    }
    if (*c.typed) {
        ASSERT_TRUE(harness->tap(editor->nameField));
        ASSERT_TRUE(harness->type(c.typed));
    }
    const auto name = editor->nameField->text();
    const auto picked = editor->allList.size();
    const bool changed = *c.typed || c.picks;

    for (int escape = 0; escape < 2 && changed; ++escape) {
        // As the desktop hands on an Escape nobody takes.
        if (!ui::Responder::pressKey(ui::keyInputEscape))
            harness->appWindow()->endEditing(true);
        harness->finishTransitions();
        EXPECT_EQ(nav->viewControllers().back(), editor);
        EXPECT_FALSE(editor->nameField->isFirstResponder());
        EXPECT_EQ(editor->nameField->text(), name);
        EXPECT_EQ(editor->allList.size(), picked);
    }
    if (!changed) {
        EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
        harness->finishTransitions();
        EXPECT_EQ(nav->viewControllers().back(), tab);
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, RoomEditorEscapeTest,
                         ::testing::Values(EditorCase{"EditUntouched", false, "", false},
                                           EditorCase{"EditNameTyped", false, " 자료", false},
                                           EditorCase{"EditMemberPicked", false, "", true},
                                           EditorCase{"CreateUntouched", true, "", false},
                                           EditorCase{"CreateNameTyped", true, "신규 과제", false},
                                           EditorCase{"CreateMemberPicked", true, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
