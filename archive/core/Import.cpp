#include "archive/core/Import.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "archive/core/DownloadBytes.h"
#include "archive/core/Sha256.h"
#include "archive/core/TimeText.h"
#include "archive/core/Workstation.h"
#include "platform/DateFormat.h"
#include "viewer/core/Cp1252.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"
#include "viewer/core/SessionSummary.h"

namespace tw::archive {

const char kNoSerialNumber[] = "the file has no DataLog header and so no serial number";

namespace {

using viewer::RecordKind;

// The figures of a session, bound from parameter `first` on in this order.
constexpr const char kSessionFigureColumns[] =
    "download_sha256, duration_minutes, minute_records, name, pressure_start_psi, "
    "pressure_end_psi, pressure_lowest_psi, air_used_psi, temperature_highest_f, "
    "minutes_radio_link, minutes_evacuation_confirmed, minutes_evacuation, "
    "minutes_low_battery_alarm, minutes_temperature_alarm, minutes_manual_alarm, "
    "minutes_motion_alarm";
constexpr int kSessionFigureCount = 16;

// The session's name (its text bound once more, last) points to its row in session_names.
const std::string kInsertSession =
    std::string("INSERT INTO sessions (serial, start_minute, ") + kSessionFigureColumns +
    ", name_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "(SELECT id FROM session_names WHERE name = ?)) "
    "ON CONFLICT (serial, start_minute) DO NOTHING";

// Replaces the figures only when this copy holds more minute records.
constexpr const char kReplaceSession[] =
    "UPDATE sessions SET download_sha256 = ?, duration_minutes = ?, minute_records = ?, "
    "name = ?, pressure_start_psi = ?, pressure_end_psi = ?, pressure_lowest_psi = ?, "
    "air_used_psi = ?, temperature_highest_f = ?, minutes_radio_link = ?, "
    "minutes_evacuation_confirmed = ?, minutes_evacuation = ?, minutes_low_battery_alarm = ?, "
    "minutes_temperature_alarm = ?, minutes_manual_alarm = ?, minutes_motion_alarm = ?, "
    "name_id = (SELECT id FROM session_names WHERE name = ?) "
    "WHERE serial = ? AND start_minute = ? AND minute_records < ?";

// Each distinct name once (several importers may add the same name at once).
constexpr const char kInsertName[] =
    "INSERT INTO session_names (name) VALUES (?) ON CONFLICT (name) DO NOTHING";
constexpr const char kInsertInstrument[] =
    "INSERT INTO instruments (serial, first_seen) VALUES (?, ?) ON CONFLICT (serial) DO NOTHING";
constexpr const char kInsertDownload[] =
    "INSERT INTO downloads (sha256, serial, file_name, bytes, downloaded_at, archived_at, "
    "workstation, source, cumulative_minutes, cumulative_pressurizations) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING";
constexpr const char kDeleteMinutes[] =
    "DELETE FROM session_minutes WHERE serial = ? AND start_minute = ?";
// The big tables (some 270 minutes and 16 events a file) go in by the engine's bulk path
// (Database::BulkInsert): COPY on PostgreSQL, many rows an INSERT on SQLite.
const std::vector<std::string> kMinuteColumns = {"serial",       "start_minute", "seq",
                                                 "minute_index", "record",       "temperature_f",
                                                 "pressure_psi", "flags"};
const std::vector<std::string> kEventColumns = {
    "download_sha256", "file_offset", "serial", "kind", "instrument_minute", "record", "line"};

const char* KindName(RecordKind kind) {
    switch (kind) {
        case RecordKind::SessionStart:
            return "session start";
        case RecordKind::BaseStationTime:
            return "base-station time";
        case RecordKind::NameTag:
            return "name tag";
        case RecordKind::PositionTag:
            return "position tag";
        case RecordKind::Error:
            return "error";
        case RecordKind::Calibration:
            return "calibration";
        case RecordKind::MinuteData:
            return "minute data";
    }
    return "record";
}

std::string Trimmed(std::string s) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

void BindFigures(Statement& st, int first, const std::string& sha256,
                 const viewer::Session& session, const viewer::SessionSummary& sum) {
    int i = first;
    st.BindText(i++, sha256);
    st.BindInt(i++, sum.durationMinutes);
    st.BindInt(i++, static_cast<int64_t>(session.minutes.size()));
    st.BindText(i++, sum.name);
    st.BindInt(i++, sum.pressureStartPsi);
    st.BindInt(i++, sum.pressureEndPsi);
    st.BindInt(i++, sum.pressureLowestPsi);
    st.BindInt(i++, sum.airUsedPsi);
    st.BindInt(i++, sum.temperatureHighestF);
    for (const viewer::StatusLineSummary& line : sum.statuses) st.BindInt(i++, line.minutesOn);
}

}  // namespace

struct DecodedDataLog::Content {
    std::vector<uint8_t> bytes;
    viewer::SessionModel model;
    std::vector<viewer::SessionSummary> summaries;  // of model.Sessions(), in their order
};

// The import's statements, prepared once for every file of a batch (preparing costs a round trip
// to a server each).
struct ImportStatements {
    std::unique_ptr<Statement> instrument, download, name, insertSession, replaceSession,
        deleteMinutes, bytes;
    // A file's minutes and events, held until the file's other rows are written (on
    // PostgreSQL a COPY takes the connection for itself until it ends).
    std::unique_ptr<BulkRows> minutes, events;
    // A file's writes could not be taken back: the batch's transaction is gone with them (an
    // engine may roll back a whole transaction on some failures, or the connection was lost).
    bool transactionLost = false;

    bool Prepare(Database& db) {
        if (instrument && download && name && insertSession && replaceSession && deleteMinutes &&
            bytes && minutes && events) {
            return true;
        }
        return (instrument = db.Prepare(kInsertInstrument)) &&
               (download = db.Prepare(kInsertDownload)) && (name = db.Prepare(kInsertName)) &&
               (insertSession = db.Prepare(kInsertSession)) &&
               (replaceSession = db.Prepare(kReplaceSession)) &&
               (deleteMinutes = db.Prepare(kDeleteMinutes)) &&
               (bytes = db.Prepare(kInsertDownloadBytes)) &&
               (minutes = db.BulkInsert("session_minutes", kMinuteColumns)) &&
               (events = db.BulkInsert("events", kEventColumns));
    }
    // Rows held back from a file whose writes failed go nowhere (neither into the next file's
    // writes nor into a transaction run again).
    void Discard() {
        if (minutes) minutes->Discard();
        if (events) events->Discard();
    }
};

namespace {

class Importer {
  public:
    Importer(Database& db, ImportStatements& statements, const DecodedDataLog::Content& content,
             ImportResult& result)
        : db_(db),
          model_(content.model),
          summaries_(content.summaries),
          r_(result),
          st_(statements) {}

    // Writes everything; false on a failure of the database (the caller rolls back).
    bool Run(const std::string& fileName, std::size_t bytes, const ImportOptions& options) {
        if (!st_.Prepare(db_)) return false;
        const std::string now = SecondText(Now());

        st_.instrument->Reset();
        st_.instrument->BindText(1, r_.serial);
        st_.instrument->BindText(2, now);
        if (!RunToEnd(*st_.instrument)) return false;

        if (!WriteDownload(fileName, bytes, options, now)) return false;
        if (r_.fileAlreadyArchived) return true;

        const std::vector<viewer::Session>& sessions = model_.Sessions();
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            if (!WriteSession(sessions[i], summaries_[i])) return false;
        }
        for (const viewer::DecodedEvent& e : model_.Decoded().events) {
            // Minute records are the sessions' minutes, kept there.
            if (e.kind == RecordKind::MinuteData) continue;
            if (!WriteEvent(e)) return false;
        }
        return st_.minutes->Finish() && st_.events->Finish();
    }

  private:
    bool WriteDownload(const std::string& fileName, std::size_t bytes, const ImportOptions& options,
                       const std::string& now) {
        const viewer::DataLog& log = model_.Log();
        std::optional<LocalDateTime> at = options.downloadedAt;
        if (!at) at = DownloadTimeFromName(fileName);
        if (!at && log.downloadDate && log.downloadTime) {
            at = DownloadTimeFromHeader(*log.downloadDate, *log.downloadTime);
        }
        if (!at) at = Now();
        const viewer::SettingsArea& settings = model_.Settings();
        Statement& st = *st_.download;
        st.Reset();
        st.BindText(1, r_.sha256);
        st.BindText(2, r_.serial);
        st.BindText(3, fileName);
        st.BindInt(4, static_cast<int64_t>(bytes));
        st.BindText(5, MinuteText(*at));
        st.BindText(6, now);
        st.BindText(7, options.workstation.empty() ? WorkstationName() : options.workstation);
        st.BindText(8, options.source == DownloadSource::Download ? "download" : "import");
        st.Bind(9, settings.cumulativeTime ? std::optional<int64_t>(*settings.cumulativeTime)
                                           : std::nullopt);
        st.Bind(10, settings.cumulativePressurizations
                        ? std::optional<int64_t>(*settings.cumulativePressurizations)
                        : std::nullopt);
        if (!RunToEnd(st)) return false;
        // Nothing inserted: these bytes are archived already (perhaps a moment ago, by another
        // workstation).
        r_.fileAlreadyArchived = st.ChangedRows() == 0;
        return true;
    }

    bool WriteSession(const viewer::Session& s, const viewer::SessionSummary& sum) {
        if (!WriteName(sum.name)) return false;
        Statement& insert = *st_.insertSession;
        insert.Reset();
        insert.BindText(1, r_.serial);
        insert.BindInt(2, s.startMinutes);
        BindFigures(insert, 3, r_.sha256, s, sum);
        insert.BindText(3 + kSessionFigureCount, sum.name);
        if (!RunToEnd(insert)) return false;
        if (insert.ChangedRows() == 1) {
            ++r_.newSessions;
            return WriteMinutes(s);
        }
        ++r_.alreadyArchived;
        Statement& replace = *st_.replaceSession;
        replace.Reset();
        BindFigures(replace, 1, r_.sha256, s, sum);
        replace.BindText(kSessionFigureCount + 1, sum.name);
        replace.BindText(kSessionFigureCount + 2, r_.serial);
        replace.BindInt(kSessionFigureCount + 3, s.startMinutes);
        replace.BindInt(kSessionFigureCount + 4, static_cast<int64_t>(s.minutes.size()));
        if (!RunToEnd(replace)) return false;
        if (replace.ChangedRows() == 0) return true;  // the archive's copy is as long or longer
        ++r_.replacedSessions;
        Statement& del = *st_.deleteMinutes;
        del.Reset();
        del.BindText(1, r_.serial);
        del.BindInt(2, s.startMinutes);
        // Minutes held back may be this session's own (a session twice in one file): they are
        // written before the delete, which then takes them away as it takes the archive's.
        return st_.minutes->Finish() && RunToEnd(del) && WriteMinutes(s);
    }

    // The name's row in session_names, added when it is new (once per name and file).
    bool WriteName(const std::string& name) {
        if (std::find(names_.begin(), names_.end(), name) != names_.end()) return true;
        Statement& st = *st_.name;
        st.Reset();
        st.BindText(1, name);
        if (!RunToEnd(st)) return false;
        names_.push_back(name);
        return true;
    }

    bool WriteMinutes(const viewer::Session& s) {
        BulkRows& rows = *st_.minutes;
        int64_t seq = 0;
        for (const viewer::MinuteRecord& m : s.minutes) {
            rows.Text(r_.serial);
            rows.Int(s.startMinutes);
            rows.Int(seq++);
            rows.Int(m.index);
            rows.Int((int64_t{m.bytes[0]} << 24) | (int64_t{m.bytes[1]} << 16) |
                     (int64_t{m.bytes[2]} << 8) | int64_t{m.bytes[3]});
            rows.Int(viewer::MinuteTemperatureF(m));
            rows.Int(viewer::MinutePressurePsi(m));
            rows.Int(m.bytes[2]);
            if (!rows.EndRow()) return false;
        }
        return true;
    }

    bool WriteEvent(const viewer::DecodedEvent& e) {
        const viewer::DataLog& log = model_.Log();
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string hex;
        const std::size_t end =
            std::min<std::size_t>(e.offset + viewer::RecordLength(e.kind), log.bytes.size());
        for (std::size_t i = e.offset; i < end; ++i) {
            hex += kDigits[log.bytes[i] >> 4];
            hex += kDigits[log.bytes[i] & 15];
        }
        BulkRows& rows = *st_.events;
        rows.Text(r_.sha256);
        rows.Int(static_cast<int64_t>(e.offset));
        rows.Text(r_.serial);
        rows.Text(KindName(e.kind));
        rows.Value(e.kind == RecordKind::SessionStart ? std::optional<int64_t>(e.minutes)
                                                      : std::nullopt);
        rows.Text(hex);
        rows.Text(viewer::EventLine(e, log));
        return rows.EndRow();
    }

    Database& db_;
    const viewer::SessionModel& model_;
    const std::vector<viewer::SessionSummary>& summaries_;
    ImportResult& r_;
    ImportStatements& st_;
    std::vector<std::string> names_;  // in session_names already
};

// The result of an import the database failed; nothing was written.
ImportResult DatabaseFailure(Database& db, const ImportResult& r) {
    ImportResult failed{false, db.LastError(), r.serial, r.sha256};
    failed.databaseFailed = true;
    failed.conflict = db.LastErrorIsConflict();
    return failed;
}

// One file's writes: a transaction of its own, or a savepoint in the transaction of a batch (a
// file that fails then takes back only its own writes).
class FileWrites {
  public:
    // A transaction of its own locks the file's instrument (`serial`) at once; a batch took the
    // lock before the savepoint.
    FileWrites(Database& db, bool inBatch, bool& transactionLost, const std::string& serial)
        : db_(db),
          batch_(inBatch),
          lost_(transactionLost),
          open_(inBatch ? db.ExecuteScript("SAVEPOINT tw_file") : db.Begin()),
          locked_(inBatch || (open_ && db.LockKey(InstrumentKey(serial)))) {}
    ~FileWrites() {
        if (!open_) return;
        if (!batch_) {
            db_.Rollback();
        } else if (!db_.ExecuteScript("ROLLBACK TO SAVEPOINT tw_file") ||
                   !db_.ExecuteScript("RELEASE SAVEPOINT tw_file")) {
            lost_ = true;
        }
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool IsOpen() const { return open_ && locked_; }
    bool Commit() {
        if (!open_ || !(batch_ ? db_.ExecuteScript("RELEASE SAVEPOINT tw_file") : db_.Commit())) {
            return false;
        }
        open_ = false;
        return true;
    }

  private:
    Database& db_;
    bool batch_;
    bool& lost_;
    bool open_;
    bool locked_;
};

ImportResult ImportOne(Database& db, ImportStatements& statements, const DecodedDataLog& file,
                       const ImportOptions& options, bool inBatch) {
    ImportResult r;
    r.serial = file.serial;
    r.sha256 = file.sha256;
    if (!file.content) {
        r.error = file.error;
        return r;
    }
    const DecodedDataLog::Content& content = *file.content;
    const viewer::SessionModel& model = content.model;
    const std::vector<uint8_t>& bytes = content.bytes;
    const std::string& fileName = file.fileName;

    statements.Discard();
    FileWrites tx(db, inBatch, statements.transactionLost, r.serial);
    Importer importer(db, statements, content, r);
    if (!tx.IsOpen() || !importer.Run(fileName, bytes.size(), options)) {
        r = DatabaseFailure(db, r);
        statements.Discard();
        return r;
    }
    // The file's bytes, so that any workstation can open it; a download archived before they were
    // kept gets them now and nothing else changes.
    bool bytesAdded = false;
    if (!StoreDownloadBytes(*statements.bytes, r.sha256, bytes, &bytesAdded)) {
        r = DatabaseFailure(db, r);
        return r;
    }
    if (r.fileAlreadyArchived) {
        // Nothing else of it is new: only new bytes are committed, otherwise the transaction is
        // rolled back and changes nothing.
        r.alreadyArchived = static_cast<int>(model.SessionCount());
        r.ok = !bytesAdded || tx.Commit();
        if (!r.ok) r = DatabaseFailure(db, r);
        return r;
    }
    if (!tx.Commit()) {
        r = DatabaseFailure(db, r);
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace

DecodedDataLog DecodeDataLog(std::vector<uint8_t> bytes, std::string fileName,
                             const ImportOptions& options) {
    DecodedDataLog file;
    file.fileName = std::move(fileName);
    auto content = std::make_shared<DecodedDataLog::Content>();
    content->model = viewer::SessionModel(bytes);
    const viewer::DataLog& log = content->model.Log();
    file.serial = log.serial ? Trimmed(viewer::Cp1252ToUtf8(*log.serial)) : std::string();
    if (file.serial.empty()) file.serial = Trimmed(options.serialWithoutHeader);
    if (file.serial.empty()) {
        file.error = kNoSerialNumber;
        return file;
    }
    file.sha256 = Sha256Hex(bytes);
    for (const viewer::Session& s : content->model.Sessions()) {
        content->summaries.push_back(viewer::Summarise(s));
        file.names.push_back(content->summaries.back().name);
    }
    std::sort(file.names.begin(), file.names.end());
    file.names.erase(std::unique(file.names.begin(), file.names.end()), file.names.end());
    content->bytes = std::move(bytes);
    file.content = std::move(content);
    return file;
}

int64_t InstrumentKey(const std::string& serial) {
    // FNV-1a: the same key for the same serial number in every program and on every computer.
    uint64_t h = 14695981039346656037ull;
    for (const char c : serial) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<int64_t>(h);
}

bool AddSessionNames(Database& db, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) return true;
    Transaction tx(db);
    if (!tx.IsOpen()) return false;
    auto st = db.Prepare(kInsertName);
    if (!st) return false;
    for (const std::string& name : names) {
        st->Reset();
        st->BindText(1, name);
        if (!RunToEnd(*st)) return false;
    }
    st.reset();  // before the transaction ends (a server drops it then)
    return tx.Commit();
}

ImportResult ImportDataLog(Database& db, const std::vector<uint8_t>& bytes,
                           const std::string& fileName, const ImportOptions& options) {
    const DecodedDataLog file = DecodeDataLog(bytes, fileName, options);
    ImportResult r;
    const Attempt last = RunRetrying(
        [&](std::string& reason) {
            ImportStatements statements;
            r = ImportOne(db, statements, file, options, false);
            reason = r.error;
            return r.conflict ? Attempt::Conflict : Attempt::Done;
        },
        options.retry, options.retryLog, db.Location() + ": the import of " + fileName);
    if (last == Attempt::Conflict) r.error = GaveUp(r.error, options.retry);
    return r;
}

static const std::string kBatchLost =
    "the batch's transaction was lost after a failure of the database; nothing of it was "
    "archived";

ImportBatch::ImportBatch(Database& db)
    : db_(db), statements_(std::make_unique<ImportStatements>()), tx_(db) {}

ImportBatch::~ImportBatch() {
    statements_.reset();  // before the transaction ends (a server drops them then)
}

bool ImportBatch::LockKeyOnce(int64_t key) {
    const auto at = std::lower_bound(locked_.begin(), locked_.end(), key);
    if (at != locked_.end() && *at == key) return true;
    if (!db_.LockKey(key)) return false;
    locked_.insert(at, key);
    return true;
}

bool ImportBatch::LockInstruments(const std::vector<std::string>& serials) {
    std::vector<int64_t> keys;
    for (const std::string& serial : serials) keys.push_back(InstrumentKey(serial));
    std::sort(keys.begin(), keys.end());
    for (const int64_t key : keys) {
        if (!LockKeyOnce(key)) return false;
    }
    return true;
}

ImportResult ImportBatch::Import(const std::vector<uint8_t>& bytes, const std::string& fileName,
                                 const ImportOptions& options) {
    return Import(DecodeDataLog(bytes, fileName, options), options);
}

ImportResult ImportBatch::Import(const DecodedDataLog& file, const ImportOptions& options) {
    if (!tx_.IsOpen() || !statements_ || statements_->transactionLost) {
        ImportResult r;
        if (!statements_) {
            r.error = "the batch has ended (it was committed); a new one takes more files";
            return r;
        }
        r.error = db_.Location() + ": " + (tx_.IsOpen() ? kBatchLost : db_.LastError());
        r.databaseFailed = true;
        r.conflict = !tx_.IsOpen() && db_.LastErrorIsConflict();
        return r;
    }
    if (file.content && !LockKeyOnce(InstrumentKey(file.serial))) {
        ImportResult r{false, db_.LastError(), file.serial, file.sha256};
        r.databaseFailed = true;
        r.conflict = db_.LastErrorIsConflict();
        return r;
    }
    return ImportOne(db_, *statements_, file, options, true);
}

bool ImportBatch::Commit(std::string& error) {
    const bool lost = !statements_ || statements_->transactionLost;
    statements_.reset();
    if (lost) {
        error = db_.Location() + ": " + kBatchLost;
        return false;
    }
    if (tx_.Commit()) return true;
    error = db_.Location() + ": " + db_.LastError();
    return false;
}

ImportResult ImportDataLogFile(Database& db, const std::string& path,
                               const ImportOptions& options) {
    std::vector<uint8_t> bytes;
    ImportResult r;
    if (!viewer::ReadWholeFile(path, bytes, r.error)) return r;
    if (bytes.empty()) {
        r.error = "cannot read " + path + ": the file is empty";
        return r;
    }
    return ImportDataLog(db, bytes, std::filesystem::path(path).filename().string(), options);
}

}  // namespace tw::archive
