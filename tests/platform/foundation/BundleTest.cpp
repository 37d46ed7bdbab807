/*
 * Checks the resource bundle against a throwaway folder: per-language text tables, resource
 * lookups kept inside the folder, version info with defaults, and the folder taken from the
 * environment. SetUp builds the folder and points the bundle at it before any lookup; TearDown
 * deletes it.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/FileManager.h"

namespace {

namespace fs = std::filesystem;
using ui::Bundle;
using ui::FileManager;

class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "foundation-bundle-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's own writable
        // buffer; a null return stops the fixture.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        FileManager::createDirectory(root / "ko.lproj");
        FileManager::createDirectory(root / "assets" / "images");
        // The table mixes both comment styles, escapes, an unterminated value and a later entry
        // with no spaces around the equals sign, so one broken line must not stop the rest being
        // read.
        FileManager::writeAtomically(root / "ko.lproj" / "messages.strings",
                                     "/* 공통 */\n"
                                     "\"COMMON_OK\" = \"확인\";\n"
                                     "// a comment line\n"
                                     "\"QUOTED\" = \"say \\\"hi\\\" \\\\ now\\nnext\";\n"
                                     "\"BROKEN\" = \"no end\n"
                                     "\"AFTER\"=\"still read\";\n");
        FileManager::writeAtomically(root / "assets" / "images" / "icon.png", "png");
        FileManager::writeAtomically(root / "secret.txt", "x");
        bundle.setBundlePath(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    Bundle bundle;
};

TEST_F(BundleTest, TextTableByLanguageWithEscapes) {
    EXPECT_EQ(bundle.localizedString("COMMON_OK", "ko"), "확인");
    EXPECT_EQ(bundle.localizedString("QUOTED", "ko"), "say \"hi\" \\ now\nnext");
    EXPECT_EQ(bundle.localizedString("AFTER", "ko"), "still read");
    // A broken entry, a missing key, a language without a table and a language name with a parent
    // step all give back the key itself.
    EXPECT_EQ(bundle.localizedString("BROKEN", "ko"), "BROKEN");
    EXPECT_EQ(bundle.localizedString("MISSING", "ko"), "MISSING");
    EXPECT_EQ(bundle.localizedString("COMMON_OK", "en"), "COMMON_OK");
    EXPECT_EQ(bundle.localizedString("COMMON_OK", "../ko"), "COMMON_OK");
}

TEST_F(BundleTest, ResourcesStayInsideTheBundle) {
    EXPECT_EQ(bundle.pathForResource("icon", "png", "assets/images"),
              root / "assets" / "images" / "icon.png");
    EXPECT_EQ(bundle.pathForResource("secret", "txt"), root / "secret.txt");
    EXPECT_EQ(bundle.pathForResource("missing", "png", "assets/images"), std::nullopt);
    // A parent step in either the subfolder or the name is refused, even though the file it leads
    // to exists.
    EXPECT_EQ(bundle.pathForResource("secret", "txt", "assets/.."), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("../secret", "txt", "assets"), std::nullopt);
}

TEST_F(BundleTest, VersionAndIdentifierFromInfoOrDefaults) {
    EXPECT_EQ(bundle.shortVersionString(), "1.0.0");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.kavro.kavro6");
    FileManager::writeAtomically(
        root / "Info.strings",
        "\"CFBundleShortVersionString\" = \"6.2.1\";\n\"CFBundleVersion\" = \"47\";\n");
    bundle.setBundlePath(root);  // drops the cached tables
    EXPECT_EQ(bundle.shortVersionString(), "6.2.1");
    EXPECT_EQ(bundle.bundleVersion(), "47");
}

TEST_F(BundleTest, BundleFolderFromEnvironment) {
    Bundle fresh;
    ::setenv("KAVRO_BUNDLE_DIR", root.c_str(), 1);
    // The same object follows the variable set after it was made, then falls back to a folder
    // named resources once it is unset.
    EXPECT_EQ(fresh.bundlePath(), root);
    ::unsetenv("KAVRO_BUNDLE_DIR");
    EXPECT_EQ(fresh.bundlePath().filename(), "resources");
}

}  // namespace
