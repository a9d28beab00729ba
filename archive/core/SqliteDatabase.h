// The embedded engine: one SQLite database file through the SQLite C library.
#pragma once

#include <memory>
#include <string>

#include "archive/core/Database.h"

namespace tw::archive {

// Opens the database file at `path`, creating an empty one when no file is there. A file that
// is there is opened as it is and never replaced: when it is no SQLite database (damaged, or some
// other file) the result is null and `error` says so ("PATH: file is not a database; the file
// was left as it is"). Writers wait up to `busyTimeoutMs` for one another.
std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path, std::string& error,
                                             int busyTimeoutMs = 10000);

}  // namespace tw::archive
