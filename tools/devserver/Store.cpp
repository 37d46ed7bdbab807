/*
 * Wraps one SQLite database file for the dev server. The constructor opens it with an exclusive
 * lock in WAL mode, creates or upgrades the tables to kSchemaVersion inside a single Batch, and
 * rejects a file of an unknown version. Statements are prepared once per SQL text and pooled, each
 * marked in use while a run or a Rows cursor holds it, so the same SQL can be open more than once
 * at a time. Batch nests by depth: only the outermost issues BEGIN and COMMIT, or rolls back when
 * destroyed uncommitted. Named counters hand out ranges of ids from the counters table.
 */
#include "tools/devserver/Store.h"

#include <sqlite3.h>

#include <stdexcept>
#include <system_error>

namespace devserver {

namespace {

// Which kept file of the message attachments each file name of a note stands for (since version 3).
constexpr const char* kNoteFiles =
    "CREATE TABLE IF NOT EXISTS note_files(msg_id INTEGER NOT NULL, name TEXT NOT NULL, stored TEXT NOT NULL,"
    " PRIMARY KEY(msg_id, name)) STRICT";

// Version 4 of the tables. Lists inside a row (members of a buddy group, files and receivers of a
// note, the members of a stored log) are JSON arrays of texts.
constexpr const char* kTables[] = {
    "CREATE TABLE counters(name TEXT PRIMARY KEY, next INTEGER NOT NULL) STRICT",
    "CREATE TABLE company(id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL,"
    " client_version TEXT NOT NULL, update_url TEXT NOT NULL) STRICT",
    "CREATE TABLE departments(ordinal INTEGER PRIMARY KEY, id INTEGER NOT NULL UNIQUE,"
    " parent_id INTEGER NOT NULL, name TEXT NOT NULL, name_en TEXT NOT NULL, seq INTEGER NOT NULL) STRICT",
    "CREATE TABLE members(ordinal INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE, login_id TEXT NOT NULL,"
    " master_user_id TEXT NOT NULL, name TEXT NOT NULL, name_en TEXT NOT NULL, position TEXT NOT NULL,"
    " dept_id INTEGER NOT NULL, tel TEXT NOT NULL, extension TEXT NOT NULL, mobile TEXT NOT NULL,"
    " email TEXT NOT NULL, picture TEXT NOT NULL, biz TEXT NOT NULL, status INTEGER NOT NULL,"
    " phone_status INTEGER NOT NULL, seq INTEGER NOT NULL, password TEXT, main_post INTEGER NOT NULL) STRICT",
    "CREATE TABLE buddy_groups(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, id INTEGER NOT NULL,"
    " parent_id INTEGER NOT NULL, name TEXT NOT NULL, seq INTEGER NOT NULL, members TEXT NOT NULL,"
    " UNIQUE(owner, id)) STRICT",
    "CREATE TABLE rooms(room_id TEXT PRIMARY KEY, name TEXT NOT NULL, created TEXT NOT NULL,"
    " last_sequence INTEGER NOT NULL) STRICT",
    "CREATE TABLE room_members(ordinal INTEGER PRIMARY KEY, room_id TEXT NOT NULL, user_id TEXT NOT NULL,"
    " entered_sequence INTEGER NOT NULL, read_sequence INTEGER NOT NULL, exited_sequence INTEGER NOT NULL,"
    " exited INTEGER NOT NULL, favorite INTEGER NOT NULL, noti INTEGER NOT NULL, history_id INTEGER NOT NULL,"
    " UNIQUE(room_id, user_id)) STRICT",
    "CREATE TABLE messages(room_id TEXT NOT NULL, sequence INTEGER NOT NULL, chat_id TEXT NOT NULL,"
    " body TEXT NOT NULL, PRIMARY KEY(room_id, sequence), UNIQUE(room_id, chat_id)) STRICT",
    "CREATE TABLE invitations(ordinal INTEGER PRIMARY KEY, room_id TEXT NOT NULL, invitee TEXT NOT NULL,"
    " inviter TEXT NOT NULL, delivered INTEGER NOT NULL, UNIQUE(room_id, invitee)) STRICT",
    "CREATE TABLE chat_logs(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, room_id TEXT NOT NULL,"
    " history_id INTEGER NOT NULL, room_name TEXT NOT NULL, created TEXT NOT NULL,"
    " entered_sequence INTEGER NOT NULL, exited_sequence INTEGER NOT NULL, chatters TEXT NOT NULL) STRICT",
    "CREATE TABLE sessions(person_id TEXT PRIMARY KEY, session_hash TEXT NOT NULL, user_id TEXT NOT NULL,"
    " device_id TEXT NOT NULL, expires INTEGER NOT NULL, previous_hash TEXT) STRICT",
    "CREATE TABLE simple_logins(person_id TEXT NOT NULL, type TEXT NOT NULL, record TEXT NOT NULL,"
    " device_id TEXT NOT NULL, PRIMARY KEY(person_id, type)) STRICT",
    "CREATE TABLE boxes(owner TEXT NOT NULL, kind TEXT NOT NULL, PRIMARY KEY(owner, kind)) STRICT",
    "CREATE TABLE notes(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, id INTEGER NOT NULL,"
    " pending INTEGER NOT NULL, message_class INTEGER NOT NULL, message_type INTEGER NOT NULL,"
    " recv_type INTEGER NOT NULL, cat_id INTEGER NOT NULL, is_read INTEGER NOT NULL,"
    " fav_type INTEGER NOT NULL, deleted INTEGER NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
    " snd_id TEXT NOT NULL, sender_name TEXT NOT NULL, receiver_names TEXT NOT NULL, cc_names TEXT NOT NULL,"
    " date TEXT NOT NULL, date_form INTEGER NOT NULL, emer_yn TEXT NOT NULL, files TEXT NOT NULL,"
    " to_ids TEXT NOT NULL, cc_ids TEXT NOT NULL) STRICT",
    "CREATE INDEX notes_of_owner ON notes(owner)",
    "CREATE TABLE short_messages(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, id INTEGER NOT NULL,"
    " message_type INTEGER NOT NULL, text TEXT NOT NULL, snd_id TEXT NOT NULL, sender_name TEXT NOT NULL,"
    " receiver_names TEXT NOT NULL, date TEXT NOT NULL, UNIQUE(owner, id)) STRICT",
    "CREATE TABLE books(owner TEXT PRIMARY KEY, next_folder INTEGER NOT NULL, next_contact INTEGER NOT NULL)"
    " STRICT",
    "CREATE TABLE book_folders(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, id INTEGER NOT NULL,"
    " parent_id INTEGER NOT NULL, name TEXT NOT NULL, seq INTEGER NOT NULL, rg_id INTEGER NOT NULL,"
    " UNIQUE(owner, id)) STRICT",
    "CREATE TABLE book_contacts(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, id TEXT NOT NULL,"
    " group_id INTEGER NOT NULL, name TEXT NOT NULL, company TEXT NOT NULL, dept TEXT NOT NULL,"
    " position TEXT NOT NULL, biz TEXT NOT NULL, tel1 TEXT NOT NULL, tel2 TEXT NOT NULL,"
    " mobile TEXT NOT NULL, email1 TEXT NOT NULL, email2 TEXT NOT NULL, fax TEXT NOT NULL,"
    " memo TEXT NOT NULL, pic TEXT NOT NULL, UNIQUE(owner, id)) STRICT",
    "CREATE TABLE user_memos(viewer TEXT NOT NULL, person TEXT NOT NULL, post_it_id TEXT NOT NULL,"
    " memo TEXT NOT NULL, PRIMARY KEY(viewer, person)) STRICT",
    "CREATE TABLE notices(user_id TEXT PRIMARY KEY, text TEXT NOT NULL) STRICT",
    "CREATE TABLE device_tokens(user_id TEXT PRIMARY KEY, token TEXT NOT NULL) STRICT",
    "CREATE TABLE chat_modes(user_id TEXT PRIMARY KEY, mode TEXT NOT NULL) STRICT",
    "CREATE TABLE push_configs(user_id TEXT NOT NULL, type TEXT NOT NULL, push_off INTEGER NOT NULL,"
    " PRIMARY KEY(user_id, type)) STRICT",
    "CREATE TABLE call_forwarding(user_id TEXT PRIMARY KEY, tel TEXT NOT NULL) STRICT",
    "CREATE TABLE aliases(user_id TEXT PRIMARY KEY, alias TEXT NOT NULL) STRICT",
    "CREATE TABLE useful_sentences(ordinal INTEGER PRIMARY KEY, h_key TEXT NOT NULL, k_word TEXT NOT NULL,"
    " a_ty INTEGER NOT NULL, d_ty INTEGER NOT NULL) STRICT",
    "CREATE TABLE memos(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, item_id TEXT, subject TEXT,"
    " contents TEXT, text_contents TEXT, ins_date TEXT, mod_date TEXT, region TEXT, topmost TEXT, color TEXT,"
    " opacity TEXT, is_lock TEXT, open_most_login TEXT, in_dust_box TEXT, options TEXT) STRICT",
    "CREATE TABLE bookmarks(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, parent INTEGER,"
    " id INTEGER NOT NULL, type INTEGER NOT NULL, name TEXT NOT NULL, url TEXT, og_image_url TEXT,"
    " sort_order INTEGER NOT NULL, is_user_group INTEGER NOT NULL) STRICT",
    "CREATE TABLE calls(ordinal INTEGER PRIMARY KEY, owner TEXT NOT NULL, call_seq INTEGER NOT NULL,"
    " call_type INTEGER NOT NULL, user_id TEXT NOT NULL, user_name TEXT, phone_number TEXT,"
    " time TEXT NOT NULL, duration INTEGER NOT NULL, is_read INTEGER NOT NULL, memo TEXT,"
    " pickup_user_id TEXT, pickup_user_name TEXT, pickup_phone_number TEXT) STRICT",
    "CREATE TABLE files(dest INTEGER NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL, sha256 TEXT,"
    " owner TEXT, stored TEXT, PRIMARY KEY(dest, name)) STRICT",
    kNoteFiles,
};

}  // namespace

// A pooled prepared statement. inUse is set while a caller holds it, and cleared by finish or by
// the Rows destructor after a reset.
struct Store::Statement {
    sqlite3_stmt* handle = nullptr;
    bool inUse = false;

    // Finalizing here means clearing statements_ releases every handle, which must happen before
    // the connection is closed.
    ~Statement() { sqlite3_finalize(handle); }
};

Store::Store(const std::filesystem::path& file) : file_(file) {
    const int opened =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // After a failed open SQLite may still have allocated a connection handle, which carries
        // the better message and must be closed.
        const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("devserver: cannot open " + file.string() + ": " + why);
    }
    try {
        // One server owns the file: a second one on the same state folder fails here instead of
        // writing beside it.
        execute("PRAGMA locking_mode = EXCLUSIVE");
        // With the write-ahead log, NORMAL writes each commit to the log before it returns: a killed
        // process loses nothing committed; only a crash of the whole machine may lose the last ones.
        execute("PRAGMA synchronous = NORMAL");
        // WAL is chosen after the exclusive locking mode. In that mode SQLite keeps the WAL index
        // in the process's own memory instead of a shared-memory file.
        execute("PRAGMA journal_mode = WAL");
        execute("PRAGMA foreign_keys = ON");
        // Table creation, every upgrade step and the version stamp happen in one transaction: a
        // failing step rolls back and leaves the file at its old version.
        Batch batch(*this);
        std::int64_t found = 0;
        if (auto version = query("PRAGMA user_version"); version.next())
            found = version.integer(0);
        // user_version 0 is a new or empty file, and createTables writes the latest layout
        // directly.
        if (found == 0) {
            createTables();
        } else if (found < 0 || found > kSchemaVersion) {
            fail("the store is of version " + std::to_string(found) + ", this server reads version " +
                 std::to_string(kSchemaVersion) + " (start it with --reset)");
        } else if (found < kSchemaVersion) {
            // The upgrades are chained from the found version: a version 1 file runs all three
            // steps, a version 3 file only the last one.
            if (found < 2)
                upgradeFromVersion1();
            if (found < 3)
                upgradeFromVersion2();
            upgradeFromVersion3();
            execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        }
        batch.commit();
    } catch (...) {
        // Pooled statements are finalized before closing, because SQLite does not close a
        // connection that still has unfinalized statements. The handle is nulled so a rethrown
        // constructor leaves nothing to close again.
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Store::~Store() {
    // Statements go first for the same reason as in the constructor's failure path.
    statements_.clear();
    sqlite3_close(db_);
}

// Deletes the database together with its write-ahead log, shared-memory and rollback journal
// files. A file that is missing, or cannot be removed, is silently skipped.
void Store::remove(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, ignored);
}

void Store::createTables() {
    for (const char* sql : kTables)
        execute(sql);
    // A fresh file is stamped with the latest version, since kTables already contains every later
    // column and table.
    execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

// Version 2 marks the concurrent posts that are main positions; a folder from before keeps its
// world, with every concurrent post an additional one.
void Store::upgradeFromVersion1() {
    // The default of 0 makes every existing post an additional position, as the NOT NULL column
    // needs a value for rows already present.
    execute("ALTER TABLE members ADD COLUMN main_post INTEGER NOT NULL DEFAULT 0");
}

// Version 3 keeps the files of notes; the notes kept before list their files without one.
void Store::upgradeFromVersion2() {
    // The same statement also creates the table in new files. IF NOT EXISTS keeps it harmless if
    // the table is already there.
    execute(kNoteFiles);
}

// Version 4 keeps the session id a resume was asked with beside the renewed one; the sessions kept
// before have none.
void Store::upgradeFromVersion3() {
    execute("ALTER TABLE sessions ADD COLUMN previous_hash TEXT");
}

void Store::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite's own message is preferred, with the connection's last error as a fallback. The
        // message is freed before fail throws.
        const std::string why = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        fail(why);
    }
}

void Store::fail(const std::string& what) const {
    throw std::runtime_error("devserver: store " + file_.string() + ": " + what);
}

// Finds the pool for this exact SQL text and reuses a free statement. It prepares another only
// when every pooled one is in use, as with a nested query of the same SQL.
Store::Statement& Store::statement(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(std::string(sql), std::vector<std::unique_ptr<Statement>>{}).first;
    for (auto& s : it->second)
        if (!s->inUse) {
            s->inUse = true;
            return *s;
        }
    auto made = std::make_unique<Statement>();
    // The persistent flag tells SQLite the statement will be kept and reused. On failure the new
    // Statement is dropped and the error names the SQL.
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &made->handle, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql));
    made->inUse = true;
    it->second.push_back(std::move(made));
    return *it->second.back();
}

void Store::bindValue(Statement& s, int index, std::nullopt_t) {
    if (sqlite3_bind_null(s.handle, index) != SQLITE_OK)
        fail(sqlite3_errmsg(db_));
}

void Store::bindInteger(Statement& s, int index, std::int64_t value) {
    if (sqlite3_bind_int64(s.handle, index, value) != SQLITE_OK)
        fail(sqlite3_errmsg(db_));
}

void Store::bindValue(Statement& s, int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the bind.
    if (sqlite3_bind_text64(s.handle, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        fail(sqlite3_errmsg(db_));
}

// Steps through any rows to the end, then resets and unbinds the statement and frees it for reuse.
// The statement is freed even when a step failed, before fail throws.
std::int64_t Store::finish(Statement& s) {
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW)
        result = sqlite3_step(s.handle);
    sqlite3_reset(s.handle);
    sqlite3_clear_bindings(s.handle);
    s.inUse = false;
    if (result != SQLITE_DONE)
        fail(sqlite3_errmsg(db_));
    // The number of rows changed by the statement just run.
    return sqlite3_changes64(db_);
}

std::int64_t Store::lastRow() const {
    return sqlite3_last_insert_rowid(db_);
}

// Reserves count consecutive ids and returns the first. With first 1 and count 3, a new counter is
// inserted at 1, updated to 4, and 1 is returned, so the caller owns 1, 2 and 3. An existing
// counter ignores first.
std::int64_t Store::next(std::string_view counter, std::int64_t first, std::int64_t count) {
    run("INSERT INTO counters(name, next) VALUES (?, ?) ON CONFLICT(name) DO NOTHING", counter, first);
    auto rows =
        query("UPDATE counters SET next = next + ? WHERE name = ? RETURNING next - ?", count, counter, count);
    if (!rows.next())
        fail("no counter " + std::string(counter));
    const std::int64_t value = rows.integer(0);
    // Steps the statement to its end, so it has run to completion before the Rows release it.
    while (rows.next()) {
    }
    return value;
}

// Makes sure the counter will not hand out anything below atLeast, and never lowers it: a counter
// at 10 raised to 5 stays at 10.
void Store::raise(std::string_view counter, std::int64_t atLeast) {
    run("INSERT INTO counters(name, next) VALUES (?, ?)"
        " ON CONFLICT(name) DO UPDATE SET next = max(next, excluded.next)",
        counter, atLeast);
}

// Only a Batch made when no other is open begins a transaction; inner ones just deepen the count.
Store::Batch::Batch(Store& store) : store_(store), outer_(store.depth_ == 0) {
    if (outer_)
        store_.execute("BEGIN");
    ++store_.depth_;
}

// An inner commit only leaves the nesting. Its changes are committed or rolled back with the
// outermost Batch.
void Store::Batch::commit() {
    if (done_)
        return;
    done_ = true;
    --store_.depth_;
    if (outer_)
        store_.execute("COMMIT");
}

// An uncommitted outermost Batch rolls back, and any error from the rollback is ignored. An
// uncommitted inner one only undoes its depth, leaving its changes to the outer Batch.
Store::Batch::~Batch() {
    if (done_)
        return;
    --store_.depth_;
    if (outer_)
        sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The moved-from Rows gives up its statement, so only one destructor resets and frees it.
Store::Rows::Rows(Rows&& other) noexcept : store_(other.store_), statement_(other.statement_) {
    other.statement_ = nullptr;
}

Store::Rows::~Rows() {
    if (!statement_)
        return;
    sqlite3_reset(statement_->handle);
    sqlite3_clear_bindings(statement_->handle);
    statement_->inUse = false;
}

bool Store::Rows::next() {
    const int result = sqlite3_step(statement_->handle);
    if (result == SQLITE_ROW)
        return true;
    // Returns false at the end of the rows. Any other result throws through the store.
    if (result != SQLITE_DONE)
        store_->fail(sqlite3_errmsg(store_->db_));
    return false;
}

std::int64_t Store::Rows::integer(int column) const {
    return sqlite3_column_int64(statement_->handle, column);
}

std::string Store::Rows::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_->handle, column);
    const int size = sqlite3_column_bytes(statement_->handle, column);
    // A NULL column reads as an empty string. The text is taken before its byte count, as SQLite
    // requires for the count to match the text.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

// Distinguishes NULL from an empty text, which text() cannot.
std::optional<std::string> Store::Rows::optionalText(int column) const {
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

bool Store::Rows::isNull(int column) const {
    return sqlite3_column_type(statement_->handle, column) == SQLITE_NULL;
}

}  // namespace devserver
