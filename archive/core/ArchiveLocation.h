// Where the archive is: off, an SQLite file, or a PostgreSQL server; chosen by the settings
// file's [Archive] Database= or a command line's database URL, and opened with its schema
// brought up to date.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "archive/core/Database.h"
#include "platform/AppFolders.h"
#include "platform/Settings.h"

namespace tw::archive {

inline constexpr const char* kArchiveFileName = "archive.sqlite";

struct ArchiveLocation {
    enum class Kind { Off, Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    std::string target;  // the SQLite file, or the PostgreSQL connection string
};

// The default archive: archive.sqlite in the data folder.
std::string DefaultArchivePath(const AppFolders& folders);

// A database URL: "sqlite:PATH", a PostgreSQL URI ("postgresql://..." or "postgres://...") or a
// PostgreSQL key=value connection string ("host=... dbname=..."). Nullopt with `error` set for
// anything else.
std::optional<ArchiveLocation> ParseDatabaseUrl(const std::string& url, std::string& error);

// The settings file's choice, [Archive] Database=: empty (or absent) the SQLite file
// `defaultSqlitePath`, "off" (any letter case) no archive, otherwise a database URL. A
// PostgreSQL connection string with a password is refused: the password belongs in the user's
// ~/.pgpass or a PGSERVICE service, not in a file every user can read.
std::optional<ArchiveLocation> ArchiveLocationFromSettings(const IniFile& ini,
                                                           const std::string& defaultSqlitePath,
                                                           std::string& error);

enum class OpenMode {
    // An SQLite file (and its folder) is created, and an empty database given the archive's
    // tables, on first use: for what writes.
    Create,
    // For what only reads: an archive that is not there yet is an error, and nothing (no file,
    // no folder, no table) is created.
    Existing,
};

// Opens the archive and brings its schema up to date. Null with `error` set when it cannot be
// opened, is no archive (or, with OpenMode::Existing, is not there yet), or the archive is off.
std::unique_ptr<Database> OpenArchive(const ArchiveLocation& location, std::string& error,
                                      OpenMode mode = OpenMode::Create);

}  // namespace tw::archive
