/*
 * Tests the per-chat-room alarm switch that KavroDataBaseHelper keeps in an SQLite file. Each test
 * gets a fresh directory from mkdtemp as the documents directory and calls initKavroDB there.
 * rowCount opens the file directly with sqlite3 to see what was actually stored.
 */
#include "frameworks/communication/KavroDataBaseHelper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/foundation/FileManager.h"

namespace {

namespace fs = std::filesystem;

class KavroDataBaseHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavrodb-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of pattern in place. An ASSERT in SetUp skips the test body
        // when the directory cannot be made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ui::FileManager::setDocumentsDirectory(root);
        KavroDataBaseHelper::initKavroDB();
    }
    void TearDown() override {
        // The documents directory is reset before the folder is deleted, so nothing still points
        // at a removed path.
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        fs::remove_all(root);
    }

    // The rows of the database file as an outside reader sees them.
    int rowCount() {
        sqlite3* db = nullptr;
        // count stays -1 when the table is missing or the query fails.
        EXPECT_EQ(sqlite3_open((root / KavroDataBaseHelper::fileName).c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        int count = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM chat_room_alarm", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    fs::path root;
};

// A room that was never switched reads as on, and switching one room leaves the others alone.
// Calling initKavroDB again stands in for a restart and must keep the stored value.
TEST_F(KavroDataBaseHelperTest, AlarmSwitchRoundTripsAndSurvivesARestart) {
    EXPECT_TRUE(KavroDataBaseHelper::isChatRommNoti("R100"));  // never switched: on

    // What the chat room's toggle does: read, write the opposite.
    KavroDataBaseHelper::updateChatAlarm("R100", !KavroDataBaseHelper::isChatRommNoti("R100"));
    EXPECT_FALSE(KavroDataBaseHelper::isChatRommNoti("R100"));
    EXPECT_TRUE(KavroDataBaseHelper::isChatRommNoti("R101"));

    KavroDataBaseHelper::initKavroDB();
    EXPECT_FALSE(KavroDataBaseHelper::isChatRommNoti("R100"));
    KavroDataBaseHelper::updateChatAlarm("R100", true);
    EXPECT_TRUE(KavroDataBaseHelper::isChatRommNoti("R100"));
}

// Quotes, statements, LIKE wildcards, non-ASCII text and the empty string must each be stored as a
// key of their own.
TEST_F(KavroDataBaseHelperTest, RoomIdsThatLookLikeSqlAreStoredLiterally) {
    const std::string rooms[] = {
        "R1' OR '1'='1",
        "R2'; DROP TABLE chat_room_alarm; --",
        "R3\" ; DELETE FROM chat_room_alarm",
        "방 4 %_",
        "",
    };
    for (const auto& room : rooms)
        KavroDataBaseHelper::updateChatAlarm(room, false);

    for (const auto& room : rooms)
        EXPECT_FALSE(KavroDataBaseHelper::isChatRommNoti(room)) << room;
    EXPECT_TRUE(KavroDataBaseHelper::isChatRommNoti("R1"));  // no wildcard or OR matched it
    // Five rows mean the table survived and no two ids were merged into one row.
    EXPECT_EQ(rowCount(), 5);                                // the table is still there, one row each
}

}  // namespace
