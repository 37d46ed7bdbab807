/*
 * Keeps each chat room's alarm switch in a SQLite table in the documents folder. Each public
 * static method takes one process-wide mutex and calls current(), which reopens the database
 * whenever the documents folder differs from the one it was opened for. AlarmDatabase holds the
 * connection and two prepared statements that are reused on every call. When opening fails there
 * is no database: reads answer true, writes are only logged, and the next call tries to open
 * again.
 */
#include "frameworks/communication/KavroDataBaseHelper.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace {

// One connection with its prepared statements; room ids reach SQL only through bindings.
class AlarmDatabase {
  public:
    static std::unique_ptr<AlarmDatabase> open(const std::filesystem::path& file) {
        // Private to the user from the start; SQLite would use the umask.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return nullptr;
        ::close(fd);
        std::unique_ptr<AlarmDatabase> db(new AlarmDatabase());
        // Without SQLITE_OPEN_CREATE this open fails on a missing file, so the file is made first.
        // FULLMUTEX serialises use of the connection.
        if (sqlite3_open_v2(file.c_str(), &db->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
            SQLITE_OK)
            return nullptr;
        // Waits up to 2000 ms for another connection's lock instead of failing at once.
        sqlite3_busy_timeout(db->db_, 2000);
        // On any failed step, returning drops db, whose destructor finalizes whatever statements
        // were prepared and closes the connection.
        if (sqlite3_exec(db->db_,
                         "CREATE TABLE IF NOT EXISTS chat_room_alarm ("
                         "room_id TEXT PRIMARY KEY NOT NULL, is_noti INTEGER NOT NULL)",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return nullptr;
        // The upsert both inserts a new room and overwrites an existing one; its ON CONFLICT
        // target relies on room_id being the primary key.
        if (sqlite3_prepare_v2(db->db_, "SELECT is_noti FROM chat_room_alarm WHERE room_id = ?1", -1,
                               &db->select_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db->db_,
                               "INSERT INTO chat_room_alarm (room_id, is_noti) VALUES (?1, ?2) "
                               "ON CONFLICT(room_id) DO UPDATE SET is_noti = excluded.is_noti",
                               -1, &db->upsert_, nullptr) != SQLITE_OK)
            return nullptr;
        return db;
    }

    ~AlarmDatabase() {
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    // An empty result means no row was found or binding failed. Reset and clearing the bindings
    // run on every path, so the shared statement is ready for the next call.
    std::optional<bool> isNoti(const std::string& roomId) {
        sqlite3_stmt* s = select_;
        std::optional<bool> result;
        if (bind(s, roomId) && sqlite3_step(s) == SQLITE_ROW)
            result = sqlite3_column_int(s, 0) != 0;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return result;
    }

    // Succeeds only when the step reports SQLITE_DONE.
    bool update(const std::string& roomId, bool isNoti) {
        sqlite3_stmt* s = upsert_;
        bool ok = bind(s, roomId) && sqlite3_bind_int(s, 2, isNoti ? 1 : 0) == SQLITE_OK &&
                  sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return ok;
    }

  private:
    AlarmDatabase() = default;

    static bool bind(sqlite3_stmt* s, const std::string& roomId) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call;
        // the length is passed explicitly.
        return sqlite3_bind_text64(s, 1, roomId.c_str(), roomId.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// All three are touched only while databaseMutex is held. openFolder is set even when opening
// fails, so a failure is remembered for that folder.
std::mutex databaseMutex;
std::optional<std::filesystem::path> openFolder;
std::unique_ptr<AlarmDatabase> database;

// The database of the current documents folder; none when it cannot be opened.
AlarmDatabase* current() {
    // Callers must hold databaseMutex.
    auto folder = ui::FileManager::documentsDirectory();
    if (database && openFolder == folder)
        return database.get();
    database.reset();
    openFolder = folder;
    database = AlarmDatabase::open(folder / KavroDataBaseHelper::fileName);
    if (!database)
        ui::log("KavroDataBaseHelper: the local database cannot be opened");
    return database.get();
}

}  // namespace

void KavroDataBaseHelper::initKavroDB() {
    std::lock_guard lock(databaseMutex);
    // Clearing both forces current() to open anew, even for the same folder.
    database.reset();
    openFolder.reset();
    current();
}

bool KavroDataBaseHelper::isChatRommNoti(const std::string& roomId) {
    std::lock_guard lock(databaseMutex);
    auto* db = current();
    // A room with no stored row, or no database at all, has its alarm on.
    return db ? db->isNoti(roomId).value_or(true) : true;
}

void KavroDataBaseHelper::updateChatAlarm(const std::string& roomId, bool isNoti) {
    std::lock_guard lock(databaseMutex);
    auto* db = current();
    if (!db || !db->update(roomId, isNoti))
        ui::log("KavroDataBaseHelper: could not store a room's alarm");
}
