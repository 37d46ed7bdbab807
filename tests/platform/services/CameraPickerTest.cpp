#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/services/ImagePickerController.h"
#include "platform/uikit/ImageView.h"
#include "tests/platform/services/CameraStandIn.h"
#include "tests/platform/services/EnvironmentValue.h"
#include "tests/support/ControllerHarness.h"
#include "tests/support/DevServerProcess.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

class CameraPickerTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.show(presenter); }
    // Presents with animation, then finishes the harness's transitions so the sheet's views exist
    // before the caller searches them.
    std::shared_ptr<ImagePickerController> presentCamera() {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(ImagePickerSourceType::camera);
        presenter->present(picker, true);
        harness.finishTransitions();
        return picker;
    }
    // Fails the calling test, not this helper's caller, through ASSERT_TRUE; the snapshot is
    // whatever the harness currently shows.
    void save(const std::string& name) {
        const auto screens = testsupport::DevServerProcess::buildFolder() / "screens";
        fs::create_directories(screens);
        ASSERT_TRUE(harness.snapshot()->writePng(screens / (name + ".png")));
    }
    // The pictures the sheet shows, by their shapes (width over height).
    std::vector<double> shownShapes() {
        // Image views under 100 pixels wide are skipped so small icons are not counted as
        // pictures. Sorting makes the result independent of view order; for example 480x640,
        // 300x300 and 640x480 give 0.75, 1 and about 1.333.
        std::vector<double> shapes;
        for (const auto& view : harness.findAll<ImageView>()) {
            if (view->image() && view->image()->pixelWidth() >= 100) {
                shapes.push_back(view->image()->size().width / view->image()->size().height);
            }
        }
        std::sort(shapes.begin(), shapes.end());
        return shapes;
    }

    test::CameraStandIn camera{"camera-test"};
    const fs::path& folder = camera.folder();
    test::ControllerHarness harness;
    std::shared_ptr<ViewController> presenter = std::make_shared<ViewController>();
};

// One row of the availability table: the environment to set and whether the camera should then be
// reported available.
struct AvailabilityCase {
    const char* what;
    std::optional<std::string> standIn;  // KAVRO_CAMERA_DIR; "@" is the test's folder
    std::optional<std::string> camera;   // KAVRO_CAMERA
    bool available;
};

TEST_F(CameraPickerTest, OnlyAStandInFolderMakesACamera) {
    const std::vector<AvailabilityCase> cases{
        {"nothing set", std::nullopt, std::nullopt, false},
        {"empty setting", "", std::nullopt, false},
        {"stand-in folder", "@", std::nullopt, true},
        {"missing folder", "/nonexistent/kavro-camera", std::nullopt, false},
        {"switched off", "@", "none", false},
    };
    for (const auto& c : cases) {
        std::optional<std::string> standIn = c.standIn;
        // The placeholder becomes the fixture's own folder, which exists, unlike the "missing
        // folder" case.
        if (standIn == "@") {
            standIn = folder.string();
        }
        // Both values are restored at the end of each iteration, so no case leaks into the next;
        // this local camera hides the fixture member of the same name.
        test::EnvironmentValue dir{"KAVRO_CAMERA_DIR", standIn};
        test::EnvironmentValue camera{"KAVRO_CAMERA", c.camera};
        EXPECT_EQ(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera), c.available)
            << c.what;
        // The photo library is expected to stay available whatever the camera settings are.
        EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary))
            << c.what;
    }
}

TEST_F(CameraPickerTest, TheCameraShowsThePicturesOfItsFolder) {
    test::EnvironmentValue dir{"KAVRO_CAMERA_DIR", folder.string()};
    ASSERT_TRUE(Image::filled(Color::fromRGB255(220, 80, 60), {640, 480})->writePng(folder / "desk.png"));
    ASSERT_TRUE(Image::filled(Color::fromRGB255(60, 140, 220), {480, 640})->writePng(folder / "window.png"));
    ASSERT_TRUE(Image::filled(Color::fromRGB255(60, 180, 90), {300, 300})->writePng(folder / "plant.png"));
    auto picker = presentCamera();
    const auto shapes = shownShapes();
    // Matches the sorted shapes of window (480/640), plant (300/300) and desk (640/480).
    const std::vector<double> expected{0.75, 1, 640.0 / 480};
    ASSERT_EQ(shapes.size(), expected.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_NEAR(shapes[i], expected[i], 0.01) << i;
    }
    for (const auto* name : {"desk.png", "window.png", "plant.png"}) {
        EXPECT_TRUE(harness.findByText(name)) << name;
    }
    save("services_camera_standin");
    ASSERT_TRUE(harness.tapText("plant.png"));
    harness.finishTransitions();
    // Tapping one picture is expected to dismiss the picker, leaving nothing presented.
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(CameraPickerTest, AnEmptyCameraSaysSoInsteadOfABlankSheet) {
    ImagePickerController::setCameraAvailable(true);
    test::EnvironmentValue dir{"KAVRO_CAMERA_DIR", std::nullopt};
    presentCamera();
    EXPECT_TRUE(shownShapes().empty());
    EXPECT_TRUE(harness.findByText("No pictures to take"));
    EXPECT_TRUE(harness.findByText("Cancel"));
    save("services_camera_empty");
}

}  // namespace
}  // namespace ui
