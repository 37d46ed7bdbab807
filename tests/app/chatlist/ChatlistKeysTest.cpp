// On a desktop a room opened from the chat list or from a notification, and the room editor, open
// with their field taking the keys, so what is typed at once is typed there; a phone keeps its
// tap-to-type.

#include <gtest/gtest.h>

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

// 대화방 편집 opens with the room's name taking the keys, once the name has come; Escape goes back to
// the list, as its back button does.
TEST_F(ChatlistKeysTest, TheRoomEditorOpensWithItsNameTakingTheKeysAndEscapeGoesBack) {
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

    ASSERT_TRUE(harness->pressKey(ui::keyInputEscape));
    harness->finishTransitions();
    EXPECT_EQ(nav->viewControllers().back(), tab);
}

}  // namespace
