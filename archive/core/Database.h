// The archive's view of a database engine: open connection, transactions, prepared statements
// with bound parameters, rows. SQLite (SqliteDatabase.h) is the embedded default; a shared server
// engine implements the same interface.
//
// Statement texts are constants of the archive's own code. Values never go into the text: every
// value is a bound parameter, written "?" in the text and numbered from 1 in order of appearance
// (an engine whose own placeholders differ rewrites them when it prepares). The SQL itself keeps
// to what SQLite (3.24 or later) and PostgreSQL both take, INSERT ... ON CONFLICT included.
//
// Failures are reported through return values; the text of the last one is LastError().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw::archive {

enum class Engine { Sqlite, Postgresql };

enum class StepResult {
    Row,   // a row is there to read
    Done,  // the statement has run to its end
    Error  // it failed; Database::LastError() says why
};

class Statement {
  public:
    virtual ~Statement() = default;

    // Parameters are numbered from 1. A binding stays until it is replaced or Reset() runs.
    virtual void BindNull(int index) = 0;
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindText(int index, std::string_view value) = 0;
    // Bytes as they are (a BLOB on SQLite, a BYTEA sent in binary form on PostgreSQL); an empty
    // span binds zero bytes, not NULL.
    virtual void BindBytes(int index, std::span<const uint8_t> value) = 0;

    // Runs the statement (first call) or moves on to its next row.
    virtual StepResult Step() = 0;

    // Columns of the current row, numbered from 0.
    virtual int ColumnCount() const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    // A column of bytes (BLOB, BYTEA) as it was stored.
    virtual std::vector<uint8_t> Bytes(int column) const = 0;

    // Rows the statement inserted, updated or deleted when it ran (after Step() gave Done).
    virtual int64_t ChangedRows() const = 0;

    // Ready to run again; the bindings are cleared.
    virtual void Reset() = 0;

    void Bind(int index, std::optional<int64_t> value) {
        value ? BindInt(index, *value) : BindNull(index);
    }
};

class Database {
  public:
    virtual ~Database() = default;

    virtual Engine Kind() const = 0;
    // Where the database is, for messages: a file path, or the server and database name.
    virtual std::string Location() const = 0;

    // A statement with bound parameters; null on failure (LastError() says why).
    virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
    // Runs statements without parameters (the schema's); false on failure.
    virtual bool ExecuteScript(std::string_view sql) = 0;
    // The names of the tables in the database (the engine's own catalogue left out).
    virtual bool ListTables(std::vector<std::string>& names) = 0;

    // A write transaction: taken at once, so two writers queue instead of failing midway.
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    // Inside a transaction: holds every other connection's schema change off until it ends
    // (two workstations that start at once must not both migrate).
    virtual bool LockSchema() = 0;
    // Inside a transaction: holds off every other connection's LockKey(key) until it ends. The
    // import locks the instruments it writes, in ascending order of their keys, so two importers
    // wait for each other instead of deadlocking. A write transaction of an engine that holds the
    // whole database already needs nothing more.
    virtual bool LockKey(int64_t key) = 0;

    virtual std::string LastError() const = 0;
    // The last failure came of another connection's writes (a busy or locked database, a
    // deadlock, a serialization failure): the transaction it ended may go through when it is
    // run again from its beginning.
    virtual bool LastErrorIsConflict() const = 0;
};

// A transaction that rolls back unless it was committed.
class Transaction {
  public:
    explicit Transaction(Database& db) : db_(db), open_(db.Begin()) {}
    ~Transaction() {
        if (open_) db_.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when BEGIN failed.
    bool IsOpen() const { return open_; }
    bool Commit() {
        if (!open_ || !db_.Commit()) return false;
        open_ = false;
        return true;
    }

  private:
    Database& db_;
    bool open_;
};

// Runs a statement that returns no rows (or whose rows are not needed) to its end.
bool RunToEnd(Statement& st);

}  // namespace tw::archive
