/*
 * Tests drive the older message composer from a plain host screen through a shared gtest fixture.
 * The fixture points the image picker at a temporary camera folder that holds one large PNG.
 * `RecordingComposer` records each upload instead of sending it, and `answerUpload` later feeds a
 * reply back through `responseTcpData`. The call order is `SetUp`, then `open`, then actions on
 * the returned composer such as `type`, `takePicture` and `tapSend`. `TearDown` releases the
 * composer and host before it resets the picker settings and deletes the folder.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messagebox/SendMessageViewController.h"
#include "messagebox/compose/SendMessageBars.h"
#include "platform/services/ImagePickerController.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace composetest {

using entity::Json;
using msgboxtest::CannedChannel;

// The composer with its uploads kept for the test to answer, as the canned channel keeps requests.
class RecordingComposer : public SendMessageViewController {
  public:
    // One recorded `startUpload` call, kept as it was passed so tests can check its bytes, file
    // name and message id.
    struct Upload {
        std::optional<std::string> bytes;
        std::string fileName;
        std::int64_t msgId = 0;
    };
    void startUpload(const std::optional<std::string>& bytes, const std::string& fileName,
                     std::int64_t msgId) override {
        // Each upload the composer starts is appended here in call order, and nothing reaches the
        // network.
        uploads.push_back({bytes, fileName, msgId});
    }
    // Answers one upload as the upload manager would.
    void answerUpload(std::int32_t status = 0, std::optional<std::string> body = std::string("{}")) {
        // A zero status also passes a result string, while any other status passes none, so
        // success and failure differ in two arguments. Every answer carries the same `uploadImage`
        // key and does not say which recorded upload it is for.
        responseTcpData(status, 3, status == 0 ? std::optional<std::string>("svok") : std::nullopt, body,
                        false, std::nullopt, RequestKey(std::string("uploadImage")));
    }
    std::vector<Upload> uploads;
};

// The type becomes the number after `|` in the composer's TO id list, so `member("u1", …, 2)`
// shows up as `u1|2`.
inline std::shared_ptr<RP_DptUser_R> member(const std::string& id, const std::string& name, int type,
                                            const std::optional<std::string>& position = std::nullopt) {
    auto user = std::make_shared<RP_DptUser_R>();
    user->setUID(id);
    user->setUNM(name);
    user->setUTY(type);
    user->setPoz(position);
    return user;
}
// Builds a group whose id is the value listed by `getToGroupIdList` and `getCcGroupIdList`.
inline std::shared_ptr<RP_DptGrp_R> group(std::int64_t id, const std::string& name) {
    auto g = std::make_shared<RP_DptGrp_R>();
    g->setGID(id);
    g->setGNM(name);
    return g;
}

// A host screen that presents the composer, as the message detail and the menu do.
class ComposeTest : public msgboxtest::MessageBoxTest {
  protected:
    using msgboxtest::MessageBoxTest::MessageBoxTest;

    void SetUp() override {
        MessageBoxTest::SetUp();
        // The process id in the folder name stops test processes that run at the same time from
        // sharing or deleting each other's camera folder.
        camera =
            std::filesystem::temp_directory_path() / ("kavro-compose-camera-" + std::to_string(::getpid()));
        std::filesystem::create_directories(camera);
        // These settings make the picker work without a device camera. A test can still call
        // `setCameraAvailable(false)` after `SetUp` to reach the no-camera path.
        ui::ImagePickerController::setCameraAvailable(true);
        ui::ImagePickerController::setCameraFolder(camera);
        // At 2048×1536 the shot is larger than the 1024-pixel long side the composer resizes to,
        // so the resizing can be measured.
        ASSERT_TRUE(ui::Image::filled(ui::Color::fromRGB255(30, 160, 90), {2048, 1536})
                        ->writePng(camera / "shot.png"));
    }
    void TearDown() override {
        // The composer and host are released first, so their teardown runs while the picker
        // settings and the camera folder still exist.
        composer.reset();
        host.reset();
        ui::ImagePickerController::setCameraAvailable(std::nullopt);
        ui::ImagePickerController::setCameraFolder(std::nullopt);
        // This overload reports errors through `ignored` instead of throwing, so a folder that is
        // already gone cannot fail teardown.
        std::error_code ignored;
        std::filesystem::remove_all(camera, ignored);
        MessageBoxTest::TearDown();
    }

    // Presents a composer set up by `prepare` and lets it appear.
    std::shared_ptr<RecordingComposer> open(const std::function<void(RecordingComposer&)>& prepare = {}) {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        composer = std::make_shared<RecordingComposer>();
        // `prepare` runs before `present`, so fields such as `__users` and `originMsg` are already
        // set when the composer first appears.
        if (prepare)
            prepare(*composer);
        host->present(composer, false);
        // Settling and then finishing transitions lets the presentation complete before the caller
        // touches the composer.
        harness().settle();
        harness().finishTransitions();
        return composer;
    }
    // This is false after the composer is dismissed, and also when `open` has never run, because
    // `host` is then null.
    bool composerOpen() const { return host && host->presentedViewController() == composer; }

    // A shot through the title bar's camera button.
    void takePicture() {
        // A fatal ASSERT inside a void helper returns only from the helper. The calling test keeps
        // running, but the failure is still recorded.
        ASSERT_TRUE(harness().tap(composer->titleBar->addPhotoButton));
        harness().finishTransitions();
        auto picker =
            std::dynamic_pointer_cast<ui::ImagePickerController>(composer->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pick(camera / "shot.png"));
        harness().finishTransitions();
        harness().settle();
    }
    void type(const std::string& text) {
        // The editor is focused first so that the harness sends the typed keys to the message text
        // and not to another field.
        composer->messageEditText->becomeFirstResponder();
        ASSERT_TRUE(harness().type(text));
    }
    void tapSend() {
        ASSERT_TRUE(harness().tap(composer->titleBar->sendButton));
        harness().settle();
    }
    // Returns the body of the most recent request sent with `key`, or a null Json when no such
    // request was sent.
    Json lastBody(const std::string& key) const {
        auto sent = channel->withKey(key);
        return sent.empty() ? Json() : sent.back().body();
    }

    std::filesystem::path camera;
    std::shared_ptr<BaseViewController> host;
    std::shared_ptr<RecordingComposer> composer;
};

}  // namespace composetest
