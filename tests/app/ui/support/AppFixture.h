#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/AppDelegate.h"
#include "platform/uikit/Window.h"
#include "tests/support/ControllerHarness.h"
#include "ui/popup/LoadingView.h"

namespace uitest {

// The controller harness with the application's delegate as start-up leaves it: the window and the
// one loading overlay.
class AppFixture {
  public:
    explicit AppFixture(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::phone) : harness(idiom) {
        delegate = std::make_shared<AppDelegate>();
        delegate->window = harness.appWindow();
        delegate->loadingView = std::make_shared<LoadingView>();
        harness.application()->setDelegate(delegate);
    }
    ~AppFixture() { harness.application()->setDelegate(nullptr); }

    ui::test::ControllerHarness harness;
    std::shared_ptr<AppDelegate> delegate;
};

// build/<preset>/screens: the build folder is the nearest folder above the test program that holds
// CMakeCache.txt.
inline std::filesystem::path screensFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    while (!folder.empty() && !std::filesystem::exists(folder / "CMakeCache.txt") &&
           folder != folder.root_path()) {
        folder = folder.parent_path();
    }
    auto screens = folder / "screens";
    std::filesystem::create_directories(screens);
    return screens;
}

}  // namespace uitest
