// Exports of a decoded DataLog file for spreadsheets and other tools.
#pragma once

#include <cstddef>
#include <ostream>

#include "viewer/core/SessionModel.h"

namespace tw::viewer {

// One CSV row per minute of every session, in session list order, after a header row:
// Session Start, Name, Minute, Time, Temperature °F, the seven status lines (1 where the chart
// draws the line), Flags (the raw flag byte, "0x" and two hex digits), Pressure psi.
// Times are "yyyy-mm-dd hh:mm"; rows end with CRLF (RFC 4180).
void WriteCsv(std::ostream& out, const SessionModel& model);

// The whole file as one JSON object: "file", "header", "settings", "firstNameTag",
// "sessions" (each with its minutes) and "events".
void WriteJson(std::ostream& out, const SessionModel& model);

// The same for session `index` alone (in session list order; below model.SessionCount()): the
// CSV header and that session's rows; the JSON object with "sessions" holding that session and
// "events" the events from its start record up to the next session's.
void WriteSessionCsv(std::ostream& out, const SessionModel& model, std::size_t index);
void WriteSessionJson(std::ostream& out, const SessionModel& model, std::size_t index);

}  // namespace tw::viewer
