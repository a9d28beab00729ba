// The fleet archive at a fleet's scale, on SQLite and on PostgreSQL.
//
//   archive_bench import [--files N] [--instruments M] [--engine sqlite|postgresql]
//       N DataLogs (default 10,000) of M instruments (default 500), each a simulated memory of
//       four sessions with name tags, alarms, logons and errors, made before the clock starts.
//       The files are taken in the order of their names (instrument after instrument), as a
//       folder import takes them. Times the import of all of them in ImportBatches of 500 files
//       into a new archive, then inserting the very rows that import left in the archive (read back
//       from it) into another new archive in one transaction with prepared statements, nothing
//       decoded: the engine's own fastest path; once in the order the import wrote them, once
//       sorted by instrument. Then the same rows once more, written as CSV files and loaded into
//       a new archive by the engine's own bulk loader: the sqlite3 program's .import, or psql's
//       \copy (the Debian packages sqlite3 and postgresql-client). Also the time per file of
//       ImportDataLog (a transaction per file) on the first 300 files, and decoding and SHA-256
//       on their own.
//   archive_bench query [--sessions N] [--runs R] [--engine sqlite|postgresql]
//       An archive of N sessions (default 1,000,000) of 500 instruments and 5,000 names, written
//       straight into the tables (no minutes); the median of R runs (default 21) of FindSessions
//       for a part of a name and for a serial number, and for comparison the plain LIKE over
//       every session's name. Then the first page (200 rows, ORDER BY ... LIMIT, as the archive
//       window reads it) and the count of each filter: all, name, serial, a month of days, each
//       status line, and status lines with the others. With --cli (SQLite), the milliseconds from
//       starting `tarnwick-cli archive sessions` on that archive to its first line.
//   archive_bench fill [--sessions N] --out FILE
//       The query benchmark's archive as an SQLite file that stays (archive_window_bench opens it).
//
// PostgreSQL runs on the server that TW_TEST_POSTGRES names (a libpq key=value string), in a
// database of its own that is dropped at the end. SQLite runs in a temporary folder. Each run
// prints one line of "key=value" figures for scripts/bench.sh. With TW_BENCH_KEEP set the
// archives are left in place (to look at their query plans).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Import.h"
#include "archive/core/PostgresDatabase.h"
#include "archive/core/Queries.h"
#include "archive/core/Sha256.h"
#include "instrument/core/DataLogWriter.h"
#include "sim/DataMemoryGenerator.h"
#include "tests/archive/GeneratedFleet.h"
#include "viewer/core/DateText.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/SessionModel.h"
#include "viewer/core/SessionSummary.h"

namespace {

using namespace tw;
using namespace tw::archive;
using Clock = std::chrono::steady_clock;

// CPU time of this process, and of the child processes it has waited for, in seconds. On a busy
// machine wall times swing with the load; on SQLite, where all the work is the client's, the CPU
// times compare the two sides steadily.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double ChildrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto s = [](const timeval& v) {
        return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "archive_bench: %s\n", what.c_str());
    std::exit(1);
}

// A new, empty archive: an SQLite file in a temporary folder, or a database of its own on the
// server. Removed when it goes.
class ScratchArchive {
  public:
    ScratchArchive(Engine engine, const std::string& label) {
        static int counter = 0;
        const std::string name =
            "tw_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" + label;
        std::string error;
        if (engine == Engine::Postgresql) {
            const char* server = std::getenv("TW_TEST_POSTGRES");
            if (server == nullptr || *server == '\0') Fail("TW_TEST_POSTGRES names no server");
            admin_ = OpenPostgresDatabase(server, error);
            if (!admin_) Fail(error);
            if (!admin_->ExecuteScript("CREATE DATABASE " + name + " TEMPLATE template0")) {
                Fail(admin_->LastError());
            }
            dbName_ = name;
            db_ = OpenArchive({ArchiveLocation::Kind::Postgresql,
                               std::string(server) + " dbname=" + name},
                              error);
        } else {
            folder_ = std::filesystem::temp_directory_path() / name;
            std::filesystem::create_directories(folder_);
            db_ = OpenArchive({ArchiveLocation::Kind::Sqlite, (folder_ / "archive.sqlite").string()},
                              error);
        }
        if (!db_) Fail(error);
    }
    ~ScratchArchive() {
        db_.reset();
        if (admin_ && !std::getenv("TW_BENCH_KEEP"))
            admin_->ExecuteScript("DROP DATABASE IF EXISTS " + dbName_ + " WITH (FORCE)");
        if (!folder_.empty() && !std::getenv("TW_BENCH_KEEP")) std::filesystem::remove_all(folder_);
    }
    Database& db() { return *db_; }
    // The SQLite file; empty on PostgreSQL.
    std::string File() const {
        return folder_.empty() ? std::string() : (folder_ / "archive.sqlite").string();
    }
    // Where another program finds it: the SQLite file, or a libpq connection string.
    std::string Target() const {
        if (!folder_.empty()) return (folder_ / "archive.sqlite").string();
        return std::string(std::getenv("TW_TEST_POSTGRES")) + " dbname=" + dbName_;
    }
    const std::filesystem::path& Folder() const { return folder_; }
    // Closes the connection (another program loads the archive) and opens it again afterwards.
    void Close() { db_.reset(); }
    void Reopen(Engine engine) {
        std::string error;
        db_ = OpenArchive({engine == Engine::Postgresql ? ArchiveLocation::Kind::Postgresql
                                                        : ArchiveLocation::Kind::Sqlite,
                           Target()},
                          error);
        if (!db_) Fail(error);
    }

  private:
    std::unique_ptr<Database> admin_;
    std::string dbName_;
    std::filesystem::path folder_;
    std::unique_ptr<Database> db_;
};

std::unique_ptr<Statement> Prepared(Database& db, const std::string& sql) {
    auto st = db.Prepare(sql);
    if (!st) Fail(sql + ": " + db.LastError());
    return st;
}

int64_t Count(Database& db, const std::string& table) {
    auto st = Prepared(db, "SELECT count(*) FROM " + table);
    if (st->Step() != StepResult::Row) Fail(db.LastError());
    return st->Int(0);
}

std::string Serial(int instrument) { return archive::test::GeneratedSerial(instrument); }

// ---- import -----------------------------------------------------------------------------------

struct File {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The fleet's files (tests/archive/GeneratedFleet.h, which the archive tests import too).
std::vector<File> MakeFleet(int files, int instruments) {
    std::vector<File> out;
    for (auto& f : archive::test::GenerateFleet(files, instruments)) {
        out.push_back({std::move(f.name), std::move(f.bytes)});
    }
    return out;
}

// The rows of one table as the import left them, read back to be inserted again.
struct Table {
    const char* name;
    const char* columns;  // in the order of `kinds`
    const char* kinds;    // per column: i integer, t text, b bytes
    const char* bySerial; // the WHERE (or JOIN) that selects one instrument's rows; null: all
};
constexpr Table kTables[] = {
    {"instruments", "serial, first_seen", "tt", "WHERE serial = ?"},
    {"session_names", "id, name", "it", nullptr},
    {"downloads",
     "sha256, serial, file_name, bytes, downloaded_at, archived_at, workstation, source, "
     "cumulative_minutes, cumulative_pressurizations",
     "tttittttii", "WHERE serial = ?"},
    {"download_bytes", "download_sha256, content", "tb",
     "WHERE download_sha256 IN (SELECT sha256 FROM downloads WHERE serial = ?)"},
    {"sessions",
     "serial, start_minute, download_sha256, duration_minutes, minute_records, name, "
     "pressure_start_psi, pressure_end_psi, pressure_lowest_psi, air_used_psi, "
     "temperature_highest_f, minutes_radio_link, minutes_evacuation_confirmed, "
     "minutes_evacuation, minutes_low_battery_alarm, minutes_temperature_alarm, "
     "minutes_manual_alarm, minutes_motion_alarm, name_id",
     "titiititiiiiiiiiiii", "WHERE serial = ?"},
    {"session_minutes",
     "serial, start_minute, seq, minute_index, record, temperature_f, pressure_psi, flags",
     "tiiiiiii", "WHERE serial = ?"},
    {"events", "download_sha256, file_offset, serial, kind, instrument_minute, record, line",
     "titiitt", "WHERE serial = ?"},
};

// Column by column; texts kept once in a pool (the serial numbers repeat in every row).
struct Column {
    char kind;
    std::vector<bool> null;
    std::vector<int64_t> ints;
    std::vector<uint32_t> texts;
    std::vector<std::vector<uint8_t>> bytes;
};
struct TableRows {
    const Table* table;
    std::vector<Column> columns;
    std::size_t rows = 0;
};
struct TextPool {
    std::vector<std::string> texts;
    std::unordered_map<std::string, uint32_t> ids;
    uint32_t Add(std::string s) {
        auto [it, added] = ids.try_emplace(s, static_cast<uint32_t>(texts.size()));
        if (added) texts.push_back(std::move(s));
        return it->second;
    }
};

std::vector<TableRows> ReadBack(Database& db, int instruments, bool sorted, TextPool& pool) {
    std::vector<TableRows> out;
    for (const Table& t : kTables) {
        TableRows rows{&t, {}, 0};
        for (const char* k = t.kinds; *k != '\0'; ++k) rows.columns.push_back({*k, {}, {}, {}, {}});
        // In the order the import wrote them (rowid on SQLite, the rows' places on PostgreSQL,
        // where nothing was deleted), or one instrument after another, sorted by key.
        const char* const order = db.Kind() == Engine::Sqlite ? " ORDER BY rowid" : " ORDER BY ctid";
        const bool perSerial = sorted && t.bySerial != nullptr;
        const std::string sql = std::string("SELECT ") + t.columns + " FROM " + t.name + " " +
                                (perSerial ? t.bySerial : order);
        auto st = Prepared(db, sql);
        for (int i = 0; i < (perSerial ? instruments : 1); ++i) {
            st->Reset();
            if (perSerial) st->BindText(1, Serial(i));
            StepResult step;
            while ((step = st->Step()) == StepResult::Row) {
                for (std::size_t c = 0; c < rows.columns.size(); ++c) {
                    Column& col = rows.columns[c];
                    const int ci = static_cast<int>(c);
                    col.null.push_back(st->IsNull(ci));
                    if (col.kind == 'i') col.ints.push_back(st->Int(ci));
                    if (col.kind == 't') col.texts.push_back(pool.Add(st->Text(ci)));
                    if (col.kind == 'b') col.bytes.push_back(st->Bytes(ci));
                }
                ++rows.rows;
            }
            if (step != StepResult::Done) Fail(sql + ": " + db.LastError());
        }
        out.push_back(std::move(rows));
    }
    return out;
}

// The fastest path: one transaction, one prepared INSERT per table, values bound as they are.
void InsertAll(Database& db, const std::vector<TableRows>& tables, const TextPool& pool) {
    Transaction tx(db);
    if (!tx.IsOpen()) Fail(db.LastError());
    for (const TableRows& t : tables) {
        std::string marks;
        for (std::size_t c = 0; c < t.columns.size(); ++c) marks += c == 0 ? "?" : ", ?";
        auto st = Prepared(db, std::string("INSERT INTO ") + t.table->name + " (" +
                                   t.table->columns + ") VALUES (" + marks + ")");
        std::vector<std::size_t> at(t.columns.size(), 0);  // next value of each column
        for (std::size_t r = 0; r < t.rows; ++r) {
            st->Reset();
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                const Column& col = t.columns[c];
                const int p = static_cast<int>(c) + 1;
                const std::size_t v = at[c]++;
                if (col.null[r]) {
                    st->BindNull(p);
                } else if (col.kind == 'i') {
                    st->BindInt(p, col.ints[v]);
                } else if (col.kind == 't') {
                    st->BindText(p, pool.texts[col.texts[v]]);
                } else {
                    st->BindBytes(p, col.bytes[v]);
                }
            }
            if (!RunToEnd(*st)) Fail(std::string(t.table->name) + ": " + db.LastError());
        }
    }
    if (!tx.Commit()) Fail(db.LastError());
}

// ---- the engines' own bulk loaders ----------------------------------------------------------

// The rows as CSV files, one per table, every column in the table's own order: a text quoted
// (a quote doubled), an integer bare, NULL an empty field; bytes as PostgreSQL's "\\x" and hex
// digits. SQLite's shell cannot load bytes from CSV: for it download_bytes is a file of INSERTs
// with X'...' literals (as its own .dump writes them).
void WriteCsv(const std::vector<TableRows>& tables, const TextPool& pool,
              const std::filesystem::path& folder, Engine engine) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const TableRows& t : tables) {
        const bool inserts =
            engine == Engine::Sqlite && std::string(t.table->kinds).find('b') != std::string::npos;
        const std::string path =
            (folder / (std::string(t.table->name) + (inserts ? ".sql" : ".csv"))).string();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) Fail("cannot write " + path);
        std::vector<std::size_t> at(t.columns.size(), 0);
        std::string line;
        for (std::size_t r = 0; r < t.rows; ++r) {
            line.clear();
            if (inserts) line = std::string("INSERT INTO ") + t.table->name + " VALUES (";
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                const Column& col = t.columns[c];
                const std::size_t v = at[c]++;
                if (c > 0) line += ',';
                if (col.null[r]) {
                    if (inserts) line += "NULL";
                } else if (col.kind == 'i') {
                    line += std::to_string(col.ints[v]);
                } else if (col.kind == 't') {
                    const std::string& text = pool.texts[col.texts[v]];
                    const char quote = inserts ? '\'' : '"';
                    line += quote;
                    for (const char ch : text) {
                        if (ch == quote) line += quote;
                        line += ch;
                    }
                    line += quote;
                } else {
                    line += inserts ? "X'" : "\\x";
                    for (const uint8_t b : col.bytes[v]) {
                        line += kHex[b >> 4];
                        line += kHex[b & 15];
                    }
                    if (inserts) line += '\'';
                }
            }
            line += inserts ? ");\n" : "\n";
            std::fwrite(line.data(), 1, line.size(), out);
        }
        std::fclose(out);
    }
}

// A program on the PATH, or a failure naming its Debian package.
std::string Program(const char* name, const char* package) {
    for (const std::string dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::filesystem::path p = std::filesystem::path(dir) / name;
        if (std::filesystem::exists(p)) return p.string();
    }
    Fail(std::string(name) + " is missing (Debian package " + package + ")");
}

// A text in single quotes for the shell.
std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Loads the CSV files of `folder` into the new, empty archive `target` with the engine's own
// command-line client in one transaction, as a user would run it: `sqlite3` with .import (the
// shell's own settings: WAL, which is kept in the file, and no foreign key checks, which the
// shell leaves off), or `psql` with \copy (the server checks foreign keys, as for the import).
// Returns the wall time of the client; `cpuS` is its CPU time.
double BulkLoad(Engine engine, const std::vector<TableRows>& tables,
                const std::filesystem::path& folder, const std::string& target, double& cpuS) {
    const std::filesystem::path script = folder / "load.script";
    std::FILE* out = std::fopen(script.string().c_str(), "wb");
    if (out == nullptr) Fail("cannot write " + script.string());
    std::string text;
    if (engine == Engine::Sqlite) {
        text = ".bail on\nBEGIN;\n";
        for (const TableRows& t : tables) {
            const bool inserts = std::string(t.table->kinds).find('b') != std::string::npos;
            const std::string file =
                (folder / (std::string(t.table->name) + (inserts ? ".sql" : ".csv"))).string();
            text += inserts ? ".read " + file + "\n"
                            : ".import --csv " + file + " " + t.table->name + "\n";
        }
        // CSV has no NULL for the shell: an empty field comes in as an empty text.
        for (const TableRows& t : tables) {
            const std::vector<std::string> names = [&] {
                std::vector<std::string> v;
                std::string all = t.table->columns, name;
                for (const char c : all + ",") {
                    if (c == ',') {
                        v.push_back(name);
                        name.clear();
                    } else if (c != ' ') {
                        name += c;
                    }
                }
                return v;
            }();
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                const Column& col = t.columns[c];
                if (col.kind == 'b' ||
                    std::find(col.null.begin(), col.null.end(), true) == col.null.end()) {
                    continue;
                }
                text += std::string("UPDATE ") + t.table->name + " SET " + names[c] +
                        " = NULL WHERE " + names[c] + " = '';\n";
            }
        }
        text += "COMMIT;\n";
    } else {
        text = "\\set ON_ERROR_STOP on\nBEGIN;\n";
        for (const TableRows& t : tables) {
            text += std::string("\\copy ") + t.table->name + " (" + t.table->columns + ") FROM '" +
                    (folder / (std::string(t.table->name) + ".csv")).string() +
                    "' WITH (FORMAT csv)\n";
        }
        text += "COMMIT;\n";
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    const std::string command =
        engine == Engine::Sqlite ? Program("sqlite3", "sqlite3") + " -batch " +
                                       ShellQuoted(target) + " < " + ShellQuoted(script.string())
                                 : Program("psql", "postgresql-client") + " -X -q -d " +
                                       ShellQuoted(target) + " -f " + ShellQuoted(script.string());
    const double cpu0 = ChildrenCpuSeconds();
    const auto t0 = Clock::now();
    const int rc = std::system((command + " >/dev/null").c_str());
    const double s = Seconds(t0);
    cpuS = ChildrenCpuSeconds() - cpu0;
    if (rc != 0) Fail(command + " failed (status " + std::to_string(rc) + ")");
    return s;
}

constexpr int kSingleFiles = 300;
// Files per ImportBatch. PostgreSQL keeps 64 subtransactions (savepoints) of a transaction in
// memory and looks the rest up; in one run a file in a batch of 10,000 took twice as long as in
// a batch of 1,000.
constexpr std::size_t kBatchFiles = 500;

int ImportBench(Engine engine, int files, int instruments) {
    const std::vector<File> fleet = MakeFleet(files, instruments);
    std::size_t bytes = 0;
    for (const File& f : fleet) bytes += f.bytes.size();

    // What the import does besides writing, on its own: decoding and summing up, the SHA-256.
    auto t0 = Clock::now();
    std::size_t lines = 0;
    for (const File& f : fleet) {
        const viewer::SessionModel model(f.bytes);
        for (const viewer::Session& s : model.Sessions()) lines += viewer::Summarise(s).name.size();
        for (const viewer::DecodedEvent& e : model.Decoded().events) {
            if (e.kind != viewer::RecordKind::MinuteData)
                lines += viewer::EventLine(e, model.Log()).size();
        }
    }
    const double decodeS = Seconds(t0);
    t0 = Clock::now();
    for (const File& f : fleet) lines += Sha256Hex(f.bytes).size();
    const double shaS = Seconds(t0);

    // ImportDataLog file by file, each its own transaction: a commit (a flush to the disk) per
    // file. Timed on the first files only; the figure is per file.
    const int single = std::min(files, kSingleFiles);
    double singleS = 0;
    {
        ScratchArchive one(engine, "single");
        t0 = Clock::now();
        for (int k = 0; k < single; ++k) {
            const File& f = fleet[static_cast<std::size_t>(k)];
            const ImportResult r = ImportDataLog(one.db(), f.bytes, f.name);
            if (!r.ok) Fail(f.name + ": " + r.error);
        }
        singleS = Seconds(t0);
    }

    // The fleet's files in batches of kBatchFiles: a transaction each, a savepoint per file.
    ScratchArchive imported(engine, "import");
    const double importCpu0 = ProcessCpuSeconds();
    t0 = Clock::now();
    int newSessions = 0;
    for (std::size_t first = 0; first < fleet.size(); first += kBatchFiles) {
        ImportBatch batch(imported.db());
        for (std::size_t k = first; k < std::min(fleet.size(), first + kBatchFiles); ++k) {
            const ImportResult r = batch.Import(fleet[k].bytes, fleet[k].name);
            if (!r.ok) Fail(fleet[k].name + ": " + r.error);
            newSessions += r.newSessions;
        }
        std::string error;
        if (!batch.Commit(error)) Fail(error);
    }
    const double importS = Seconds(t0);
    const double importCpuS = ProcessCpuSeconds() - importCpu0;

    // The same rows in the order they came (file after file), and for comparison sorted by
    // instrument, each in an archive of its own.
    double insertS = 0, sortedS = 0;
    for (const bool sorted : {true, false}) {
        TextPool pool;
        const std::vector<TableRows> rows = ReadBack(imported.db(), instruments, sorted, pool);
        ScratchArchive direct(engine, sorted ? "sorted" : "direct");
        t0 = Clock::now();
        InsertAll(direct.db(), rows, pool);
        (sorted ? sortedS : insertS) = Seconds(t0);
        // Both archives must hold the same rows, table by table, or the comparison is void.
        for (const Table& t : kTables) {
            const int64_t a = Count(imported.db(), t.name);
            const int64_t b = Count(direct.db(), t.name);
            if (a != b) {
                Fail(std::string(t.name) + ": " + std::to_string(a) + " rows imported but " +
                     std::to_string(b) + " inserted");
            }
        }
    }
    // The same rows again, loaded by the engine's own bulk loader from CSV files (written before
    // its clock starts) into a new archive.
    double bulkS = 0, bulkCpuS = 0;
    {
        TextPool pool;
        const std::vector<TableRows> rows = ReadBack(imported.db(), instruments, false, pool);
        ScratchArchive bulk(engine, "bulk");
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("tw_bench_csv_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteCsv(rows, pool, folder, engine);
        bulk.Close();
        bulkS = BulkLoad(engine, rows, folder, bulk.Target(), bulkCpuS);
        std::filesystem::remove_all(folder);
        bulk.Reopen(engine);
        for (const Table& t : kTables) {
            const int64_t a = Count(imported.db(), t.name);
            const int64_t b = Count(bulk.db(), t.name);
            if (a != b) {
                Fail(std::string(t.name) + ": " + std::to_string(a) + " rows imported but " +
                     std::to_string(b) + " bulk-loaded");
            }
        }
        // NULLs came back as NULLs (the bulk load holds the same rows, not only as many).
        const char* const nulls = "SELECT count(*) FROM events WHERE instrument_minute IS NULL";
        if (Count(imported.db(), "events WHERE instrument_minute IS NULL") !=
            Count(bulk.db(), "events WHERE instrument_minute IS NULL")) {
            Fail(std::string(nulls) + " differs");
        }
    }

    std::string counts;
    for (const Table& t : kTables) {
        counts += std::string(" ") + t.name + "=" + std::to_string(Count(imported.db(), t.name));
    }
    std::printf(
        "import engine=%s files=%d instruments=%d mib=%.1f new_sessions=%d import_s=%.3f "
        "insert_s=%.3f ratio=%.3f decode_s=%.3f sha256_s=%.3f single_files=%d single_ms=%.2f "
        "batch_ms=%.2f sorted_insert_s=%.3f bulk_tool=%s bulk_s=%.3f bulk_ratio=%.3f "
        "files_per_s=%.0f bulk_files_per_s=%.0f import_cpu_s=%.3f bulk_cpu_s=%.3f "
        "cpu_ratio=%.3f%s\n",
        engine == Engine::Sqlite ? "sqlite" : "postgresql", files, instruments,
        static_cast<double>(bytes) / 1048576.0, newSessions, importS, insertS, importS / insertS,
        decodeS, shaS, single, singleS * 1000.0 / single, importS * 1000.0 / files, sortedS,
        engine == Engine::Sqlite ? "sqlite3_.import" : "psql_\\copy", bulkS, importS / bulkS,
        files / importS, files / bulkS, importCpuS, bulkCpuS, importCpuS / bulkCpuS,
        counts.c_str());
    return lines > 0 ? 0 : 1;
}

// ---- query ------------------------------------------------------------------------------------

constexpr int kQueryInstruments = 500;
constexpr int kSurnames = 1000;  // each with five initials: 5,000 names

// A surname of three syllables, one of 1,000, all of the same length and none inside another.
std::string Surname(int i) {
    static const char* const kA[] = {"KAR", "BEL", "MOR", "LIN", "DAH", "VES", "TOR", "GUN",
                                     "HAL", "RIS"};
    static const char* const kB[] = {"AN", "EL", "OR", "UN", "IS", "AL", "EN", "ON", "ER", "AS"};
    static const char* const kC[] = {"SON", "SEN", "DER", "MAN", "BERG", "LUND", "STAD", "HOLM",
                                     "VIK", "QUIST"};
    return std::string(kA[i % 10]) + kB[i / 10 % 10] + kC[i / 100 % 10];
}

// 500 instruments with one download each, 5,000 names, and `sessions` sessions written as the
// import writes them, download by download: four sessions of one instrument (n / 4 % 500), ten
// hours apart, then four of the next; the names spread over all instruments. Status lines: most
// are on in a share of the sessions (Radio Link in all), Temperature Alarm in one of 211 and
// Motion Alarm in one of 997 (rare lines, which a scan in start order would search far for). On
// PostgreSQL the table is then vacuumed and analysed, as the server's autovacuum does with a
// table in use.
void FillSessions(Database& db, int sessions) {
    Transaction tx(db);
    if (!tx.IsOpen()) Fail(db.LastError());
    auto instrument =
        Prepared(db, "INSERT INTO instruments (serial, first_seen) VALUES (?, '2020-01-01 08:00:00')");
    auto download = Prepared(
        db, "INSERT INTO downloads (sha256, serial, file_name, bytes, downloaded_at, archived_at, "
            "workstation, source) VALUES (?, ?, 'x.DataLog', 8276, '2024-01-01 08:00', "
            "'2024-01-01 08:00:00', 'BENCH', 'import')");
    for (int i = 0; i < kQueryInstruments; ++i) {
        instrument->Reset();
        instrument->BindText(1, Serial(i));
        download->Reset();
        download->BindText(1, "D" + Serial(i));
        download->BindText(2, Serial(i));
        if (!RunToEnd(*instrument) || !RunToEnd(*download)) Fail(db.LastError());
    }
    auto name = Prepared(db, "INSERT INTO session_names (id, name) VALUES (?, ?)");
    for (int i = 0; i < kSurnames * 5; ++i) {
        name->Reset();
        name->BindInt(1, i + 1);
        name->BindText(2, Surname(i / 5) + " " + std::string(1, static_cast<char>('A' + i % 5)));
        if (!RunToEnd(*name)) Fail(db.LastError());
    }
    // One statement on the engine's side: the numbers 0 .. sessions - 1 become the sessions.
    const std::string sql =
        "WITH RECURSIVE g (n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
        "INSERT INTO sessions (serial, start_minute, download_sha256, duration_minutes, "
        "minute_records, name, pressure_start_psi, pressure_end_psi, pressure_lowest_psi, "
        "air_used_psi, temperature_highest_f, minutes_radio_link, minutes_evacuation_confirmed, "
        "minutes_evacuation, minutes_low_battery_alarm, minutes_temperature_alarm, "
        "minutes_manual_alarm, minutes_motion_alarm, name_id) "
        "SELECT 'FW' || CAST(100000 + n / 4 % 500 AS TEXT), "
        "10000000 + (n / 2000) * 2400 + n % 4 * 600, "
        "'DFW' || CAST(100000 + n / 4 % 500 AS TEXT), 5 + n % 40, 5 + n % 40, "
        "(SELECT name FROM session_names WHERE id = 1 + ((n / 500) * 37 + n % 500) % 5000), "
        "4500, 1500 + n % 1000, 1400 + n % 1000, 3000 - n % 1000, 90 + n % 50, 5 + n % 40, "
        "n % 2, n % 3, n % 5, CASE WHEN n % 211 = 0 THEN 1 + n % 7 ELSE 0 END, n % 11, "
        "CASE WHEN n % 997 = 0 THEN 1 + n % 13 ELSE 0 END, 1 + ((n / 500) * 37 + n % 500) % 5000 "
        "FROM g";
    auto fill = Prepared(db, sql);
    fill->BindInt(1, sessions - 1);
    if (!RunToEnd(*fill)) Fail(sql + ": " + db.LastError());
    if (!tx.Commit()) Fail(db.LastError());
    if (db.Kind() == Engine::Postgresql && !db.ExecuteScript("VACUUM ANALYZE")) Fail(db.LastError());
}

double MedianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return (n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) * 1000.0;
}

// The first page (200 rows, as the archive window reads it) of each filter, and its count: the
// median milliseconds of each, " page_KEY_ms=... count_KEY_ms=... rows_KEY=...", and the slowest
// status line's page as status_page_max_ms.
std::string PageFigures(Database& db, const std::string& person, int runs) {
    const int64_t middle = 10000000 + 600000;
    const LocalDateTime from = viewer::InstrumentTime(middle);
    const LocalDateTime to = viewer::InstrumentTime(middle + 30 * 1440);
    std::vector<std::pair<std::string, SessionFilter>> cases = {
        {"all", {}},
        {"name", {.nameContains = person}},
        {"serial", {.serial = Serial(123)}},
        {"dates", {.fromDay = from, .toDay = to}},
        {"name_status", {.nameContains = person, .statusLine = 6}},
        {"serial_dates_status", {.serial = Serial(123), .fromDay = from, .statusLine = 5}},
    };
    for (int line = 0; line < 7; ++line) {
        cases.push_back({"status" + std::to_string(line), {.statusLine = line}});
    }
    std::string out;
    double statusMax = 0;
    for (const auto& [key, filter] : cases) {
        std::vector<double> pageS, countS;
        std::size_t rows = 0;
        int64_t count = 0;
        for (int i = 0; i <= runs; ++i) {
            std::vector<SessionRow> page;
            std::string error;
            auto t0 = Clock::now();
            if (!FindSessionsPage(db, filter, {}, 0, 200, page, error)) Fail(error);
            if (i > 0) pageS.push_back(Seconds(t0));
            rows = page.size();
            t0 = Clock::now();
            if (!CountSessions(db, filter, count, error)) Fail(error);
            if (i > 0) countS.push_back(Seconds(t0));
        }
        if (rows == 0) Fail("the first page of " + key + " is empty");
        char figures[160];
        std::snprintf(figures, sizeof figures, " page_%s_ms=%.2f count_%s_ms=%.2f rows_%s=%lld",
                      key.c_str(), MedianMs(pageS), key.c_str(), MedianMs(countS), key.c_str(),
                      static_cast<long long>(count));
        out += figures;
        if (key.rfind("status", 0) == 0 && key.find('_') == std::string::npos)
            statusMax = std::max(statusMax, MedianMs(pageS));
    }
    char max[48];
    std::snprintf(max, sizeof max, " status_page_max_ms=%.2f", statusMax);
    return out + max;
}

// The command line's start-up: milliseconds from starting `tarnwick-cli archive sessions` on the
// archive to its first line, unfiltered and by a status line (the median of `runs` each), and to
// the end of `tarnwick-cli --version` (the process alone, for reference).
std::string CliFigures(const std::string& cli, const std::string& file, int runs) {
    const auto firstLine = [](const std::string& command) {
        const auto t0 = Clock::now();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) Fail("cannot run " + command);
        char line[512];
        const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
        const double s = Seconds(t0);
        ::pclose(pipe);  // the program ends on its next write into the closed pipe
        if (!got) Fail(command + " wrote nothing");
        return s;
    };
    const std::string sessions = cli + " archive --database sqlite:" + file + " sessions";
    std::vector<double> allS, statusS, versionS;
    for (int i = 0; i <= runs; ++i) {
        const double all = firstLine(sessions + " 2>/dev/null");
        const double status = firstLine(sessions + " --status 'Manual Alarm' 2>/dev/null");
        const double version = firstLine(cli + " --version 2>/dev/null");
        if (i == 0) continue;
        allS.push_back(all);
        statusS.push_back(status);
        versionS.push_back(version);
    }
    char out[160];
    std::snprintf(out, sizeof out, " cli_first_line_ms=%.1f cli_status_first_line_ms=%.1f cli_version_ms=%.1f",
                  MedianMs(allS), MedianMs(statusS), MedianMs(versionS));
    return out;
}

// `archive_bench fill --sessions N --out FILE`: the query benchmark's archive as an SQLite file
// that stays (for the archive window's benchmark).
int FillBench(int sessions, const std::string& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::string error;
    auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, file}, error);
    if (!db) Fail(error);
    const auto t0 = Clock::now();
    FillSessions(*db, sessions);
    std::printf("fill sessions=%d fill_s=%.1f\n", sessions, Seconds(t0));
    return 0;
}

int QueryBench(Engine engine, int sessions, int runs, const std::string& cli) {
    ScratchArchive archive(engine, "query");
    auto t0 = Clock::now();
    FillSessions(archive.db(), sessions);
    const double fillS = Seconds(t0);
    if (Count(archive.db(), "sessions") != sessions) Fail("the sessions were not all written");

    // A person's sessions by a part of the name in another letter case, and one instrument's.
    std::string person = Surname(437);
    std::transform(person.begin(), person.end(), person.begin(),
                   [](char c) { return static_cast<char>(c - 'A' + 'a'); });
    person = person.substr(1);
    const SessionFilter byName{.nameContains = person};
    const SessionFilter bySerial{.serial = Serial(123)};
    // For comparison: the same name search as a LIKE over every session's own name.
    auto plain = Prepared(archive.db(),
                          "SELECT serial, start_minute, duration_minutes, name FROM sessions "
                          "WHERE lower(name) LIKE ? ESCAPE '!' ORDER BY start_minute, serial");

    std::vector<double> nameS, serialS, plainS;
    std::size_t nameRows = 0, serialRows = 0, plainRows = 0;
    for (int i = 0; i <= runs; ++i) {  // the first run of each warms the caches, untimed
        std::vector<SessionRow> rows;
        std::string error;
        t0 = Clock::now();
        if (!FindSessions(archive.db(), byName, rows, error)) Fail(error);
        if (i > 0) nameS.push_back(Seconds(t0));
        nameRows = rows.size();
        t0 = Clock::now();
        if (!FindSessions(archive.db(), bySerial, rows, error)) Fail(error);
        if (i > 0) serialS.push_back(Seconds(t0));
        serialRows = rows.size();
    }
    // Reads the whole table (and so sweeps the caches): after the others.
    for (int i = 0; i <= std::min(runs, 5); ++i) {        t0 = Clock::now();
        plain->Reset();
        plain->BindText(1, "%" + person + "%");
        std::size_t n = 0;
        StepResult step;
        while ((step = plain->Step()) == StepResult::Row) ++n;
        if (step != StepResult::Done) Fail(archive.db().LastError());
        if (i > 0) plainS.push_back(Seconds(t0));
        plainRows = n;
    }
    if (nameRows == 0 || nameRows != plainRows || serialRows == 0) {
        Fail("the queries found " + std::to_string(nameRows) + " sessions by name (the plain " +
             "LIKE " + std::to_string(plainRows) + ") and " + std::to_string(serialRows) +
             " by serial number");
    }
    std::printf(
        "query engine=%s sessions=%d fill_s=%.1f runs=%d name_ms=%.2f name_rows=%zu "
        "serial_ms=%.2f serial_rows=%zu plain_like_ms=%.2f%s%s\n",
        engine == Engine::Sqlite ? "sqlite" : "postgresql", sessions, fillS, runs,
        MedianMs(nameS), nameRows, MedianMs(serialS), serialRows, MedianMs(plainS),
        PageFigures(archive.db(), person, runs).c_str(),
        cli.empty() || engine != Engine::Sqlite ? "" : CliFigures(cli, archive.File(), runs).c_str());
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "Usage: archive_bench import [--files N] [--instruments M] [--engine E]\n"
                 "       archive_bench query [--sessions N] [--runs R] [--engine E] [--cli PATH]\n"
                 "       archive_bench fill [--sessions N] --out FILE\n"
                 "E: sqlite (default) or postgresql (the server TW_TEST_POSTGRES names)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    Engine engine = Engine::Sqlite;
    int files = 10000, instruments = 500, sessions = 1000000, runs = 21;
    std::string cli, out;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--cli" || key == "--out") {
            (key == "--cli" ? cli : out) = value;
            continue;
        }
        if (key == "--engine" && (value == "sqlite" || value == "postgresql")) {
            engine = value == "sqlite" ? Engine::Sqlite : Engine::Postgresql;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str() || *end != '\0' || n <= 0 || n > 100000000) return Usage();
        if (key == "--files") files = static_cast<int>(n);
        else if (key == "--instruments") instruments = static_cast<int>(n);
        else if (key == "--sessions") sessions = static_cast<int>(n);
        else if (key == "--runs") runs = static_cast<int>(n);
        else return Usage();
    }
    if (mode == "import") return ImportBench(engine, files, std::min(instruments, files));
    if (mode == "query") return QueryBench(engine, sessions, runs, cli);
    if (mode == "fill" && !out.empty()) return FillBench(sessions, out);
    return Usage();
}
