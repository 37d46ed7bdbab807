#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/Image.h"
#include "platform/services/ImagePickerController.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/platform/services/CameraStandIn.h"
#include "tests/platform/services/EnvironmentValue.h"

namespace {

namespace fs = std::filesystem;
using namespace olderroomtest;

class OlderRoomCameraTest : public OlderRoomTest {
  protected:
    // Returns null unless the room currently presents an image picker.
    std::shared_ptr<ui::ImagePickerController> picker() const {
        return std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController());
    }

    ui::test::CameraStandIn camera{"older-camera"};
    // Members are built in declaration order, so camera exists before this reference to its folder
    // is bound.
    const fs::path& folder = camera.folder();
};

TEST_F(OlderRoomCameraTest, WithoutAStandInTheAddButtonSaysThereIsNoCamera) {
    ui::test::EnvironmentValue noStandIn{"KAVRO_CAMERA_DIR", std::nullopt};
    openLoaded(10, 10, 1, 10);
    ASSERT_TRUE(harness->tap(vc->inputBar->addImageButton));
    harness->finishTransitions();
    EXPECT_TRUE(harness->findByText("카메라를 지원하지 않는 기기입니다."));
    EXPECT_FALSE(picker());
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_older_camera_none_phone.png"));
}

TEST_F(OlderRoomCameraTest, TheStandInFolderShowsItsPictures) {
    // The 640 by 480 picture is written before the variable points at the folder and the room
    // opens, so the picker finds desk.png.
    ASSERT_TRUE(
        ui::Image::filled(ui::Color::fromRGB255(220, 80, 60), {640, 480})->writePng(folder / "desk.png"));
    ui::test::EnvironmentValue standIn{"KAVRO_CAMERA_DIR", folder.string()};
    openLoaded(10, 10, 1, 10);
    ASSERT_TRUE(harness->tap(vc->inputBar->addImageButton));
    harness->finishTransitions();
    ASSERT_TRUE(picker());
    EXPECT_FALSE(harness->findByText("카메라를 지원하지 않는 기기입니다."));
    EXPECT_TRUE(harness->findByText("desk.png"));
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_older_camera_standin_phone.png"));
}

}  // namespace
