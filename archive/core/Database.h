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

#include <cstddef>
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

// Rows for one table written in bulk, without an answer per row: PostgreSQL's COPY, or on
// SQLite an INSERT of many rows in one statement. Values are given column after column, row after
// row. Rows may be held back until Finish(): only then are they all certain to be in the table
// (or the call failed, and the caller rolls back what its transaction or savepoint wrote). The
// writer takes new rows after Finish() and after Discard().
class BulkRows {
  public:
    virtual ~BulkRows() = default;

    // The next value of the current row.
    virtual void Null() = 0;
    virtual void Int(int64_t value) = 0;
    virtual void Text(std::string_view value) = 0;
    // The current row is complete. False when writing the rows held so far failed
    // (Database::LastError() says why); the rows held are dropped then.
    virtual bool EndRow() = 0;
    // Writes every row still held; false on failure, as EndRow().
    virtual bool Finish() = 0;
    // Drops the rows held back, written nowhere (after a failure elsewhere that ends the
    // transaction, so that a later transaction starts with none).
    virtual void Discard() = 0;
    // Rows given since the last Finish() or Discard() that are not written yet.
    virtual std::size_t Pending() const = 0;

    void Value(std::optional<int64_t> value) { value ? Int(*value) : Null(); }
};

class Database {
  public:
    virtual ~Database() = default;

    virtual Engine Kind() const = 0;
    // Where the database is, for messages: a file path, or the server and database name.
    virtual std::string Location() const = 0;

    // A statement with bound parameters; null on failure (LastError() says why).
    virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
    // A bulk writer of the named columns of `table` (names of the archive's own code, never
    // values), or null on failure. The statements the writer runs belong to the connection: it
    // goes before the database does. This default inserts many rows with one statement; an engine
    // with a faster path of its own replaces it.
    virtual std::unique_ptr<BulkRows> BulkInsert(std::string_view table,
                                                 const std::vector<std::string>& columns);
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
