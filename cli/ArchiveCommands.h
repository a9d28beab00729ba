// tarnwick-cli archive [--database URL] COMMAND: the fleet archive from the command line —
// import DataLog files and folders, list sessions and instruments, show an instrument's audit
// trail.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Database.h"

namespace tw::cli {

// Where the archive is when the command line does not say.
struct ArchiveDefaults {
    std::string settingsPath;  // read for [Archive] Database= unless --settings names another
    std::string sqlitePath;    // the SQLite archive when that setting is empty
};
// The settings file and the archive.sqlite of the program's folders.
ArchiveDefaults SystemArchiveDefaults();

// The archive a command works on: the one `database` names (a database URL), else the one the
// settings file chooses, opened with its schema up to date. Null with `error` set; `usageError`
// is true when the URL itself is wrong (exit 2) rather than the archive (exit 1). A command
// that only reads passes OpenMode::Existing: an archive that is not there is then an error and
// nothing is created.
std::unique_ptr<archive::Database> OpenCommandLineArchive(
    const std::optional<std::string>& database, const std::optional<std::string>& settingsPath,
    const ArchiveDefaults& defaults, std::string& error, bool& usageError,
    archive::OpenMode mode = archive::OpenMode::Create);

bool IsArchiveCommand(const std::string& name);
// Runs "archive" with the words after it (program-wide options among them). Returns 0 when
// everything was done, 1 when anything failed (the reason on `err`, or a file's error line on
// `out`), 2 for wrong usage (with a usage line on `err`).
int RunArchiveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const ArchiveDefaults& defaults);
void PrintArchiveCommandsHelp(std::ostream& out);

}  // namespace tw::cli
