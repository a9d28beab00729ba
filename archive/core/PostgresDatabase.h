// The shared server engine: one connection to a PostgreSQL database through libpq.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "archive/core/Database.h"

namespace tw::archive {

// Connects to the database `conninfo` names: a libpq URI ("postgresql://host/db") or key=value
// string ("host=... dbname=..."). A password comes from the user's ~/.pgpass or a PGSERVICE
// service, as libpq finds them. A server that does not answer fails after `connectTimeoutSec`
// seconds (unless the string sets connect_timeout itself). Null with `error` set on failure.
std::unique_ptr<Database> OpenPostgresDatabase(const std::string& conninfo, std::string& error,
                                               int connectTimeoutSec = 5);

// The statement with its "?" placeholders numbered "$1", "$2", ... as PostgreSQL writes them.
// A "?" inside a string literal ('...'), a quoted name ("...") or a comment stays as it is.
std::string NumberedPlaceholders(std::string_view sql);

}  // namespace tw::archive
