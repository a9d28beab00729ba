// Archiving a DataLog file: the download, its sessions with their figures and minutes, and its
// events, decoded by the viewer's own decoder (viewer/core) and written in one transaction.
//
// Nothing is counted twice: a file whose bytes (SHA-256) are archived already changes nothing. A
// session is known by its instrument's serial number and its start minute; a session the archive
// holds is kept unless this download holds more minute records of it, in which case this copy
// replaces it (a download that broke off early is completed by a later one). Every write is an
// insert that gives way to a row already there, so several importers may work at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/core/Database.h"
#include "archive/core/Retry.h"
#include "platform/DateTime.h"
#include "viewer/core/DownloadTime.h"

namespace tw::archive {

enum class DownloadSource { Download, Import };

struct ImportOptions {
    // 'download' when the program archives the file it has just downloaded; 'import' for a file
    // brought in later.
    DownloadSource source = DownloadSource::Import;
    // The serial number of a file without a DataLog header; a header's own serial number is
    // always the one used.
    std::string serialWithoutHeader;
    // When the download was made. Unset: from the file name the program gives its downloads
    // (SERIAL_yyyymmdd_hhnn.DataLog), else from the header's download date and time, else now.
    std::optional<LocalDateTime> downloadedAt;
    // The computer that archives; empty: this one (WorkstationName()).
    std::string workstation;
    // ImportDataLog: how often its transaction is run again when another writer got in the way,
    // and where that is said (nowhere when empty).
    RetryPolicy retry;
    RetryLog retryLog;
};

struct ImportResult {
    bool ok = false;
    std::string error;  // why it failed; nothing was written then
    std::string serial;
    std::string sha256;
    bool fileAlreadyArchived = false;  // the same bytes were archived before
    int newSessions = 0;               // sessions the archive did not hold
    int alreadyArchived = 0;           // sessions it held (kept, or replaced as below)
    int replacedSessions = 0;          // of those, replaced by this download's longer copy
    // The failure was the database's (it went away, refused a statement), not the file's: the
    // same file may well go in later.
    bool databaseFailed = false;
    // Of those, one that came of another writer (busy, deadlock): the whole transaction may go
    // through when it is run again.
    bool conflict = false;
};

// A DataLog file decoded, ready to be written. Decoding needs no database: a batch decodes its
// files before its transaction begins, so it holds its locks only while it writes.
struct DecodedDataLog {
    struct Content;
    std::string fileName;
    std::string serial;  // empty when it cannot be archived (then `error` says why)
    std::string sha256;
    std::string error;
    std::vector<std::string> names;  // its sessions' distinct names, sorted
    std::shared_ptr<const Content> content;
};
DecodedDataLog DecodeDataLog(std::vector<uint8_t> bytes, std::string fileName,
                             const ImportOptions& options = {});

// The message of a file without a DataLog header when no serial number is given for it.
extern const char kNoSerialNumber[];

// The key LockKey() takes for an instrument's rows (a hash of its serial number).
int64_t InstrumentKey(const std::string& serial);

// Adds the names to session_names in a short transaction of its own, in sorted order, before a
// batch writes its sessions: a name row is shared by every writer, and one that only appeared
// in a batch's long transaction would hold every other writer of that name up until it ends.
// False when the database failed (LastError(), LastErrorIsConflict()).
bool AddSessionNames(Database& db, std::vector<std::string> names);

// Archives the contents of a DataLog file (or a bare image) named `fileName` (the name is kept
// as it is given; the import of a file keeps its name without the folder), in a transaction of
// its own that is run again, a few times and after a pause, when another writer got in the way.
ImportResult ImportDataLog(Database& db, const std::vector<uint8_t>& bytes,
                           const std::string& fileName, const ImportOptions& options = {});
// Reads the file at `path` and archives it; an unreadable or empty file is an error.
ImportResult ImportDataLogFile(Database& db, const std::string& path,
                               const ImportOptions& options = {});

struct ImportStatements;

// Many files in one transaction, committed together: each file is archived as ImportDataLog
// archives it, in a savepoint of its own (a file that fails takes back only its own writes and
// the next one goes on), with the statements prepared once for all. A fleet's files go in far
// faster than with a commit (a flush to the disk) per file; until Commit() nothing is visible to
// others, and a batch that is not committed leaves nothing. The results of Import() hold once
// Commit() succeeded. Keep a batch to some hundreds of files: it holds its rows locked until
// it ends, and PostgreSQL keeps only 64 savepoints of a transaction in memory.
class ImportBatch {
  public:
    explicit ImportBatch(Database& db);
    ~ImportBatch();
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    // False when the transaction could not be begun (the database's LastError() says why).
    bool IsOpen() const { return tx_.IsOpen(); }
    // Takes the locks of the instruments' rows, in ascending order of their keys: two batches
    // that share instruments then wait for each other instead of deadlocking. A file of an
    // instrument not locked here locks it when it is imported.
    bool LockInstruments(const std::vector<std::string>& serials);

    ImportResult Import(const std::vector<uint8_t>& bytes, const std::string& fileName,
                        const ImportOptions& options = {});
    ImportResult Import(const DecodedDataLog& file, const ImportOptions& options = {});
    // False with `error` set when the transaction could not be committed: nothing of the batch
    // was archived.
    bool Commit(std::string& error);

  private:
    bool LockKeyOnce(int64_t key);

    Database& db_;
    std::unique_ptr<ImportStatements> statements_;
    Transaction tx_;
    std::vector<int64_t> locked_;  // instrument keys locked, sorted
};

// When the download of a file was made (viewer/core/DownloadTime): the importer reads it from
// the file's name, else from its header.
using viewer::DownloadTimeFromHeader;
using viewer::DownloadTimeFromName;

}  // namespace tw::archive
