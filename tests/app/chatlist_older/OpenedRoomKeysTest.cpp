// On a desktop an older room opened from the hub's room page or from a notification opens with its
// input taking the keys, so what is typed at once is typed there; a phone keeps its tap-to-type.

#include <gtest/gtest.h>

#include "OlderListFixture.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/ScreenFactory.h"
#include "core/StartViewController.h"
#include "core/_Server.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/ui/support/ChatNotification.h"

namespace olderlisttest {
namespace {

class OpenedRoomKeysTest : public OlderListTest {
  protected:
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        ScreenFactory::shared().olderChatRoom = nullptr;
        _Server::shared().isNew = true;
        OlderListTest::TearDown();
    }
    std::shared_ptr<ChatRoomViewController> room() const {
        return std::dynamic_pointer_cast<ChatRoomViewController>(hub->presentedViewController());
    }
    std::string typed() const { return room()->inputBar->inputEditText->imotiText(); }
    // Typed at once, while the room is still coming up; then it is up and has its first answers.
    void typeAtOnceAndLetTheRoomCome(const std::string& text) {
        app->harness.type(text);
        app->harness.finishTransitions();
        ASSERT_TRUE(room());
        ASSERT_TRUE(waitForAnswer());
    }
};

// A row clicked and the keys typed at once go into the room's input, where Return sends them. A
// phone's input waits for its tap.
TEST_F(OpenedRoomKeysTest, ARoomOpenedFromTheRoomPageTakesTheKeysAtOnce) {
    showRoomPage();
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        ui::Keyboard::shared().setHardwareKeyboardAttached(desktop);
        auto cell = cellAt(rowOf("프로젝트 12"));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({200, 30}, nullptr)));
        ASSERT_NO_FATAL_FAILURE(typeAtOnceAndLetTheRoomCome("안녕하세요"));
        auto opened = room();
        EXPECT_EQ(opened->roomId, "A12");
        EXPECT_EQ(opened->inputBar->inputEditText->isFirstResponder(), desktop);
        EXPECT_EQ(typed(), desktop ? "안녕하세요" : "");
        opened->dismiss(false);
        app->harness.finishTransitions();
        ASSERT_TRUE(waitForAnswer());
    }
}

// A clicked notification opens its room over the hub, once the room's description has come, with
// the input taking the keys.
TEST_F(OpenedRoomKeysTest, ARoomOpenedFromANotificationTakesTheKeysAtOnce) {
    ui::Keyboard::shared().setHardwareKeyboardAttached(true);
    _Server::shared().isNew = false;
    ChatRoomViewController::registerFactory();
    hub = std::make_shared<CommunicationViewController>();
    auto start = std::make_shared<StartViewController>();
    start->setViewControllers({hub});
    start->setNavigationBarHidden(true);
    delegate->rootVC = start;
    app->harness.show(start);
    app->harness.settle();
    ASSERT_TRUE(waitForAnswer());

    ASSERT_TRUE(apptest::clickChatNotification(delegate, "A12"));
    // The description comes with the clock standing still: the room is still coming up.
    ASSERT_TRUE(waitStill([&] { return room() != nullptr; })) << sentKeys();
    ASSERT_NO_FATAL_FAILURE(typeAtOnceAndLetTheRoomCome("회의 시작합니다"));
    EXPECT_EQ(room()->roomId, "A12");
    EXPECT_TRUE(room()->inputBar->inputEditText->isFirstResponder());
    EXPECT_EQ(typed(), "회의 시작합니다");
}

}  // namespace
}  // namespace olderlisttest
