#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "chatroom/ChatVC.h"
#include "platform/render/Image.h"
#include "platform/services/ImagePickerController.h"
#include "platform/uikit/ImageView.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/platform/services/CameraStandIn.h"
#include "tests/platform/services/EnvironmentValue.h"

namespace {

namespace fs = std::filesystem;
using chatroomtest::ChatRoomTest;

class ChatRoomCameraTest : public ChatRoomTest {
  protected:
    void save(const std::string& name) {
        ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
    }
    std::shared_ptr<ui::ImagePickerController> picker() const {
        return std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController());
    }

    ui::test::CameraStandIn camera{"room-camera"};
    // camera is declared first, so it is built before this reference to its folder is taken.
    const fs::path& folder = camera.folder();
};

TEST_F(ChatRoomCameraTest, WithoutAStandInTheAddButtonSaysThereIsNoCamera) {
    ui::test::EnvironmentValue noStandIn{"KAVRO_CAMERA_DIR", std::nullopt};
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->addBtn));
    harness->finishTransitions();
    const auto texts = harness->alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "카메라를 지원하지 않는 기기입니다."), texts.end());
    EXPECT_FALSE(picker());
    save("chatroom_camera_none_phone");
}

TEST_F(ChatRoomCameraTest, TheStandInFolderShowsItsPicturesAndOneIsTaken) {
    ui::test::EnvironmentValue standIn{"KAVRO_CAMERA_DIR", folder.string()};
    ASSERT_TRUE(
        ui::Image::filled(ui::Color::fromRGB255(220, 80, 60), {640, 480})->writePng(folder / "desk.png"));
    ASSERT_TRUE(
        ui::Image::filled(ui::Color::fromRGB255(60, 140, 220), {480, 640})->writePng(folder / "window.png"));
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->addBtn));
    harness->finishTransitions();
    ASSERT_TRUE(picker());
    EXPECT_TRUE(harness->alertTexts().empty());
    // Each picture is shown, not only named.
    std::size_t shown = 0;
    // Counts image views in a window whose image is at least 180 pixels wide, so both written
    // pictures must show as images, not bare names.
    for (const auto& view : harness->findAll<ui::ImageView>())
        shown += view->window() && view->image() && view->image()->pixelWidth() >= 180;
    EXPECT_EQ(shown, 2u);
    save("chatroom_camera_standin_phone");

    ASSERT_TRUE(harness->tapText("window.png"));
    harness->finishTransitions();
    EXPECT_FALSE(picker());
    // The room sends what was taken.
    ASSERT_TRUE(vc->tmpImage);
    EXPECT_TRUE(vc->tmpImage->isMobile());
}

}  // namespace
