#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/foundation/FileManager.h"

// Points the documents folder at a fresh temporary folder for one test. No session bus is reachable,
// so the store keeps its key in the file beside it (and never in the keyring of whoever runs the tests).
class DocumentsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kavro-no-session-bus", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "quenbylib-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ui::FileManager::setDocumentsDirectory(root);
    }
    void TearDown() override {
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
};
