// An incident seen across several apparatus: every session that overlaps a time window, one row
// each, on a shared wall-clock axis, with the figures of the whole session, the minutes inside the
// window, the alarms with their first time, the minute points for the chart and the flags for
// clocks that are plainly off. The sessions come from DataLog files (here) or from the fleet
// archive (archive/core/IncidentSource); both hand over IncidentSession values, so the same
// incident gives the same rows whichever way it was read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "viewer/core/MinuteData.h"
#include "viewer/core/RecordDecoder.h"
#include "viewer/core/SessionSummary.h"

namespace tw::viewer {

// The window, in minutes since 2000-01-01 00:00, half-open: from `fromMinutes` up to, not
// including, `toMinutes` ("10:00 to 11:00" holds 10:00 ... 10:59).
struct IncidentWindow {
    int64_t fromMinutes = 0;
    int64_t toMinutes = 0;
};

// A session occupies the minutes its records stand for: from its start up to, not including,
// start + duration (the duration is the last minute index + 1, so the last record's minute is the
// session's last). It overlaps the window when one of those minutes lies inside it: a session
// whose last minute is the minute before `from` (start + duration == from) is out, one whose last
// minute is `from` is in; a session starting at `to` is out, one starting at to - 1 is in.
bool SessionOverlapsWindow(int64_t startMinutes, int64_t durationMinutes,
                           const IncidentWindow& window);
// How many of the session's minutes lie inside the window (0 when it does not overlap).
int64_t MinutesInWindow(int64_t startMinutes, int64_t durationMinutes,
                        const IncidentWindow& window);

// One session as a source hands it over: the instrument's serial number, the name as a reader
// sees it (DisplayName of the name tag, UTF-8; empty without one) and the decoded session (start
// by the instrument's own clock, duration and minute records).
struct IncidentSession {
    std::string serial;
    std::string name;
    Session session;
    // When the copy handed over was downloaded, by the workstation's clock (minutes since
    // 2000-01-01 00:00); unknown for a file whose name and header do not tell.
    std::optional<int64_t> downloadMinutes;
};

// A status line that came on during the session (Radio Link is no alarm and is not listed).
struct IncidentAlarm {
    int line = 0;               // chart order, 1..kStatusLineCount - 1
    int64_t firstMinutes = 0;   // the first minute it was on, on the shared axis
    uint32_t minutesOn = 0;
};

struct IncidentRow {
    std::string serial;
    std::string name;
    // The whole session's figures, times by the instrument's own clock.
    SessionSummary summary;
    // The manual clock correction applied to this apparatus (0: none); every time below is the
    // instrument's time plus this.
    int64_t offsetMinutes = 0;
    int64_t startMinutes = 0;  // on the shared axis
    int64_t endMinutes = 0;    // the last minute record's time, on the shared axis
    int64_t minutesInWindow = 0;
    std::vector<IncidentAlarm> alarms;  // by first minute, then chart order
    // Every minute record of the session, its time (xMinutes, x) on the shared axis.
    std::vector<ChartPoint> points;
    // The clock looks plainly off: the session starts after "now" ...
    bool clockInFuture = false;
    // ... or more than a day away from the median start of the other apparatus' rows (of an even
    // count, the middle value nearer to this row) ...
    bool clockFarFromOthers = false;
    // ... or ahead of the workstation's: a session of this apparatus ends this many minutes after
    // the download that holds it (0: none does by more than kDownloadClockToleranceMinutes).
    int64_t minutesAheadOfDownload = 0;

    bool OffsetApplied() const { return offsetMinutes != 0; }
    bool ClockOff() const {
        return clockInFuture || clockFarFromOthers || minutesAheadOfDownload != 0;
    }
};

// More than this many minutes between a row's start and the median start of the other
// apparatus marks its clock as off.
inline constexpr int64_t kClockOffMinutes = 1440;
// A session can end no later than the download that holds it: one ending more than this many
// minutes after it (the instrument's clock against the workstation's, offset applied) marks the
// apparatus' clock as off. The margin allows for two clocks set by hand a few minutes apart.
inline constexpr int64_t kDownloadClockToleranceMinutes = 5;

struct IncidentOptions {
    IncidentWindow window;
    // Only these serial numbers (exactly) when not empty.
    std::vector<std::string> serials;
    // Only names holding one of these texts (ASCII letters in any case) when not empty.
    std::vector<std::string> names;
    // Manual clock corrections in minutes, by serial number.
    std::map<std::string, int64_t> offsets;
    // The present time (minutes since 2000-01-01 00:00); a session starting later is flagged.
    std::optional<int64_t> nowMinutes;
};

// An apparatus that was handed over but has no session in the window (a clock far off hides its
// sessions from the window): the session nearest to the window, its times on the shared axis.
struct IncidentAbsent {
    std::string serial;
    std::string name;
    int64_t offsetMinutes = 0;
    int64_t nearestStartMinutes = 0;
    int64_t nearestEndMinutes = 0;  // its last minute
    // Minutes between that session and the window (from its end to `from`, or from `to` - 1 to
    // its start).
    int64_t minutesAway = 0;
    // As IncidentRow::minutesAheadOfDownload.
    int64_t minutesAheadOfDownload = 0;
};

// An apparatus whose clock runs ahead of the workstation's: its session ending latest after the
// download that holds it (times on the shared axis, the offset applied).
struct IncidentClockAhead {
    std::string serial;
    std::string name;
    int64_t sessionStartMinutes = 0;
    int64_t sessionEndMinutes = 0;  // its last minute
    int64_t downloadMinutes = 0;    // by the workstation's clock
    int64_t Minutes() const { return sessionEndMinutes - downloadMinutes; }
};

struct Incident {
    IncidentWindow window;
    // Sorted by start on the shared axis, then serial number.
    std::vector<IncidentRow> rows;
    // By serial number.
    std::vector<IncidentAbsent> absent;
    // By serial number: every apparatus handed over (with a row or not) whose clock is ahead of
    // its download's by more than kDownloadClockToleranceMinutes.
    std::vector<IncidentClockAhead> clocksAhead;
};

// The rows of the sessions (those of a serial and name asked for) that overlap the window once
// their apparatus' offset is applied. A session handed over twice (the same serial number and
// start, from two downloads) counts once: the copy with the most minute records. The clock flags
// compare each row with the rows of the other serial numbers; with only one apparatus there is
// nothing to compare and only the future is flagged; with two a day apart both are flagged, as
// nothing tells which clock is right.
// Every apparatus asked for that is among the sessions handed over but has no row is listed in
// `absent` with its session nearest to the window. A session ending after its download (offset
// applied) flags its apparatus' clock, in its rows, its `absent` entry and `clocksAhead`.
Incident BuildIncident(std::vector<IncidentSession> sessions, const IncidentOptions& options);

// The cursor's read-out of a row: its minute record at `minute` on the shared axis (the last one
// when the minute is stored twice), null when it has none there.
const ChartPoint* PointAt(const IncidentRow& row, int64_t minute);

// The largest offset in either direction, for a source that looks for sessions around the
// window.
int64_t LargestOffset(const IncidentOptions& options);

// The sessions of DataLog files. A file that cannot be read, or has no DataLog header and so no
// serial number, fails the whole load with `error` naming it; files whose contents cannot be
// trusted (FileCheck) still load, each warning added to `warnings` with the path in front.
bool LoadIncidentSessionsFromFiles(const std::vector<std::string>& paths,
                                   std::vector<IncidentSession>& sessions,
                                   std::vector<std::string>& warnings, std::string& error);
// The same for a file's bytes already read; `label` names it in messages.
bool AppendIncidentSessions(std::vector<uint8_t> bytes, const std::string& label,
                            std::vector<IncidentSession>& sessions,
                            std::vector<std::string>& warnings, std::string& error);

// The titles of the alarms of a row, "," between them, "-" when there are none (as the archive's
// session list gives them).
std::string AlarmTitles(const IncidentRow& row);

// The table as CSV (CRLF line ends): Name, Serial, Start, End (yyyy-mm-dd hh:mm on the shared
// axis), Duration min, In window min, Start psi, Lowest psi, End psi, Air used psi, Offset min,
// Clock (empty, or "in the future" and/or "far from the others"), Alarms ("Title yyyy-mm-dd hh:mm",
// "; " between them).
void WriteIncidentTableCsv(std::ostream& out, const Incident& incident);
// The aligned minute data as CSV (CRLF): one line for every minute of the window, "Time" and two
// columns for each row ("SERIAL NAME psi", "SERIAL NAME status": the titles of the alarm lines
// on in that minute, "; " between them); empty where the row has no minute record.
void WriteIncidentMinutesCsv(std::ostream& out, const Incident& incident);

}  // namespace tw::viewer
