#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One table of key/value pairs in an SQLite file, read and written through prepared statements
// only. Values are byte strings; a value reads back exactly as written. The file is private to the
// user (0600). Removed values are overwritten in the file, not only unlinked from the table.
class KeyValueStore {
  public:
    // Opens (creating when needed) the file and the table. `table` is one of the framework's own
    // table names, never outside input. None when the file cannot be opened.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file, std::string_view table);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::optional<std::string> get(std::string_view key);
    bool set(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    // True when the table holds nothing.
    bool isEmpty();
    // Removes every pair.
    bool clear();

  private:
    KeyValueStore() = default;

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* any_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};
