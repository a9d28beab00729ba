// The archive's tables and how a database gets them: an ordered list of migrations, each run in
// a transaction of its own, and the table schema_version that holds how many have run.
//
//   instruments     serial, first_seen
//   downloads       sha256 (identity), serial, file_name, bytes, downloaded_at, archived_at,
//                   workstation, source ('download' or 'import'), cumulative_minutes,
//                   cumulative_pressurizations (of the settings area, when the image holds them)
//   sessions        (serial, start_minute) identity; download_sha256 of the copy kept,
//                   duration_minutes, minute_records, name, pressure_start/end/lowest_psi,
//                   air_used_psi, temperature_highest_f, minutes_<line> for each status line
//   session_minutes (serial, start_minute, seq): minute_index, record (the 4 stored bytes as a
//                   big-endian number), temperature_f, pressure_psi, flags
//   events          (download_sha256, file_offset): serial, kind, instrument_minute, record
//                   (hexadecimal), line (the event log line)       — from version 2
//   audit           id, at, workstation, os_user, access_level, serial, operation,
//                   value_before, value_after, outcome              — from version 2
//   download_bytes  download_sha256, content (the file's bytes; downloads archived before
//                   version 4 have none)                            — from version 4
//   session_names   id, name: every distinct session name once; sessions.name_id points to
//                   it (sessions.name keeps the text)               — from version 5
//   indexes         sessions_with_<line>: per status line, the sessions in which it was on, by
//                   (start_minute, serial); sessions_by_serial_minutes (serial,
//                   duration_minutes) for the instruments' minutes  — from version 6
//
// Times the instrument counts are minutes since 2000-01-01 00:00 of its clock; times of the PC
// are texts "yyyy-mm-dd hh:mm" (downloaded_at) or "yyyy-mm-dd hh:mm:ss" (archived_at, audit.at),
// which sort as they read.
#pragma once

#include <optional>
#include <string>

#include "archive/core/Database.h"

namespace tw::archive {

// The schema version this program builds and reads.
inline constexpr int kSchemaVersion = 6;

// The status line columns of the sessions table, in chart order (kStatusLineNames).
extern const char* const kStatusLineColumns[7];

// The schema version of `db`: 0 for a database without tables. Nullopt, with `error` set, when
// the database holds tables but no archive (some other program's database) or cannot be read.
std::optional<int> ReadSchemaVersion(Database& db, std::string& error);

// Brings the schema of `db` up to version `target` (from 1 to kSchemaVersion), one migration
// per transaction; a migration that fails leaves the version before it. Refuses a database of
// some other program, and one whose schema is newer than this program knows (it was made by a
// later version: nothing is changed).
bool Migrate(Database& db, std::string& error, int target = kSchemaVersion);

}  // namespace tw::archive
