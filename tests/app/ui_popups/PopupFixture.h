#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/uikit/ViewController.h"
#include "tests/app/ui/support/AppFixture.h"

namespace popuptest {

// The repository's resources folder: beside the sources ctest names, else found from this file.
inline std::filesystem::path repositoryResources() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return std::filesystem::path(source) / "resources";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "resources";
}

// The repository's resources as the bundle, and a documents folder of the test's own, removed
// afterwards.
class TempDocuments {
  public:
    TempDocuments() {
        ui::Bundle::main().setBundlePath(repositoryResources());
        ui::Image::setBundleRoot(repositoryResources());
        folder = std::filesystem::temp_directory_path() /
                 ("ui_popups_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(folder);
        ui::FileManager::setDocumentsDirectory(folder);
    }
    ~TempDocuments() {
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// The application as start-up leaves it, with a plain screen as the window's root.
class ScreenFixture : public testing::Test {
  protected:
    explicit ScreenFixture(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::phone) : app(idiom) {
        root = std::make_shared<ui::ViewController>();
        root->view()->setBackgroundColor(ui::Color::fromRGB255(236, 240, 245));
        app.harness.show(root);
    }
    TempDocuments documents;
    uitest::AppFixture app;
    std::shared_ptr<ui::ViewController> root;
};

// Writes the window's picture to build/<preset>/screens/<name>.png.
inline void writeScreen(ui::test::Harness& harness, const std::string& name) {
    auto image = harness.snapshot();
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->writePng(uitest::screensFolder() / (name + ".png")));
}

inline std::string idiomName(ui::UserInterfaceIdiom idiom) {
    return idiom == ui::UserInterfaceIdiom::phone ? "phone" : "tablet";
}

}  // namespace popuptest
