/*
 * Checks file helpers on a fresh temporary folder: joining only plain names, whole-file atomic
 * writes, listing with sizes and dates, removal, the documents folder, and the log sink. TearDown
 * deletes the folder and resets both documents settings, so no test sees another's choice.
 */
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace {

namespace fs = std::filesystem;
using ui::FileManager;

class FileManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "foundation-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        fs::remove_all(root);
        FileManager::setDocumentsDirectory(std::nullopt);
        ::unsetenv("KAVRO_DOCUMENTS_DIR");
    }

    // Gives the names of a folder's entries in the order listed, or an empty list when the folder
    // cannot be read.
    std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> result;
        auto entries = FileManager::contentsOfDirectory(folder);
        if (entries)
            for (const auto& info : *entries)
                result.push_back(info.name);
        return result;
    }

    fs::path root;
};

TEST_F(FileManagerTest, SafeJoinRefusesEveryEscapingName) {
    // Refused: empty or dot names, absolute paths, parent steps, subpaths with either slash, any
    // embedded NUL, a bare slash and a trailing slash.
    const std::string refused[] = {
        "",         ".",          "..",   "/etc/passwd",          "../secret",          "a/../../secret",
        "sub/file", "..\\secret", "a\\b", std::string("a\0b", 3), std::string("\0", 1), "/",
        "file/"};
    for (const auto& name : refused) {
        EXPECT_EQ(FileManager::safeJoin(root, name), std::nullopt) << name;
    }
    // Names that only contain dots or a tilde are accepted as literal file names directly under
    // the folder.
    for (const std::string name : {"report.pdf", "..hidden", "...", "한글 파일.txt", "a..b", "~"}) {
        auto path = FileManager::safeJoin(root, name);
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(path->parent_path(), root);
        EXPECT_EQ(path->filename().string(), name);
    }
}

TEST_F(FileManagerTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    const fs::path file = root / "chat.json";
    ASSERT_TRUE(FileManager::writeAtomically(file, "first"));
    // The second write holds a NUL and must replace the whole first content, not just its start.
    ASSERT_TRUE(FileManager::writeAtomically(file, std::string("second\0with nul", 15)));
    EXPECT_EQ(FileManager::read(file), std::string("second\0with nul", 15));
    // Only the target is left, so no temporary file survives the write.
    EXPECT_EQ(names(root), std::vector<std::string>{"chat.json"});

    // A write into a missing folder fails instead of creating it, and reading a folder gives
    // nothing.
    EXPECT_FALSE(FileManager::writeAtomically(root / "missing" / "x", "data"));
    EXPECT_EQ(FileManager::read(root / "missing" / "x"), std::nullopt);
    EXPECT_EQ(FileManager::read(root), std::nullopt);
}

TEST_F(FileManagerTest, CreateListAndRemove) {
    // Intermediate folders are made, and an existing folder counts as success.
    ASSERT_TRUE(FileManager::createDirectory(root / "CHATFILE" / "R1"));
    ASSERT_TRUE(FileManager::createDirectory(root / "CHATFILE"));  // already there
    ASSERT_TRUE(FileManager::writeAtomically(root / "CHATFILE" / "b.png", "12345"));
    ASSERT_TRUE(FileManager::writeAtomically(root / "CHATFILE" / "a.txt", "1"));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 8);
    fs::last_write_time(root / "CHATFILE" / "a.txt", old);

    auto entries = FileManager::contentsOfDirectory(root / "CHATFILE");
    ASSERT_TRUE(entries);
    // Entries come sorted by name, with the upper-case R1 ahead of the lower-case files.
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "R1");
    EXPECT_TRUE((*entries)[0].isDirectory);
    EXPECT_EQ((*entries)[1].name, "a.txt");
    EXPECT_EQ((*entries)[2].name, "b.png");
    EXPECT_EQ((*entries)[2].size, 5u);
    EXPECT_FALSE((*entries)[2].isDirectory);
    // Eight days older than the file written just after it.
    EXPECT_NEAR(ui::timeIntervalBetween((*entries)[2].modificationDate, (*entries)[1].modificationDate),
                8 * 24 * 3600, 600);
    // Creation may not come after modification, with one second allowed for timestamp rounding.
    EXPECT_LE((*entries)[2].creationDate, (*entries)[2].modificationDate + std::chrono::duration<double>(1));

    EXPECT_TRUE(FileManager::removeItem(root / "CHATFILE"));
    EXPECT_FALSE(FileManager::fileExists(root / "CHATFILE"));
    // Removing something already gone still reports success.
    EXPECT_TRUE(FileManager::removeItem(root / "CHATFILE"));  // nothing left either way
    EXPECT_EQ(FileManager::contentsOfDirectory(root / "CHATFILE"), std::nullopt);
}

TEST_F(FileManagerTest, DocumentsFolderFromSetterThenEnvironment) {
    ::setenv("KAVRO_DOCUMENTS_DIR", (root / "env-docs").c_str(), 1);
    EXPECT_EQ(FileManager::documentsDirectory(), root / "env-docs");
    // The folder named by the environment is created when it is first asked for.
    EXPECT_TRUE(FileManager::isDirectory(root / "env-docs"));
    FileManager::setDocumentsDirectory(root / "second-user");
    EXPECT_EQ(FileManager::documentsDirectory(), root / "second-user");
    FileManager::setDocumentsDirectory(std::nullopt);
    // Clearing the setter goes back to the environment.
    EXPECT_EQ(FileManager::documentsDirectory(), root / "env-docs");
}

TEST(LogTest, LinesReachTheSinkAsTheyStand) {
    std::vector<std::string> lines;
    ui::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    ui::log("@@ request REQ_LOGIN");
    ui::log("@@ response REQ_LOGIN");
    ui::Log::setSink(nullptr);
    // Lines reach the sink unchanged and in order; setting a null sink ends capture before the
    // check.
    EXPECT_EQ(lines, (std::vector<std::string>{"@@ request REQ_LOGIN", "@@ response REQ_LOGIN"}));
}

}  // namespace
