// The room-name editor against the development server.

#include <gtest/gtest.h>

#include "OlderListFixture.h"
#include "chatlist/older/ChatRoomNameEditViewController.h"
#include "entity/models/ChatRoomModels.h"

namespace olderlisttest {
namespace {

// Keeps every room the editor reports as renamed, in order, so a case can compare the count before
// and after and read the newest name from back().
class NameListener : public ChatRoomNameEditVCDelegate {
  public:
    void onRoomNameChanged(const std::shared_ptr<RP_ChangeRoomName_S>& room) override {
        renamed.push_back(room);
    }
    std::vector<std::shared_ptr<RP_ChangeRoomName_S>> renamed;
};

// Presents the editor over a bare root controller instead of the hub, so open() can tell whether
// it is still shown just by comparing root's presented controller.
class ChatRoomNameEditTest : public OlderListTest {
  protected:
    void SetUp() override {
        OlderListTest::SetUp();
        root = std::make_shared<ui::ViewController>();
        app->harness.show(root);
        listener = std::make_shared<NameListener>();
    }
    // Releases the editor and the root before the base class tears down the app they were shown
    // in.
    void TearDown() override {
        editor.reset();
        root.reset();
        OlderListTest::TearDown();
    }
    // The room id, name and delegate are all set before presenting; finishing the transition and
    // settling means the text field already holds the name when a test types.
    void openEditor(const std::string& room, const std::string& name) {
        editor = std::make_shared<ChatRoomNameEditViewController>();
        editor->roomId = room;
        editor->roomName = name;
        editor->delegate = listener;
        root->present(editor, true);
        app->harness.finishTransitions();
        app->harness.settle();
    }
    // The typed text replaces the whole field. The test then taps confirm, waits for the server's
    // answer and finishes any transition the answer starts, such as the editor closing.
    void confirm(const std::string& typed) {
        editor->titleEditText->setText(typed);
        ASSERT_TRUE(app->harness.tap(editor->confirmButton));
        app->harness.settle();
        ASSERT_TRUE(waitForAnswer());
        app->harness.finishTransitions();
    }
    bool open() const { return root->presentedViewController() == editor; }
    // Settles first, so that a dialog raised by the answer is already among the harness's alert
    // texts.
    bool alertSays(const std::string& text) {
        app->harness.settle();
        const auto texts = app->harness.alertTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ChatRoomNameEditViewController> editor;
    std::shared_ptr<NameListener> listener;
};

TEST_F(ChatRoomNameEditTest, ComesUpWithTheTitleTheNameAndTheKeyboard) {
    openEditor("A04", "점심 모임");
    EXPECT_EQ(editor->titleTextView->text(), localizedMessage("DIALOGTITLECHANGECHATROOMNAME"));
    EXPECT_EQ(editor->titleEditText->text(), "점심 모임");
    EXPECT_TRUE(editor->titleEditText->isFirstResponder());
}

// Each case opens a fresh editor on A04 and confirms. For example, "  저녁 모임  " is sent trimmed and
// the editor closes; blanks and line breaks send nothing yet still close it; 201 x's are sent
// unchanged, but the refusal leaves the editor open, the text kept and a dialog showing.
TEST_F(ChatRoomNameEditTest, Cases) {
    struct Case {
        const char* what;
        std::string typed;
        std::optional<std::string> sent;  // none: nothing goes out
        bool closes;
        const char* dialog;
    };
    const Case cases[] = {
        {"blanks around", "  저녁 모임  ", "저녁 모임", true, nullptr},
        {"only blanks and breaks", " \n\t \n", std::nullopt, true, nullptr},
        {"the same name", "저녁 모임", "저녁 모임", true, nullptr},
        {"refused by the server", std::string(201, 'x'), std::string(201, 'x'), false,
         "ALERT_SERVER_COMMUNICATION_ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts are taken before each case, since sent requests and the listener's list build up
        // across all the cases in this one test.
        const auto before = bodies("changeRoomName").size();
        const auto heard = listener->renamed.size();
        openEditor("A04", "점심 모임");
        confirm(c.typed);
        ASSERT_EQ(bodies("changeRoomName").size(), before + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_EQ(bodies("changeRoomName").back(),
                      (entity::Json{{"roomId", "A04"}, {"roomName", *c.sent}}));
        }
        EXPECT_EQ(open(), !c.closes);
        // The delegate hears of a rename only when something went out and no dialog showed.
        const bool accepted = c.sent && !c.dialog;
        ASSERT_EQ(listener->renamed.size(), heard + (accepted ? 1 : 0));
        if (accepted) {
            EXPECT_EQ(listener->renamed.back()->roomName(), *c.sent);
        }
        if (c.dialog) {
            EXPECT_TRUE(alertSays(localizedMessage(c.dialog)));
            EXPECT_EQ(editor->titleEditText->text(), c.typed);  // kept for another try
            EXPECT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
        }
        // A case that leaves the editor open dismisses it here, so the next openEditor presents on
        // a root with nothing presented.
        if (open()) {
            editor->dismiss(false);
            app->harness.finishTransitions();
        }
    }
}

TEST_F(ChatRoomNameEditTest, ATimeOutShowsItsDialogAndKeepsTheEditor) {
    openEditor("A04", "점심 모임");
    // Makes the next request fail with code 995; the test expects the timeout dialog for it, the
    // editor still shown and no rename reported.
    channel->failNextWith = 995;
    confirm("야식 모임");
    EXPECT_TRUE(alertSays(localizedMessage("ALERT_TIMEOUT_ERROR")));
    EXPECT_TRUE(open());
    EXPECT_TRUE(listener->renamed.empty());
}

}  // namespace
}  // namespace olderlisttest
