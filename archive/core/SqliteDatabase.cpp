/*
 * Adapts the SQLite C library to the archive's Database and Statement interfaces.
 * OpenSqliteDatabase opens or creates the file, turns on extended result codes and a busy
 * time-out, and reads the schema once before it hands out a SqliteDatabase. That object prepares
 * SqliteStatements, and each statement keeps a reference back to it, so a failed step records its
 * error code and message on the database. The database keeps one last error, code and text, which
 * LastError and LastErrorIsConflict report; every failing Prepare, ExecuteScript or Step
 * overwrites it. A statement must not outlive the database it came from.
 */
#include "archive/core/SqliteDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace tw::archive {

namespace {

class SqliteDatabase;

class SqliteStatement final : public Statement {
  public:
    // Takes over the prepared statement; the destructor finalizes it.
    SqliteStatement(SqliteDatabase& db, sqlite3_stmt* st) : db_(db), st_(st) {}
    ~SqliteStatement() override { sqlite3_finalize(st_); }

    // Parameter indexes are SQLite's, counted from 1.
    void BindNull(int index) override { sqlite3_bind_null(st_, index); }
    void BindInt(int index, int64_t value) override { sqlite3_bind_int64(st_, index, value); }
    void BindText(int index, std::string_view value) override {
        // SQLite measures texts in int; an archive's texts are far shorter.
        const int n = value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
                          ? std::numeric_limits<int>::max()
                          : static_cast<int>(value.size());
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the viewed characters need not
        // outlive this call.
        sqlite3_bind_text(st_, index, value.data(), n, SQLITE_TRANSIENT);
    }
    void BindBytes(int index, std::span<const uint8_t> value) override {
        // A null data pointer would bind NULL: no bytes are a zero-length blob.
        if (value.empty()) {
            sqlite3_bind_zeroblob(st_, index, 0);
        } else {
            // The 64-bit length needs no clamp like the one for texts, and SQLITE_TRANSIENT copies
            // the bytes before the call returns.
            sqlite3_bind_blob64(st_, index, value.data(), value.size(), SQLITE_TRANSIENT);
        }
    }

    StepResult Step() override;

    // Columns are counted from 0, unlike the parameter indexes of the Bind calls.
    int ColumnCount() const override { return sqlite3_column_count(st_); }
    bool IsNull(int column) const override {
        return sqlite3_column_type(st_, column) == SQLITE_NULL;
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(st_, column); }
    std::string Text(int column) const override {
        // A NULL column gives a null pointer and so an empty string. The length is asked for after
        // the text, so it counts the bytes of the text just returned, zero bytes inside it
        // included.
        const auto* text = sqlite3_column_text(st_, column);
        if (text == nullptr) return {};
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(st_, column)));
    }
    std::vector<uint8_t> Bytes(int column) const override {
        // The blob is fetched before its length, as for Text; a NULL or zero-length blob gives an
        // empty vector.
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(st_, column));
        const int n = sqlite3_column_bytes(st_, column);
        if (data == nullptr || n <= 0) return {};
        return std::vector<uint8_t>(data, data + n);
    }
    // Set only when Step reaches Done and zero after Reset. It is SQLite's count of the
    // connection's latest INSERT, UPDATE or DELETE, so it reads that way only after such a
    // statement.
    int64_t ChangedRows() const override { return changed_; }
    void Reset() override {
        sqlite3_reset(st_);
        // Bindings are cleared as well as the statement rewound, so a statement used again must
        // have every parameter bound again; any left unbound are NULL.
        sqlite3_clear_bindings(st_);
        changed_ = 0;
    }

  private:
    // Used by Step to read the change count and to record a failure on the database.
    SqliteDatabase& db_;
    sqlite3_stmt* st_;
    int64_t changed_ = 0;
};

class SqliteDatabase final : public Database {
  public:
    // Takes over the open handle, which the destructor closes.
    SqliteDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // sqlite3_close_v2 waits to free the connection until its statements are finalized.
    ~SqliteDatabase() override { sqlite3_close_v2(db_); }

    Engine Kind() const override { return Engine::Sqlite; }
    std::string Location() const override { return path_; }

    // Only the first statement of `sql` is compiled; any text after it is ignored. On failure the
    // error is recorded and null is returned.
    std::unique_ptr<Statement> Prepare(std::string_view sql) override {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) !=
            SQLITE_OK) {
            // The error is recorded before the finalize call, so the message is the one from
            // preparing.
            Fail();
            sqlite3_finalize(st);
            return nullptr;
        }
        return std::make_unique<SqliteStatement>(*this, st);
    }

    // Runs every statement of the script and throws away any rows. The copy gives sqlite3_exec the
    // null-terminated text it needs.
    bool ExecuteScript(std::string_view sql) override {
        const std::string text(sql);
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            lastCode_ = rc;
            // The message from sqlite3_exec is SQLite's own allocation, so it is copied and then
            // freed with sqlite3_free. Without one, the connection's message is used.
            lastError_ = message != nullptr ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    bool ListTables(std::vector<std::string>& names) override {
        // In LIKE an underscore matches any character; ESCAPE '!' makes "!_" a plain underscore,
        // so only SQLite's own "sqlite_" tables are left out.
        auto st = Prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
            "ESCAPE '!' ORDER BY name");
        if (!st) return false;
        // The list is emptied only once the query is prepared. A step that fails halfway returns
        // false, and the names read so far stay in it.
        names.clear();
        StepResult r;
        while ((r = st->Step()) == StepResult::Row) names.push_back(st->Text(0));
        return r == StepResult::Done;
    }

    // IMMEDIATE takes the write lock at once: a second writer waits (busy time-out) before it
    // has read anything, instead of failing when it first writes.
    bool Begin() override { return ExecuteScript("BEGIN IMMEDIATE"); }
    bool Commit() override { return ExecuteScript("COMMIT"); }
    bool Rollback() override { return ExecuteScript("ROLLBACK"); }
    // BEGIN IMMEDIATE holds the whole file already.
    bool LockSchema() override { return true; }
    // The key is ignored, as for LockSchema.
    bool LockKey(int64_t) override { return true; }

    std::string LastError() const override { return lastError_; }
    bool LastErrorIsConflict() const override {
        // The low eight bits are the primary code. An extended code such as SQLITE_BUSY_SNAPSHOT
        // still counts as SQLITE_BUSY.
        const int primary = lastCode_ & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }

    void Fail() {
        // The extended code, which OpenSqliteDatabase turns on, so LastErrorIsConflict has to mask
        // it.
        lastCode_ = sqlite3_extended_errcode(db_);
        lastError_ = sqlite3_errmsg(db_);
    }
    sqlite3* Handle() const { return db_; }

  private:
    sqlite3* db_;
    std::string path_;
    std::string lastError_;
    int lastCode_ = SQLITE_OK;
};

StepResult SqliteStatement::Step() {
    // Any result other than a row or the end, SQLITE_BUSY included, records the error on the
    // database and gives Error.
    switch (sqlite3_step(st_)) {
        case SQLITE_ROW:
            return StepResult::Row;
        case SQLITE_DONE:
            changed_ = sqlite3_changes(db_.Handle());  // changes64 needs SQLite 3.37
            return StepResult::Done;
        default:
            db_.Fail();
            return StepResult::Error;
    }
}

}  // namespace

std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path, std::string& error,
                                             int busyTimeoutMs) {
    std::error_code ec;
    // The error code is ignored: a file whose existence cannot be checked is treated as absent,
    // and the create flag is added.
    const bool exists = std::filesystem::exists(path, ec);
    // A file that is there is only opened; an empty database is created only where none is.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (!exists) flags |= SQLITE_OPEN_CREATE;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle with a message, which must be closed as well.
        // Without a handle the bare result code is put into words.
        error = path + ": " + (handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        return nullptr;
    }
    // Fail and ExecuteScript store extended codes from here on.
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    auto db = std::make_unique<SqliteDatabase>(handle, path);
    // Reading the schema is the first thing that looks inside the file: a file that is no
    // database fails here, before anything could be written to it.
    if (!db->ExecuteScript("SELECT count(*) FROM sqlite_master") ||
        !db->ExecuteScript("PRAGMA foreign_keys = ON")) {
        // The SqliteDatabase is dropped on return, which closes the handle.
        error = path + ": " + db->LastError() + "; the file was left as it is";
        return nullptr;
    }
    return db;
}

}  // namespace tw::archive
