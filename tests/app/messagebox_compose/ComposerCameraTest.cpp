// The camera of the three composers that open it can be left without a picture.

#include "messagebox/compose/SendMessageViewController2.h"
#include "notes/SendNoteViewController.h"
#include "platform/foundation/Locale.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"
#include "ui/views/SheetPanelSupport.h"

namespace composetest {
namespace {

// A composer as its opener shows it: the screen, its camera button and its typing area.
struct Opened {
    std::shared_ptr<ui::ViewController> composer;
    std::shared_ptr<ui::Button> camera;
    std::shared_ptr<ui::TextView> text;
};

class ComposerCameraTest : public ComposeTest {
  protected:
    void TearDown() override {
        opened = {};
        ui::Locale::setCurrent(std::nullopt);
        ComposeTest::TearDown();
    }
    // The newer note composer, in a bottom-sheet panel as the profiles and note boxes open it.
    void openNote() {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        auto note = std::make_shared<SendNoteViewController>();
        presentInSheetPanel(*host, note, {}, {});
        harness().finishTransitions();
        settle();
        opened = {note, note->cameraBtn, note->messageTV};
    }
    // The older composer for a new message, as the menu opens it.
    void openMessage() {
        auto c = open();
        opened = {c, c->titleBar->addPhotoButton, c->messageEditText};
    }
    // The second composer, presented with no receivers.
    void openSecond() {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        auto second = std::make_shared<SendMessageViewController2>();
        second->__users = entity::ModelList<RP_DptUser_R>{};
        host->present(second, false);
        harness().settle();
        harness().finishTransitions();
        opened = {second, second->titleBar->addPhotoButton, second->messageEditText};
    }
    std::shared_ptr<ui::ImagePickerController> picker() const {
        return std::dynamic_pointer_cast<ui::ImagePickerController>(
            opened.composer->presentedViewController());
    }

    Opened opened;
};

TEST_F(ComposerCameraTest, CancelAndEscapeCloseTheCameraAndKeepWhatWasTyped) {
    ui::Locale::setCurrent("ko_KR");
    struct Composer {
        const char* name;
        std::function<void()> open;
    };
    const Composer composers[] = {
        {"note composer", [this] { openNote(); }},
        {"new message", [this] { openMessage(); }},
        {"second composer", [this] { openSecond(); }},
    };
    for (const auto& composer : composers) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(composer.name) + (escape ? ", Escape" : ", 취소"));
            composer.open();
            ASSERT_TRUE(harness().tap(opened.text));
            ASSERT_TRUE(harness().type("회의는 3시입니다"));
            ASSERT_TRUE(harness().tap(opened.camera));
            harness().finishTransitions();
            ASSERT_TRUE(picker());
            if (escape) {
                // As the desktop host hands the key on.
                EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
            } else {
                ASSERT_TRUE(harness().tapText("취소"));
            }
            harness().finishTransitions();
            harness().settle();
            EXPECT_FALSE(picker());
            EXPECT_TRUE(opened.composer->view()->window());
            EXPECT_EQ(opened.text->text(), "회의는 3시입니다");
            host->dismiss(false);
            harness().finishTransitions();
        }
    }
}

}  // namespace
}  // namespace composetest
