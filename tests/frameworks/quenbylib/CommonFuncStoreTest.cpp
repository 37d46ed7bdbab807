/*
 * Tests the settings and secret store behind CommonFunc and Util across restarts, changes of
 * documents folder, and damage done to its files. Each test gets a fresh temporary documents
 * folder from the DocumentsFolder fixture. A second initCommon call plays a new run of the
 * program. execute opens the store's SQLite file directly to alter sealed values. Most checks read
 * back through CommonFunc; one test inspects the raw bytes and permissions of every file in the
 * folder.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "DocumentsFolder.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "frameworks/quenbylib/Util.h"

namespace {

namespace fs = std::filesystem;

using StoreTest = DocumentsFolder;

// Reads a whole file as raw bytes, so the scan below can search every byte of the store's files.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs one statement on the store's file from outside, as someone with the file in hand would.
void execute(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // An ASSERT failure here returns from this helper only; the calling test goes on to its next
    // step.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts a null message, so this runs whether or not the statement failed.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(StoreTest, EverythingWrittenSurvivesARestart) {
    CommonFunc::initCommon("com.example.kavro6");
    CommonFunc::setData("Y", "PinActiveYN");
    // An empty value must read back as "" rather than as absent.
    CommonFunc::setData("", "APNSPushKey");
    // The quote, newline and SQL text in both key and value must come back byte for byte, with
    // every other entry still readable afterwards.
    CommonFunc::setData("한글 값\n'; DROP TABLE settings; --", "odd'key");
    CommonFunc::savePin("482913");
    CommonFunc::savePattern("0,1,2,5,8");
    CommonFunc::saveUserId("hong.gildong");
    CommonFunc::saveUserPw("cipher-text-of-the-password");
    // Util's keychain-style data lives in the same store and must survive the same restart.
    Util::saveKeyChainData("KC_ZEVERU_SHARED_DATA", "shared text");

    CommonFunc::initCommon("com.example.kavro6");  // a new run of the program

    EXPECT_EQ(CommonFunc::getData("PinActiveYN"), "Y");
    EXPECT_EQ(CommonFunc::getData("APNSPushKey"), "");
    EXPECT_EQ(CommonFunc::getData("odd'key"), "한글 값\n'; DROP TABLE settings; --");
    EXPECT_EQ(CommonFunc::getPin(), "482913");
    EXPECT_EQ(CommonFunc::getPattern(), "0,1,2,5,8");
    EXPECT_EQ(CommonFunc::getSavedUserId(), "hong.gildong");
    EXPECT_EQ(CommonFunc::getSavedUserPw(), "cipher-text-of-the-password");
    EXPECT_EQ(Util::loadKeyChainData("KC_ZEVERU_SHARED_DATA"), "shared text");
}

TEST_F(StoreTest, NothingWrittenReadsAsAbsentAndALaterWriteReplaces) {
    CommonFunc::initCommon("app");
    // Nothing has been written in this fresh folder, so each read gives nullopt, not an empty
    // string.
    EXPECT_EQ(CommonFunc::getData("LastPinType"), std::nullopt);
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
    EXPECT_EQ(CommonFunc::getPattern(), std::nullopt);
    EXPECT_EQ(CommonFunc::getSavedUserPw(), std::nullopt);
    EXPECT_EQ(Util::loadKeyChainData("KC_ZEVERU_SHARED_DATA"), std::nullopt);

    // Writing the same key twice must keep only the second value, for settings and for the PIN
    // alike.
    CommonFunc::setData("0", "LastPinType");
    CommonFunc::setData("1", "LastPinType");
    CommonFunc::savePin("111111");
    CommonFunc::savePin("222222");
    EXPECT_EQ(CommonFunc::getData("LastPinType"), "1");
    EXPECT_EQ(CommonFunc::getPin(), "222222");
}

TEST_F(StoreTest, SecretsAreNotReadableInTheStoresFiles) {
    CommonFunc::initCommon("app");
    const std::string pin = "739182";
    const std::string password = "Secret-Password-Cipher";
    CommonFunc::savePin(pin);
    CommonFunc::savePattern("8,4,0,1,2");
    CommonFunc::saveUserPw(password);
    CommonFunc::setData("visible", "PlainSetting");
    CommonFunc::initCommon("app");

    std::string everything;
    // Every regular file under the folder is concatenated, so a secret left in plain form in any
    // of them would be found.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            everything += fileBytes(entry.path());
    ASSERT_NE(everything.find("visible"), std::string::npos);  // the files were read
    EXPECT_EQ(everything.find(pin), std::string::npos);
    EXPECT_EQ(everything.find("8,4,0,1,2"), std::string::npos);
    EXPECT_EQ(everything.find(password), std::string::npos);

    struct stat info {};
    // Both the key file and the store file must be readable and writable by the owner only.
    ASSERT_EQ(::stat((root / SecretStore::keyFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    ASSERT_EQ(::stat((root / SecretStore::storeFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(StoreTest, ASecretThatWasTamperedWithOrMovedReadsAsAbsent) {
    const fs::path store = root / SecretStore::storeFileName;
    struct Case {
        const char* name;
        std::function<void()> tamper;
    };
    const Case cases[] = {
        {"a byte of the sealed PIN changed",
         [&] {
             // Flips the first byte of the sealed PIN: 00 becomes 01 and anything else becomes 00,
             // so the value always changes while its length stays the same.
             execute(store,
                     "UPDATE secrets SET value = CAST((CASE WHEN substr(value, 1, 1) = x'00' THEN x'01' ELSE "
                     "x'00' END)"
                     " || substr(value, 2) AS BLOB) WHERE key = 'pin'");
         }},
        {"the sealed pattern copied over the PIN",
         [&] {
             // The pattern's sealed value is intact under the same key, so reading it back as the
             // PIN failing means a sealed value must be bound to the entry it was written for.
             execute(store,
                     "UPDATE secrets SET value = (SELECT value FROM secrets WHERE key = 'pattern') WHERE key "
                     "= 'pin'");
         }},
        {"the key file replaced", [&] { fs::remove(root / SecretStore::keyFileName); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves both secrets again, so the pattern exists for the copy case whatever the
        // previous case did.
        CommonFunc::initCommon("app");
        CommonFunc::savePin("135790");
        CommonFunc::savePattern("2,4,6");
        c.tamper();
        // The damage is done between runs, and after reopening, the PIN read must give nullopt
        // rather than a wrong value.
        CommonFunc::initCommon("app");
        EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
        CommonFunc::savePin("135790");  // the store stays usable
        EXPECT_EQ(CommonFunc::getPin(), "135790");
    }
}

TEST_F(StoreTest, TheStoreFollowsTheDocumentsFolder) {
    CommonFunc::initCommon("app");
    CommonFunc::setData("first", "Where");
    CommonFunc::savePin("000111");

    const fs::path other = root / "other-user";
    fs::create_directories(other);
    // Switching the documents folder without calling initCommon again must already route reads and
    // writes to a store in the new folder.
    ui::FileManager::setDocumentsDirectory(other);
    EXPECT_EQ(CommonFunc::getData("Where"), std::nullopt);
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
    // This write goes to the other folder's store; the reads after switching back show the first
    // store kept "first".
    CommonFunc::setData("second", "Where");

    ui::FileManager::setDocumentsDirectory(root);
    EXPECT_EQ(CommonFunc::getData("Where"), "first");
    EXPECT_EQ(CommonFunc::getPin(), "000111");
}

}  // namespace

namespace {

// The wrong-guess limit removes only what opens the lock or resumes the session; the saved id and
// password and every setting stay, also for the next run of the program.
TEST_F(StoreTest, ForgettingTheLockKeepsEverythingElse) {
    CommonFunc::initCommon("app");
    CommonFunc::savePin("482913");
    CommonFunc::savePattern("0,3,6");
    CommonFunc::saveUserPw("cipher");
    CommonFunc::saveAesPw1("session-key");
    CommonFunc::saveUserId("hong.gildong");
    for (const char* key : {"PinActiveYN", "LastPinType", "ChatMode", "APNSPushKey"})
        CommonFunc::setData("value of " + std::string(key), key);

    // Removes the PIN, the pattern and the AesPw1 value; the reopen after it shows that the
    // removal reached the files.
    CommonFunc::removeLockSecrets();
    CommonFunc::initCommon("app");

    // The three getters share one signature, so they can sit in one braced list as function
    // pointers.
    for (auto read : {CommonFunc::getPin, CommonFunc::getPattern, CommonFunc::getAesPw1})
        EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(CommonFunc::getSavedUserId(), "hong.gildong");
    EXPECT_EQ(CommonFunc::getSavedUserPw(), "cipher");
    for (const char* key : {"PinActiveYN", "LastPinType", "ChatMode", "APNSPushKey"})
        EXPECT_EQ(CommonFunc::getData(key), "value of " + std::string(key)) << key;
}

}  // namespace
