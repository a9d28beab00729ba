// How tarnwick-cli archive prints what the archive answers: one tab-separated line per item, or
// a JSON array (--json). Tabs and line breaks inside a text field print as blanks in the lines.
#pragma once

#include <ostream>
#include <span>

#include "archive/core/Audit.h"
#include "archive/core/Queries.h"

namespace tw::cli {

// serial, start "yyyy-mm-dd hh:mm", duration in minutes, name, lowest pressure in psi, and the
// titles of the status lines of levels 2 to 7 that were on in any minute (comma-separated, in
// chart order) or "-".
void WriteSessionLines(std::ostream& out, std::span<const archive::SessionRow> rows);
void WriteSessionsJson(std::ostream& out, std::span<const archive::SessionRow> rows);

// serial, last download "yyyy-mm-dd hh:mm", sessions, counter hours ("-" when unknown),
// session hours.
void WriteInstrumentLines(std::ostream& out, std::span<const archive::InstrumentRow> rows);
void WriteInstrumentsJson(std::ostream& out, std::span<const archive::InstrumentRow> rows);

// time "yyyy-mm-dd hh:mm:ss", workstation, user, access level, operation, before, after,
// outcome.
void WriteHistoryLines(std::ostream& out, std::span<const archive::AuditRecord> records);
void WriteHistoryJson(std::ostream& out, std::span<const archive::AuditRecord> records);

}  // namespace tw::cli
