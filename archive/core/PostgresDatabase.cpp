#include "archive/core/PostgresDatabase.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tw::archive {

namespace {

// A libpq message on one line: its line breaks and indents become blanks, the end trimmed.
std::string OneLine(const char* message) {
    std::string out;
    bool blank = false;
    for (const char* p = message != nullptr ? message : ""; *p != '\0'; ++p) {
        if (*p == '\n' || *p == '\t' || *p == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += *p;
    }
    return out;
}

void IgnoreNotice(void*, const char*) {}

class PostgresDatabase;

class PostgresStatement final : public Statement {
  public:
    PostgresStatement(PostgresDatabase& db, std::string name, int parameters)
        : db_(db),
          name_(std::move(name)),
          params_(static_cast<std::size_t>(parameters)),
          binary_(static_cast<std::size_t>(parameters), 0) {}
    ~PostgresStatement() override;

    void BindNull(int index) override { Set(index, std::nullopt); }
    void BindInt(int index, int64_t value) override { Set(index, std::to_string(value)); }
    void BindText(int index, std::string_view value) override {
        Set(index, std::string(value));
    }
    // Sent in binary form: the server takes the bytes as they are, with no escaping.
    void BindBytes(int index, std::span<const uint8_t> value) override {
        Set(index, std::string(value.begin(), value.end()), true);
    }

    StepResult Step() override;

    int ColumnCount() const override { return result_ ? PQnfields(result_) : 0; }
    bool IsNull(int column) const override {
        return !HasRow() || PQgetisnull(result_, row_, column) != 0;
    }
    int64_t Int(int column) const override {
        return HasRow() ? std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10) : 0;
    }
    std::string Text(int column) const override {
        if (!HasRow()) return {};
        return std::string(PQgetvalue(result_, row_, column),
                           static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    // Results come in text form, where a BYTEA is escaped ("\x" and hexadecimal digits).
    std::vector<uint8_t> Bytes(int column) const override {
        if (!HasRow() || PQgetisnull(result_, row_, column) != 0) return {};
        std::size_t n = 0;
        unsigned char* raw = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, column)), &n);
        if (raw == nullptr) return {};
        std::vector<uint8_t> bytes(raw, raw + n);
        PQfreemem(raw);
        return bytes;
    }
    int64_t ChangedRows() const override { return changed_; }
    void Reset() override {
        Clear();
        for (auto& p : params_) p.reset();
        std::fill(binary_.begin(), binary_.end(), 0);
    }

  private:
    void Set(int index, std::optional<std::string> value, bool binary = false) {
        // An index the statement has no "?" for is ignored, as SQLite ignores it.
        if (index >= 1 && static_cast<std::size_t>(index) <= params_.size()) {
            params_[static_cast<std::size_t>(index - 1)] = std::move(value);
            binary_[static_cast<std::size_t>(index - 1)] = binary ? 1 : 0;
        }
    }
    bool HasRow() const { return result_ != nullptr && row_ >= 0 && row_ < PQntuples(result_); }
    void Clear() {
        if (result_ != nullptr) PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        ran_ = false;
        changed_ = 0;
    }

    PostgresDatabase& db_;
    std::string name_;
    std::vector<std::optional<std::string>> params_;
    std::vector<int> binary_;  // per parameter: 1 when sent in binary form
    PGresult* result_ = nullptr;
    int row_ = -1;
    bool ran_ = false;
    int64_t changed_ = 0;
};

class PostgresDatabase final : public Database {
  public:
    explicit PostgresDatabase(PGconn* conn) : conn_(conn) {
        PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    }
    ~PostgresDatabase() override {
        lockKey_.reset();  // deallocated while the connection is there
        PQfinish(conn_);
    }

    Engine Kind() const override { return Engine::Postgresql; }
    std::string Location() const override {
        const std::string host = PQhost(conn_) != nullptr ? PQhost(conn_) : "";
        return "PostgreSQL database '" + std::string(PQdb(conn_)) + "' on " +
               (host.empty() || host[0] == '/' ? "the socket in " + host : host) + ":" +
               PQport(conn_);
    }

    std::unique_ptr<Statement> Prepare(std::string_view sql) override {
        const std::string text = NumberedPlaceholders(sql);
        int parameters = 0;
        for (char c : sql) parameters += c == '?' ? 1 : 0;
        const std::string name = "tw_" + std::to_string(++statements_);
        PGresult* r = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        const bool ok = Check(r, PGRES_COMMAND_OK);
        PQclear(r);
        if (!ok) return nullptr;
        // "?" in literals were counted too; the server says how many there are.
        PGresult* d = PQdescribePrepared(conn_, name.c_str());
        if (Check(d, PGRES_COMMAND_OK)) parameters = PQnparams(d);
        PQclear(d);
        return std::make_unique<PostgresStatement>(*this, name, parameters);
    }

    // COPY ... FROM STDIN in text form: a round trip to begin and one to end, whatever the count
    // of rows, where an INSERT costs one a row.
    std::unique_ptr<BulkRows> BulkInsert(std::string_view table,
                                         const std::vector<std::string>& columns) override;

    // Sends `data` (rows in COPY's text form) to `command` (a COPY ... FROM STDIN); false with
    // LastError() set when the server refused it (none of the rows is then in the table).
    bool Copy(const std::string& command, const std::string& data) {
        PGresult* r = PQexec(conn_, command.c_str());
        if (!Check(r, PGRES_COPY_IN)) {
            PQclear(r);
            // A COPY TO or a failure before the data: nothing may be waiting, but drain it.
            while ((r = PQgetResult(conn_)) != nullptr) PQclear(r);
            return false;
        }
        PQclear(r);
        // In pieces, as the call measures in int.
        constexpr std::size_t kPiece = 1 << 20;
        bool sent = true;
        for (std::size_t at = 0; sent && at < data.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, data.size() - at);
            sent = PQputCopyData(conn_, data.data() + at, static_cast<int>(n)) == 1;
        }
        if (!sent) {
            lastError_ = OneLine(PQerrorMessage(conn_));
            lastState_.clear();
        }
        // Ending with an error message makes the server fail the COPY: nothing of it stays.
        const bool ended = PQputCopyEnd(conn_, sent ? nullptr : "the rows could not be sent") == 1;
        if (!ended && sent) {
            lastError_ = OneLine(PQerrorMessage(conn_));
            lastState_.clear();
            sent = false;
        }
        // The COPY's result, or its failure (the first failure says why: after a COPY ended by
        // the message above, the server's answer is only an echo of it).
        bool done = false;
        bool failed = !sent;
        while ((r = PQgetResult(conn_)) != nullptr) {
            if (PQresultStatus(r) == PGRES_COMMAND_OK) {
                done = true;
            } else if (!failed) {
                Check(r, PGRES_COMMAND_OK);
                failed = true;
            }
            PQclear(r);
        }
        if (!done && !failed) {
            lastError_ = OneLine(PQerrorMessage(conn_));
            if (lastError_.empty()) lastError_ = "the server gave no answer";
            lastState_.clear();
        }
        const bool ok = done && !failed;
        return ok;
    }

    bool ExecuteScript(std::string_view sql) override {
        PGresult* r = PQexec(conn_, std::string(sql).c_str());
        const bool ok = Check(r, PGRES_COMMAND_OK) ||
                        (r != nullptr && PQresultStatus(r) == PGRES_TUPLES_OK);
        PQclear(r);
        return ok;
    }

    bool ListTables(std::vector<std::string>& names) override {
        auto st = Prepare(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = "
            "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name COLLATE \"C\"");
        if (!st) return false;
        names.clear();
        StepResult r;
        while ((r = st->Step()) == StepResult::Row) names.push_back(st->Text(0));
        return r == StepResult::Done;
    }

    // Rows are locked as they are written: a second writer of the same row waits for the first
    // to end, and an insert that gives way sees the row the other committed.
    bool Begin() override { return ExecuteScript("BEGIN"); }
    bool Commit() override { return ExecuteScript("COMMIT") && Released(); }
    bool Rollback() override {
        // The lock statement may have been prepared in the transaction rolled back: it is
        // prepared afresh when next needed.
        const bool ok = ExecuteScript("ROLLBACK") && Released();
        lockKey_.reset();
        return ok;
    }
    bool LockSchema() override {
        // One key for every Tarnwick archive; released when the transaction ends.
        return ExecuteScript("SELECT pg_advisory_xact_lock(7426378421)");
    }
    bool LockKey(int64_t key) override {
        if (!lockKey_) lockKey_ = Prepare("SELECT pg_advisory_xact_lock(?::bigint)");
        if (!lockKey_) return false;
        lockKey_->Reset();
        lockKey_->BindInt(1, key);
        return RunToEnd(*lockKey_);
    }

    std::string LastError() const override { return lastError_; }
    bool LastErrorIsConflict() const override {
        // deadlock_detected, serialization_failure
        return lastState_ == "40P01" || lastState_ == "40001";
    }

    // Runs a prepared statement; null with LastError() set on failure.
    // `binary` says for each parameter whether it is sent in binary form (its length then comes
    // from the string, not from a terminating zero).
    PGresult* Run(const std::string& name, const std::vector<std::optional<std::string>>& params,
                  const std::vector<int>& binary) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        values.reserve(params.size());
        lengths.reserve(params.size());
        for (const auto& p : params) {
            values.push_back(p ? p->c_str() : nullptr);
            lengths.push_back(p ? static_cast<int>(p->size()) : 0);
        }
        PGresult* r = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                     values.data(), lengths.data(), binary.data(), 0);
        const ExecStatusType status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
        Check(r, PGRES_COMMAND_OK);
        PQclear(r);
        return nullptr;
    }

    // A statement that is done with: dropped now, or when the failed transaction has ended.
    void Drop(const std::string& name) {
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            dropLater_.push_back(name);
        } else {
            PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
        }
    }

  private:
    // True when `r` has the status `expected`; otherwise LastError() tells why.
    bool Check(PGresult* r, ExecStatusType expected) {
        if (r != nullptr && PQresultStatus(r) == expected) return true;
        const char* primary = r != nullptr ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)
                                           : nullptr;
        lastError_ = OneLine(primary != nullptr ? primary : PQerrorMessage(conn_));
        if (lastError_.empty()) lastError_ = "the server gave no answer";
        const char* state = r != nullptr ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        lastState_ = state != nullptr ? state : "";
        return false;
    }
    bool Released() {
        for (const std::string& name : dropLater_) {
            PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
        }
        dropLater_.clear();
        return true;
    }

    PGconn* conn_;
    std::string lastError_;
    std::string lastState_;  // the SQLSTATE of the last failure
    uint64_t statements_ = 0;
    std::vector<std::string> dropLater_;
    std::unique_ptr<Statement> lockKey_;  // declared last: dropped before the connection closes
};

// Rows in COPY's text form: values apart by tabs, a row a line, NULL as \N, and in a text a
// backslash, tab, line feed and carriage return written as \\, \t, \n and \r (everything else,
// UTF-8 included, goes as it is). Held until Finish() sends them in one COPY.
class CopyRows final : public BulkRows {
  public:
    CopyRows(PostgresDatabase& db, std::string command) : db_(db), command_(std::move(command)) {}

    void Null() override {
        Separate();
        data_ += "\\N";
    }
    void Int(int64_t value) override {
        Separate();
        data_ += std::to_string(value);
    }
    void Text(std::string_view value) override {
        Separate();
        for (const char c : value) {
            switch (c) {
                case '\\':
                    data_ += "\\\\";
                    break;
                case '\t':
                    data_ += "\\t";
                    break;
                case '\n':
                    data_ += "\\n";
                    break;
                case '\r':
                    data_ += "\\r";
                    break;
                default:
                    data_ += c;
            }
        }
    }
    bool EndRow() override {
        data_ += '\n';
        inRow_ = false;
        ++rows_;
        return true;
    }
    bool Finish() override {
        if (rows_ == 0) return true;
        const bool ok = db_.Copy(command_, data_);
        Discard();
        return ok;
    }
    void Discard() override {
        data_.clear();
        inRow_ = false;
        rows_ = 0;
    }
    std::size_t Pending() const override { return rows_; }

  private:
    void Separate() {
        if (inRow_) data_ += '\t';
        inRow_ = true;
    }

    PostgresDatabase& db_;
    std::string command_;
    std::string data_;
    bool inRow_ = false;
    std::size_t rows_ = 0;
};

std::unique_ptr<BulkRows> PostgresDatabase::BulkInsert(std::string_view table,
                                                       const std::vector<std::string>& columns) {
    std::string command = "COPY " + std::string(table) + " (";
    for (std::size_t c = 0; c < columns.size(); ++c) command += (c == 0 ? "" : ", ") + columns[c];
    command += ") FROM STDIN";
    return std::make_unique<CopyRows>(*this, std::move(command));
}

PostgresStatement::~PostgresStatement() {
    Clear();
    db_.Drop(name_);
}

StepResult PostgresStatement::Step() {
    if (!ran_) {
        Clear();
        ran_ = true;
        result_ = db_.Run(name_, params_, binary_);
        if (result_ == nullptr) return StepResult::Error;
        const char* tuples = PQcmdTuples(result_);
        changed_ = tuples != nullptr ? std::strtoll(tuples, nullptr, 10) : 0;
    }
    ++row_;
    return row_ < PQntuples(result_) ? StepResult::Row : StepResult::Done;
}

}  // namespace

std::string NumberedPlaceholders(std::string_view sql) {
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // Up to the closing quote; a doubled quote inside stands for itself.
            const std::size_t end = sql.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(i, stop - i));
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop - 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
            out.append(sql.substr(i, stop - i));
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<Database> OpenPostgresDatabase(const std::string& conninfo, std::string& error,
                                               int connectTimeoutSec) {
    // The string's own connect_timeout, when it has one, comes later and wins.
    const std::string timeout = std::to_string(connectTimeoutSec);
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), conninfo.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (conn == nullptr) {
        error = "cannot connect to PostgreSQL: out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        error = "cannot connect to PostgreSQL: " + OneLine(PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    auto db = std::make_unique<PostgresDatabase>(conn);
    // Quiet and predictable: no notices, texts in UTF-8.
    if (!db->ExecuteScript("SET client_min_messages = warning; SET client_encoding = 'UTF8'")) {
        error = db->Location() + ": " + db->LastError();
        return nullptr;
    }
    return db;
}

}  // namespace tw::archive
