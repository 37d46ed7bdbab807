// The newer room on a desktop: capture mode and the search's period chooser hold the keys as the
// panels do, and Escape closes what lies over the input, the new-message preview too.

#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom/ChatRoomFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using chatroomtest::message;

class ChatRoomKeysTest : public ChatRoomTest {
  protected:
    void SetUp() override {
        ChatRoomTest::SetUp();
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
    }
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        ChatRoomTest::TearDown();
    }
    // The room open with "draft" typed into its input.
    void openWithDraft(int read = 20, int total = 20, int from = 1, int to = 20) {
        openLoaded(read, total, from, to);
        ASSERT_TRUE(harness->tap(vc->tv));
        ASSERT_TRUE(harness->type("draft"));
    }
    // Letters and Return as a person types them.
    void typeAndReturn(const std::string& text) {
        harness->type(text);
        harness->pressReturn();
    }
    bool escape() { return harness->pressKey(ui::keyInputEscape); }
    std::size_t sends() const { return count("sendChat"); }
};

// With the capture bar up, what is typed and Return type nothing into the input and send nothing,
// before and after a message is chosen; Escape closes the bar and the input has the keys again.
TEST_F(ChatRoomKeysTest, CaptureModeHoldsTheKeysUntilEscapeClosesIt) {
    ASSERT_NO_FATAL_FAILURE(openWithDraft());
    ASSERT_TRUE(harness->tap(vc->captureBtn));
    ASSERT_EQ(vc->captureLB->text(), "캡처를 시작할 말풍선을 선택해주세요.");
    typeAndReturn("capture3");
    EXPECT_EQ(sends(), 0u);
    EXPECT_EQ(vc->tv->imotiText(), "draft");
    EXPECT_FALSE(vc->captureV->isHidden());

    auto row = vc->tableView->visibleCells().back();
    ASSERT_TRUE(harness->tap(row));
    ASSERT_EQ(vc->captureLB->text(), "전달 대상 선택 버튼을 선택해주세요.");
    typeAndReturn("x");
    EXPECT_EQ(sends(), 0u);
    EXPECT_EQ(vc->tv->imotiText(), "draft");

    escape();
    EXPECT_TRUE(vc->captureV->isHidden());
    EXPECT_TRUE(vc->tv->isFirstResponder());
    typeAndReturn("!");
    ASSERT_EQ(sends(), 1u);
    EXPECT_EQ(last("sendChat")->body()["chatContent"], "draft!");
}

// A screen pushed over the room in capture mode (as the room's picture grid is) has the keys to
// itself: its Escape leaves the capture alone. Back in the room the bar holds them again, and the
// room closed with the bar up leaves nothing holding them.
TEST_F(ChatRoomKeysTest, CaptureModeHoldsTheKeysOnlyWhileTheRoomShows) {
    ASSERT_NO_FATAL_FAILURE(openWithDraft());
    ASSERT_TRUE(harness->tap(vc->captureBtn));
    harness->push(*nav, std::make_shared<ui::ViewController>());
    harness->settle();
    ui::Responder::pressKey(ui::keyInputEscape);
    harness->pop(*nav);
    // Back in the room, it asks its information again.
    answer("roomInfo", roomJson(20, 20));
    answer("tinyUserInfoList", {{"users", entity::Json::array()}});
    ASSERT_FALSE(vc->captureV->isHidden()) << "the Escape of the screen above closed the capture";

    typeAndReturn("x");
    EXPECT_EQ(sends(), 0u);
    EXPECT_EQ(vc->tv->imotiText(), "draft");
    escape();
    EXPECT_TRUE(vc->captureV->isHidden());
    EXPECT_TRUE(vc->tv->isFirstResponder());

    ASSERT_TRUE(harness->tap(vc->captureBtn));
    harness->pop(*nav);
    harness->settle();
    EXPECT_FALSE(harness->firstResponder()) << "the closed room's capture bar still holds the keys";
}

// The period chooser (1년/전체) over the search field: nothing typed reaches the field and Return
// starts no search; Escape or a chosen period closes it and the field has the keys again.
TEST_F(ChatRoomKeysTest, ThePeriodChooserHoldsTheKeysAboveTheSearchField) {
    openLoaded(20, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->searchBtn));
    ASSERT_TRUE(vc->searchField->isFirstResponder());
    ASSERT_TRUE(harness->type("주간"));
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "closed by Escape" : "closed by 전체");
        ASSERT_TRUE(harness->tap(vc->dateBtn));
        ASSERT_FALSE(vc->selectV->isHidden());
        typeAndReturn("x");
        EXPECT_EQ(vc->searchField->text(), "주간");
        EXPECT_FALSE(vc->isSearch);
        EXPECT_FALSE(vc->selectV->isHidden());
        if (byEscape)
            escape();
        else
            ASSERT_TRUE(harness->tap(vc->selectV->viewWithTag(5)));
        EXPECT_TRUE(vc->selectV->isHidden());
        EXPECT_EQ(vc->dateL->text(), byEscape ? "1년" : "전체");
        EXPECT_TRUE(vc->searchField->isFirstResponder());
        EXPECT_FALSE(vc->searchView->isHidden());
    }
    harness->type("회의");
    EXPECT_EQ(vc->searchField->text(), "주간회의");
}

// The new-message preview above the input closes with Escape; a second Escape finds nothing open
// and the input keeps its keys and its draft.
TEST_F(ChatRoomKeysTest, EscapeClosesTheNewMessagePreview) {
    ASSERT_NO_FATAL_FAILURE(openWithDraft(81, 150, 81, 150));
    vc->tableView->setContentOffset({0, 0});
    push("notiChat", message(151, "minsu.kim", 1, "새 메시지"));
    ASSERT_FALSE(vc->notiV->isHidden());
    escape();
    EXPECT_TRUE(vc->notiV->isHidden());
    EXPECT_TRUE(vc->tv->isFirstResponder());
    escape();
    EXPECT_TRUE(vc->tv->isFirstResponder());
    harness->type("!");
    EXPECT_EQ(vc->tv->imotiText(), "draft!");
}

}  // namespace
