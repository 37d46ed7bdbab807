#include "chatlist/older/ChatRoomSetupLayout.h"
#include "chatroom/older/ChatRoomTitleBar.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "ui/popup/CommonActionSheetViewController.h"

namespace {

using namespace olderroomtest;

// The older room on a desktop, its field holding a draft.
class OlderRoomKeysTest : public OlderRoomTest {
  protected:
    void SetUp() override {
        OlderRoomTest::SetUp();
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
        openLoaded(20, 20, 1, 20);
        typeText("draftXV");
    }
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        OlderRoomTest::TearDown();
    }
    std::string draft() const { return vc->inputBar->inputEditText->text(); }
    bool fieldHasKeys() const { return vc->inputBar->inputEditText->isFirstResponder(); }
    bool panelShown() const { return vc->chatRoomSetupLayout && vc->chatRoomSetupLayout->window(); }
    void openPanel() {
        ASSERT_TRUE(harness->tap(vc->titleBar->setupButton));
        harness->advance(ChatRoomViewController::setupPanelAnimation + 0.1);
        ASSERT_TRUE(panelShown());
    }
    // What the desktop host does with a key: a letter is typed where a field has the keys, an
    // Escape nobody takes ends editing.
    void hostKey(const std::string& input) {
        auto first = ui::Responder::currentFirstResponder();
        if (input.size() == 1 && input != ui::keyInputReturn && first && first->showsKeyboard())
            first->insertText(input);
        else if (!ui::Responder::pressKey(input) && input == ui::keyInputEscape)
            harness->appWindow()->endEditing(true);
        harness->advance(1);
    }
};

// The leave sheet over the side menu cancelled: the menu has the keys again, so a letter and Return
// reach no field beneath it; Escape then closes the menu and the field has its keys back.
TEST_F(OlderRoomKeysTest, AfterTheLeaveSheetTheSideMenuKeepsTheKeys) {
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "sheet closed by Escape" : "sheet closed by 취소");
        openPanel();
        EXPECT_FALSE(fieldHasKeys());
        ASSERT_TRUE(harness->tap(vc->chatRoomSetupLayout->exitLayout));
        harness->advance(CommonActionSheetViewController::slideSeconds + 0.1);
        auto sheet =
            std::dynamic_pointer_cast<CommonActionSheetViewController>(vc->presentedViewController());
        ASSERT_TRUE(sheet);
        if (byEscape)
            hostKey(ui::keyInputEscape);
        else
            ASSERT_TRUE(harness->tap(sheet->cancelButton));
        harness->advance(CommonActionSheetViewController::slideSeconds + 0.1);
        ASSERT_FALSE(vc->presentedViewController());

        hostKey("K");
        hostKey(ui::keyInputReturn);
        EXPECT_TRUE(sends().empty());
        EXPECT_EQ(draft(), "draftXV");
        EXPECT_FALSE(fieldHasKeys());
        EXPECT_TRUE(panelShown());

        hostKey(ui::keyInputEscape);
        EXPECT_FALSE(panelShown());
        EXPECT_TRUE(fieldHasKeys());
    }
    hostKey("K");
    EXPECT_EQ(draft(), "draftXVK");
}

// Escape in the room closes what is open over the field; with nothing open the field keeps its keys,
// so what follows is typed and sent.
TEST_F(OlderRoomKeysTest, EscapeInTheRoomNeverLeavesThePersonTypingIntoNothing) {
    vc->showImotiPad();
    harness->settle();
    ASSERT_EQ(vc->isImotiVisible, true);
    hostKey(ui::keyInputEscape);
    EXPECT_EQ(vc->isImotiVisible, false);

    harness->tap(vc->inputBar->inputEditText);
    hostKey(ui::keyInputEscape);
    EXPECT_TRUE(fieldHasKeys());
    hostKey("K");
    hostKey(ui::keyInputReturn);
    ASSERT_EQ(sends().size(), 1u);
    EXPECT_EQ(sends().front()->body()["chatContent"], "draftXVK");
}

}  // namespace
