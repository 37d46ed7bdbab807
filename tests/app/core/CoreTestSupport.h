#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

#include "core/_Server.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/render/Image.h"

namespace coretest {

// The repository's resources folder: beside the sources ctest names, else found from this file.
inline std::filesystem::path repositoryResources() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return std::filesystem::path(source) / "resources";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
           "resources";
}

// Each test reads the repository's resources and keeps its settings in a fresh documents folder;
// the device's zone and locale go back to the machine's afterwards.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cases change the process-wide configuration; each starts from the compiled-in one.
        const _Server& config = _Server::shared();
        savedServerConfig = {config.type, config.isTest, config.isNew};
        useBundle(repositoryResources());
        documents = std::filesystem::temp_directory_path() /
                    ("kavro-core-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        ui::FileManager::setDocumentsDirectory(documents);
    }
    void TearDown() override {
        _Server& config = _Server::shared();
        std::tie(config.type, config.isTest, config.isNew) = savedServerConfig;
        useBundle(std::nullopt);
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::TimeZone::setCurrent(std::nullopt);
        ui::Locale::setCurrent(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(documents, ignored);
    }
    static void useBundle(std::optional<std::filesystem::path> folder) {
        ui::Bundle::main().setBundlePath(folder);
        ui::Image::setBundleRoot(folder);
    }
    std::tuple<ServerType, bool, bool> savedServerConfig;
    static int& counter() {
        static int value = 0;
        return value;
    }

    std::filesystem::path documents;
};

}  // namespace coretest
