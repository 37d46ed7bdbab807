/*
 * Stores string values under text keys in one table of an SQLite file. open validates the table
 * name, creates the file with owner-only permissions, turns on secure delete, creates the table
 * and prepares five statements. get, set, remove, isEmpty and clear each run one of those
 * statements under mutex_. A Reset guard unbinds each statement on every exit so it can be reused;
 * the destructor finalizes them and closes the database.
 */
#include "frameworks/quenbylib/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// One or more lowercase ASCII letters or underscores, so the name spliced into the statements
// carries no quote, space or punctuation.
bool isPlainName(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

// SQLite would create the file with the umask's mode; make it private first.
bool createPrivateFile(const std::filesystem::path& file) {
    // O_NOFOLLOW fails the open when the last path component is a symbolic link. fchmod also
    // narrows an existing file that was created with wider permissions.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

// Binds text as a blob so every byte, including NUL, survives.
bool bindBytes(sqlite3_stmt* statement, int index, std::string_view bytes) {
    // An empty value still gets a non-null pointer, because a null pointer would bind SQL NULL,
    // which the NOT NULL column refuses.
    return sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                               SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

struct Reset {
    sqlite3_stmt* statement;
    ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& file,
                                                   std::string_view table) {
    if (!isPlainName(table) || !createPrivateFile(file))
        return nullptr;
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    // On failure, dropping store runs the destructor, which closes the handle sqlite3_open_v2 set
    // and finalizes the still-null statements.
    if (sqlite3_open_v2(file.c_str(), &store->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(store->db_, 2000);
    // A removed secret or setting must not linger in the file's free pages.
    if (sqlite3_exec(store->db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    // The table name is one of ours (checked above); only values go through bindings.
    const std::string name(table);
    const std::string create =
        "CREATE TABLE IF NOT EXISTS " + name + " (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";
    if (sqlite3_exec(store->db_, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    const std::string select = "SELECT value FROM " + name + " WHERE key = ?1";
    const std::string upsert =
        "INSERT INTO " + name +
        " (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    const std::string remove = "DELETE FROM " + name + " WHERE key = ?1";
    const std::string any = "SELECT 1 FROM " + name + " LIMIT 1";
    const std::string clear = "DELETE FROM " + name;
    if (sqlite3_prepare_v2(store->db_, select.c_str(), -1, &store->select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db_, upsert.c_str(), -1, &store->upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db_, remove.c_str(), -1, &store->delete_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db_, any.c_str(), -1, &store->any_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db_, clear.c_str(), -1, &store->clear_, nullptr) != SQLITE_OK)
        return nullptr;
    return store;
}

KeyValueStore::~KeyValueStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(any_);
    sqlite3_finalize(clear_);
    sqlite3_close(db_);
}

std::optional<std::string> KeyValueStore::get(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Declared before binding so the statement is reset and unbound on every return path,
    // including a failed bind.
    Reset reset{select_};
    if (!bindText(select_, 1, key))
        return std::nullopt;
    if (sqlite3_step(select_) != SQLITE_ROW)
        return std::nullopt;
    const void* data = sqlite3_column_blob(select_, 0);
    int size = sqlite3_column_bytes(select_, 0);
    // A zero-length blob comes back as a null pointer and is read here as an empty string.
    return std::string(static_cast<const char*>(data), data ? static_cast<std::size_t>(size) : 0);
}

bool KeyValueStore::set(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Reset reset{upsert_};
    if (!bindText(upsert_, 1, key) || !bindBytes(upsert_, 2, value))
        return false;
    return sqlite3_step(upsert_) == SQLITE_DONE;
}

bool KeyValueStore::isEmpty() {
    std::lock_guard lock(mutex_);
    Reset reset{any_};
    // True when the probe finds no row, and also when the step fails.
    return sqlite3_step(any_) != SQLITE_ROW;
}

bool KeyValueStore::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    Reset reset{delete_};
    if (!bindText(delete_, 1, key))
        return false;
    // Removing a key that is not present still ends with SQLITE_DONE and returns true.
    return sqlite3_step(delete_) == SQLITE_DONE;
}

bool KeyValueStore::clear() {
    std::lock_guard lock(mutex_);
    Reset reset{clear_};
    return sqlite3_step(clear_) == SQLITE_DONE;
}
