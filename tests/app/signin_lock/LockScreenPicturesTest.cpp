/*
 * Renders the lock screens in the middle of use and writes each one as a PNG into the shared
 * screens folder, first with the phone idiom and then with the tablet idiom. Each helper points
 * the documents directory at a fresh temporary folder for this process and points bundle and image
 * lookup at the repository's resources. It then shows a PIN screen with three digits entered, a
 * pattern screen with a stroke still held, and a biometric screen with its prompt up. The older
 * helper also shows the lock settings screen. Once the fixture's scope closes, the global paths
 * are reset and the folder is removed.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/services/LAContext.h"
#include "platform/services/ServiceHost.h"
#include "platform/uikit/Button.h"
#include "signin/lock/BioVC.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinSetupViewController.h"
#include "signin/lock/PinVC.h"
#include "signin/lock/PinViewController.h"
#include "tests/app/signin_lock/LockTestSupport.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

namespace fs = std::filesystem;

// Pictures of the newer lock screens mid-use, phone and tablet, into build/<dir>/screens.
void pictures(ui::UserInterfaceIdiom idiom, const std::string& size) {
    // The process id in the name keeps test programs running at the same time from sharing one
    // documents folder.
    const fs::path documents =
        fs::temp_directory_path() / ("kavro-lock-pictures-" + std::to_string(::getpid()));
    fs::create_directories(documents);
    ui::FileManager::setDocumentsDirectory(documents);
    ui::Bundle::main().setBundlePath(locktest::repositoryResources());
    ui::Image::setBundleRoot(locktest::repositoryResources());
    // Reset so the biometric prompt does not start from settings an earlier test changed.
    ui::LAContext::reset();
    {
        // The fixture lives in this block so it is destroyed before the global paths below are
        // cleared.
        uitest::AppFixture app(idiom);
        const auto folder = uitest::screensFolder();

        auto pin = std::make_shared<PinVC>();
        pin->isBackButton = true;
        pin->step = 0;
        app.harness.show(pin);
        // numbers is indexed by digit, so taps on 1, 3 and 5 must leave userInput as "135" before
        // the picture.
        for (int digit : {1, 3, 5})
            app.harness.tap(pin->numbers[static_cast<std::size_t>(digit)]);
        ASSERT_EQ(pin->userInput, "135");
        ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("signin_lock_pin_" + size + ".png")));

        auto pattern = std::make_shared<PatternVC>();
        pattern->isBackButton = false;
        // With no step, the stroke is only drawn and nothing is registered.
        pattern->step = std::nullopt;
        app.harness.show(pattern);
        auto& grid = *pattern->drawPatternView;
        // Converts a point in the grid's own coordinates into window coordinates, which harness
        // touches expect.
        auto at = [&](double x, double y) { return grid.convertPointTo({x, y}, nullptr); };
        auto touch = app.harness.touchDown(at(40, 40));
        // Dot centres sit at 40, 135 and 230 on each axis, so these moves reach tags 0, 4, 8 and
        // 5, giving "00040805". The first move repeats the touch-down point because touching down
        // chooses nothing. The last point, (255, 88), lies between dots, so the finger ends on no
        // dot.
        for (ui::Point p : {ui::Point{40, 40}, {135, 135}, {230, 230}, {230, 135}, {255, 88}})
            app.harness.touchMove(touch, at(p.x, p.y));
        ASSERT_EQ(grid.getPatternString(), "00040805");
        // The picture is taken before the finger lifts so the stroke shows in progress.
        ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("signin_lock_pattern_" + size + ".png")));
        app.harness.touchUp(touch);

        // Held weakly so the provider never keeps the window alive after the fixture goes.
        std::weak_ptr<ui::View> window = app.harness.window();
        // Supplies a key window to the services while the biometric screen is up. It is cleared
        // before the fixture's scope ends.
        ui::ServiceHost::setKeyWindowProvider([window] { return window.lock(); });
        auto bio = std::make_shared<BioVC>();
        bio->isBackButton = true;
        bio->step = 0;
        app.harness.show(bio);
        app.harness.settle();
        // settle lets the screen start its prompt after appearing, and the picture needs that
        // prompt showing.
        ASSERT_TRUE(bio->__context && bio->__context->prompt());
        ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("signin_lock_bio_" + size + ".png")));
        ui::ServiceHost::setKeyWindowProvider(nullptr);
    }
    ui::FileManager::setDocumentsDirectory(std::nullopt);
    ui::Bundle::main().setBundlePath(std::nullopt);
    ui::Image::setBundleRoot(std::nullopt);
    // A failed removal is caught in this code instead of throwing, so a leftover folder does not
    // fail the test.
    std::error_code ignored;
    fs::remove_all(documents, ignored);
}

// Pictures of the older lock screens and the lock settings mid-use, phone and tablet.
void olderPictures(ui::UserInterfaceIdiom idiom, const std::string& size) {
    const fs::path documents =
        fs::temp_directory_path() / ("kavro-lock-older-pictures-" + std::to_string(::getpid()));
    fs::create_directories(documents);
    ui::FileManager::setDocumentsDirectory(documents);
    ui::Bundle::main().setBundlePath(locktest::repositoryResources());
    ui::Image::setBundleRoot(locktest::repositoryResources());
    ui::LAContext::reset();
    {
        uitest::AppFixture app(idiom);
        const auto folder = uitest::screensFolder();

        auto pin = std::make_shared<PinViewController>();
        pin->isBackButton = true;
        pin->step = 0;
        app.harness.show(pin);
        for (int digit : {2, 4, 6})
            app.harness.tap(pin->numbers[static_cast<std::size_t>(digit)]);
        ASSERT_EQ(pin->userInput, "246");
        ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("signin_lock_older_pin_" + size + ".png")));

        auto pattern = std::make_shared<PatternViewController>();
        pattern->isBackButton = false;
        pattern->step = std::nullopt;
        app.harness.show(pattern);
        auto& grid = *pattern->drawPatternView;
        auto at = [&](double x, double y) { return grid.convertPointTo({x, y}, nullptr); };
        auto touch = app.harness.touchDown(at(40, 40));
        // Reaches tags 0, 1, 4, 7 and 8 in that order, then ends between dots at (255, 182),
        // giving "0001040708".
        for (ui::Point p : {ui::Point{40, 40}, {135, 40}, {135, 135}, {135, 230}, {230, 230}, {255, 182}})
            app.harness.touchMove(touch, at(p.x, p.y));
        ASSERT_EQ(grid.getPatternString(), "0001040708");
        ASSERT_TRUE(
            app.harness.snapshot()->writePng(folder / ("signin_lock_older_pattern_" + size + ".png")));
        app.harness.touchUp(touch);

        std::weak_ptr<ui::View> window = app.harness.window();
        ui::ServiceHost::setKeyWindowProvider([window] { return window.lock(); });
        auto bio = std::make_shared<FingerPrintViewController>();
        bio->isBackButton = true;
        bio->step = 0;
        app.harness.show(bio);
        app.harness.settle();
        ASSERT_TRUE(bio->__context && bio->__context->prompt());
        ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("signin_lock_older_bio_" + size + ".png")));
        // The prompt is ended and settled before moving on so it does not linger over the settings
        // screen's picture.
        bio->__context->invalidate();
        app.harness.settle();
        ui::ServiceHost::setKeyWindowProvider(nullptr);

        auto settings = std::make_shared<PinSetupViewController>();
        app.harness.show(settings);
        app.harness.settle();
        ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("signin_lock_settings_" + size + ".png")));
    }
    ui::FileManager::setDocumentsDirectory(std::nullopt);
    ui::Bundle::main().setBundlePath(std::nullopt);
    ui::Image::setBundleRoot(std::nullopt);
    std::error_code ignored;
    fs::remove_all(documents, ignored);
}

// Each test runs phone then tablet, and the two sets of file names differ only in the size suffix.
TEST(LockScreenPicturesTest, OlderScreensPhoneAndTablet) {
    olderPictures(ui::UserInterfaceIdiom::phone, "phone");
    olderPictures(ui::UserInterfaceIdiom::pad, "tablet");
}

TEST(LockScreenPicturesTest, PhoneAndTablet) {
    pictures(ui::UserInterfaceIdiom::phone, "phone");
    pictures(ui::UserInterfaceIdiom::pad, "tablet");
}

}  // namespace
