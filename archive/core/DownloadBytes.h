// The bytes of each archived download (table download_bytes), so that a session can be opened on
// any workstation that shares the archive, whether or not its DataLog file is on that computer.
// Downloads archived before the bytes were kept have none; for them the file of the same name in
// the DataLog folder is used, when it is there and still holds the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/core/Database.h"

namespace tw::archive {

// Keeps `bytes` as the content of the download `sha256` (which must be in the downloads table),
// unless they are kept already. `added` tells whether they were written now. False on a failure
// of the database (LastError()).
bool StoreDownloadBytes(Database& db, const std::string& sha256, std::span<const uint8_t> bytes,
                        bool* added = nullptr);
// The same through `insert`, a statement of kInsertDownloadBytes prepared once for many files
// (the import's: on a server, preparing and releasing it cost three round trips a file).
extern const char kInsertDownloadBytes[];
bool StoreDownloadBytes(Statement& insert, const std::string& sha256,
                        std::span<const uint8_t> bytes, bool* added = nullptr);

// The kept bytes of the download `sha256`: nullopt when the archive holds none for it (it was
// archived before the bytes were kept). False on a failure of the database, with `error` set.
bool ReadDownloadBytes(Database& db, const std::string& sha256,
                       std::optional<std::vector<uint8_t>>& bytes, std::string& error);

// Where a session's copy is: the download whose minutes the archive holds.
struct SessionDownload {
    std::string sha256;
    std::string fileName;  // as it was archived (without a folder)
};

// The download of the session (serial, startMinute); nullopt with `error` empty when the archive
// holds no such session, nullopt with `error` set on a failure of the database.
std::optional<SessionDownload> FindSessionDownload(Database& db, const std::string& serial,
                                                   int64_t startMinute, std::string& error);

// A download's bytes to open: the archive's own copy, or else the file `fileName` in
// `dataLogFolder` when its bytes have the download's SHA-256. Nullopt with `error` saying why
// there is neither (or why the database failed).
std::optional<std::vector<uint8_t>> LoadDownload(Database& db, const SessionDownload& download,
                                                 const std::string& dataLogFolder,
                                                 std::string& error);

}  // namespace tw::archive
