/*
 * Keeps the bytes of each archived download in download_bytes, keyed by its SHA-256 text, and gets
 * them back for a session. FindSessionDownload maps a serial and a start minute to the download's
 * hash and file name. LoadDownload returns the stored bytes or, when none were stored, a file of
 * that name in the DataLog folder whose hash matches. An insert of a hash already present adds no
 * second row.
 */
#include "archive/core/DownloadBytes.h"

#include <filesystem>

#include "archive/core/Sha256.h"
#include "viewer/core/DataLog.h"

namespace tw::archive {

// When the hash is already present, the insert changes 0 rows; that is how added ends up false.
const char kInsertDownloadBytes[] =
    "INSERT INTO download_bytes (download_sha256, content) VALUES (?, ?) "
    "ON CONFLICT (download_sha256) DO NOTHING";

// Takes a prepared statement so a caller can reuse one for many downloads; Reset clears the
// previous bindings first.
bool StoreDownloadBytes(Statement& insert, const std::string& sha256,
                        std::span<const uint8_t> bytes, bool* added) {
    // Set false first, so it stays false on every failure path.
    if (added != nullptr) *added = false;
    insert.Reset();
    insert.BindText(1, sha256);
    insert.BindBytes(2, bytes);
    if (!RunToEnd(insert)) return false;
    // 1 changed row means new bytes were stored; 0 means the hash was there already.
    if (added != nullptr) *added = insert.ChangedRows() == 1;
    return true;
}

bool StoreDownloadBytes(Database& db, const std::string& sha256, std::span<const uint8_t> bytes,
                        bool* added) {
    if (added != nullptr) *added = false;
    auto st = db.Prepare(kInsertDownloadBytes);
    // A failed Prepare returns false with added still false; LastError says why.
    return st && StoreDownloadBytes(*st, sha256, bytes, added);
}

bool ReadDownloadBytes(Database& db, const std::string& sha256,
                       std::optional<std::vector<uint8_t>>& bytes, std::string& error) {
    bytes.reset();
    auto st = db.Prepare("SELECT content FROM download_bytes WHERE download_sha256 = ?");
    if (st) {
        st->BindText(1, sha256);
        const StepResult step = st->Step();
        // No row is still a success, with bytes left empty, which differs from a failure that sets
        // error.
        if (step == StepResult::Row) {
            bytes = st->Bytes(0);
            return true;
        }
        if (step == StepResult::Done) return true;
    }
    error = db.Location() + ": " + db.LastError();
    return false;
}

std::optional<SessionDownload> FindSessionDownload(Database& db, const std::string& serial,
                                                   int64_t startMinute, std::string& error) {
    error.clear();
    auto st = db.Prepare(
        "SELECT d.sha256, d.file_name FROM sessions s JOIN downloads d "
        "ON d.sha256 = s.download_sha256 WHERE s.serial = ? AND s.start_minute = ?");
    if (st) {
        st->BindText(1, serial);
        st->BindInt(2, startMinute);
        const StepResult step = st->Step();
        if (step == StepResult::Row) return SessionDownload{st->Text(0), st->Text(1)};
        // nullopt with error empty means no such session; nullopt with error set means the query
        // failed.
        if (step == StepResult::Done) return std::nullopt;
    }
    error = db.Location() + ": " + db.LastError();
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> LoadDownload(Database& db, const SessionDownload& download,
                                                 const std::string& dataLogFolder,
                                                 std::string& error) {
    std::optional<std::vector<uint8_t>> kept;
    if (!ReadDownloadBytes(db, download.sha256, kept, error)) return std::nullopt;
    // Stored bytes are preferred over any file on this computer.
    if (kept) return kept;

    // Archived before the bytes were kept: the file itself, if this computer still has it. The
    // archive names it without a folder; a name with one is not looked up elsewhere.
    const std::filesystem::path name = std::filesystem::path(download.fileName).filename();
    const std::filesystem::path path = std::filesystem::path(dataLogFolder) / name;
    const std::string why = "the archive holds no copy of the download " + download.fileName +
                            " (it was archived by an earlier version of the program)";
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as no file instead of throwing.
    if (name.empty() || dataLogFolder.empty() || !std::filesystem::is_regular_file(path, ec)) {
        error = why + ", and the DataLog folder " + dataLogFolder + " has no file of that name";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!viewer::ReadWholeFile(path.string(), bytes, readError)) {
        error = why + ", and " + readError;
        return std::nullopt;
    }
    // The hash comparison keeps a changed or replaced file with the same name from being returned
    // as the download.
    if (Sha256Hex(bytes) != download.sha256) {
        error = why + ", and the file " + path.string() +
                " holds other bytes than the archived download (it was changed or replaced)";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tw::archive
