// The event log: one line per decoded record, with a separator line of 49 "-" before every
// session start. A line is "[offset]  -  " followed by the record bytes in hexadecimal (each
// followed by a space) and a tail that names the record kind.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "viewer/core/DataLog.h"
#include "viewer/core/RecordDecoder.h"

namespace tw::viewer {

extern const char kEventSeparator[];  // 49 "-"

// Longest event line in bytes (a name tag with a 20-digit offset).
inline constexpr std::size_t kMaxEventLineLength = 160;

// How the lines write the time of a session start or minute record: Fixed "dd.mm.yyyy hh:mm"
// (the command line and the files it writes), or Program: the program's short date format and
// "hh:nn" (ProgramDateTime), as the viewer window shows dates.
enum class EventDates { Fixed, Program };

// Writes the event line of `e` (without separator or line break, Fixed dates) at dst, which must
// have room for kMaxEventLineLength bytes; returns the end.
char* PutEventLine(char* dst, const DecodedEvent& e, const DataLog& log);
std::string EventLine(const DecodedEvent& e, const DataLog& log,
                      EventDates dates = EventDates::Fixed);

// All lines of the log in order, separators included (for a memo).
std::vector<std::string> EventLogLines(const DecodedMemory& decoded, const DataLog& log,
                                       EventDates dates = EventDates::Fixed);
// The same lines, each closed by "\n".
void WriteEventLog(std::ostream& out, const DecodedMemory& decoded, const DataLog& log);
// Decodes `log` and writes its event log as it goes, holding no more than the file.
void WriteEventLog(std::ostream& out, const DataLog& log);

}  // namespace tw::viewer
