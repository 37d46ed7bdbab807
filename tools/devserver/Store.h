#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

// The server's world on disk: one SQLite database in the state folder, written ahead (WAL). What a
// batch changed is in the file once the batch commits, so killing the process loses nothing that was
// answered. Statements are prepared once and take their values only as bound parameters. One server
// holds the file at a time (exclusive locking); it is used from one thread at a time.
class Store {
  public:
    // The tables' layout; a file of an earlier version is upgraded in place, one of a later version
    // is refused (start it again with --reset).
    static constexpr int kSchemaVersion = 4;

    // Opens the file, or makes it with the empty tables. Throws std::runtime_error when it cannot
    // (another server holds it, it is not a database, or it is of another version).
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Removes the database and its write-ahead files.
    static void remove(const std::filesystem::path& file);

    class Rows;
    // Runs a query with the values bound to its parameters in order (integers, texts, none).
    template <class... Values>
    Rows query(std::string_view sql, const Values&... values);
    // Runs a statement that returns no rows; the number of rows it changed.
    template <class... Values>
    std::int64_t run(std::string_view sql, const Values&... values);

    // Runs an INSERT; the row id of the row it made.
    template <class... Values>
    std::int64_t insert(std::string_view sql, const Values&... values);

    // The next `count` numbers of a named counter (from `first` when it was never used), kept in the
    // store; the first of them.
    std::int64_t next(std::string_view counter, std::int64_t first, std::int64_t count = 1);
    // Moves a counter so that its next number is at least `atLeast`.
    void raise(std::string_view counter, std::int64_t atLeast);

    // The changes made while the outermost batch lives are one transaction: commit() writes them,
    // leaving without it (an exception) undoes them. Inner batches join the outer one.
    class Batch {
      public:
        explicit Batch(Store& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

      private:
        Store& store_;
        bool outer_;
        bool done_ = false;
    };

  private:
    struct Statement;
    // A statement of the text that is not in use, prepared on first use.
    Statement& statement(std::string_view sql);
    void bindValue(Statement& s, int index, std::nullopt_t);
    void bindInteger(Statement& s, int index, std::int64_t value);
    void bindValue(Statement& s, int index, std::string_view value);
    void bindValue(Statement& s, int index, const std::string& value) {
        bindValue(s, index, std::string_view(value));
    }
    void bindValue(Statement& s, int index, const char* value) {
        bindValue(s, index, std::string_view(value));
    }
    template <class T>
    requires std::is_integral_v<T>
    void bindValue(Statement& s, int index, T value) {
        bindInteger(s, index, static_cast<std::int64_t>(value));
    }
    template <class T>
    void bindValue(Statement& s, int index, const std::optional<T>& value) {
        if (value)
            bindValue(s, index, *value);
        else
            bindValue(s, index, std::nullopt);
    }
    template <class... Values>
    Statement& bound(std::string_view sql, const Values&... values) {
        Statement& s = statement(sql);
        int index = 0;
        (bindValue(s, ++index, values), ...);
        return s;
    }
    std::int64_t finish(Statement& s);
    std::int64_t lastRow() const;
    void execute(const char* sql);
    void createTables();
    void upgradeFromVersion1();
    void upgradeFromVersion2();
    void upgradeFromVersion3();
    [[noreturn]] void fail(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    // Prepared statements by their text; a text used again while its rows are read gets another.
    std::map<std::string, std::vector<std::unique_ptr<Statement>>, std::less<>> statements_;
    int depth_ = 0;
};

// The rows of one query, read one at a time; its statement is free again once this goes.
class Store::Rows {
  public:
    Rows(Store& store, Statement& statement) : store_(&store), statement_(&statement) {}
    Rows(Rows&& other) noexcept;
    Rows& operator=(Rows&&) = delete;
    ~Rows();

    // Steps to the next row; false when there is none.
    bool next();
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    // None for a NULL.
    std::optional<std::string> optionalText(int column) const;
    bool isNull(int column) const;

  private:
    Store* store_;
    Statement* statement_;
};

template <class... Values>
Store::Rows Store::query(std::string_view sql, const Values&... values) {
    return Rows(*this, bound(sql, values...));
}

template <class... Values>
std::int64_t Store::insert(std::string_view sql, const Values&... values) {
    finish(bound(sql, values...));
    return lastRow();
}

template <class... Values>
std::int64_t Store::run(std::string_view sql, const Values&... values) {
    return finish(bound(sql, values...));
}

}  // namespace devserver
