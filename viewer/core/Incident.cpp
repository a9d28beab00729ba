/*
 * Builds an incident view from the sessions of several DataLog files and writes it as two CSV
 * tables. AppendIncidentSessions parses a file into IncidentSession entries tagged with the header
 * serial and the download time. BuildIncident keeps one copy of each session, filters by serial,
 * name and time window after shifting each serial by its minute offset, lists apparatus without a
 * session in the window, and flags clocks that look off. The writers read only the finished
 * Incident. BuildIncident sorts by serial first, so later passes can group entries by comparing
 * neighbours.
 */
#include "viewer/core/Incident.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "viewer/core/Cp1252.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/DateText.h"
#include "viewer/core/DownloadTime.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/SessionModel.h"
#include "viewer/core/TextEscape.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

namespace {

// Byte-wise lower case through std::tolower, used for the case-insensitive name match.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips whitespace from both ends; the end is trimmed first so the substring copy is shorter.
std::string Trimmed(std::string s) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

bool Wanted(const IncidentSession& s, const IncidentOptions& o) {
    // An empty serial list admits every serial; otherwise the serial must match one entry exactly.
    if (!o.serials.empty() &&
        std::find(o.serials.begin(), o.serials.end(), s.serial) == o.serials.end()) {
        return false;
    }
    if (o.names.empty()) return true;
    const std::string name = Lower(s.name);
    // A name matches when any given part occurs in it, ignoring case; an empty part occurs in
    // every name.
    return std::any_of(o.names.begin(), o.names.end(), [&name](const std::string& part) {
        return name.find(Lower(part)) != std::string::npos;
    });
}

// A serial without an entry is not shifted.
int64_t OffsetOf(const std::string& serial, const IncidentOptions& o) {
    const auto it = o.offsets.find(serial);
    return it == o.offsets.end() ? 0 : it->second;
}

// Every time in the row is shifted by offset, and the in-window count uses the shifted start.
IncidentRow MakeRow(IncidentSession&& in, int64_t offset, const IncidentWindow& window) {
    IncidentRow row;
    row.summary = Summarise(in.session);
    row.serial = std::move(in.serial);
    row.name = std::move(in.name);
    row.offsetMinutes = offset;
    row.startMinutes = row.summary.startMinutes + offset;
    row.endMinutes = row.summary.endMinutes + offset;
    row.minutesInWindow = MinutesInWindow(row.startMinutes, in.session.duration, window);
    // Index 0 is skipped, so only status lines from 1 upward become alarms; each keeps its shifted
    // first-on minute and its minutes on.
    for (int i = 1; i < kStatusLineCount; ++i) {
        const StatusLineSummary& line = row.summary.statuses[static_cast<std::size_t>(i)];
        if (line.WasOn()) row.alarms.push_back({i, line.firstOnMinutes + offset, line.minutesOn});
    }
    // In the order they came on: what a reader of the incident follows.
    std::stable_sort(row.alarms.begin(), row.alarms.end(),
                     [](const IncidentAlarm& a, const IncidentAlarm& b) {
                         return a.firstMinutes < b.firstMinutes;
                     });
    // Points are shifted as well, and x is recomputed from the shifted minute so the two agree.
    row.points = SessionChartPoints(in.session);
    for (ChartPoint& p : row.points) {
        p.xMinutes += offset;
        p.x = InstrumentTime(p.xMinutes);
    }
    return row;
}

// The median of the starts of the rows of other serial numbers than `row`'s; of an even count,
// the middle value nearer to the row's start (one clock that is off among few must not make the
// good ones look off). Nullopt when there are no other rows.
std::optional<int64_t> MedianOfOthers(const std::vector<IncidentRow>& rows,
                                      const IncidentRow& row) {
    // Rows of the same serial are left out, so an apparatus with several sessions is never
    // compared with itself.
    std::vector<int64_t> starts;
    for (const IncidentRow& r : rows) {
        if (r.serial != row.serial) starts.push_back(r.startMinutes);
    }
    if (starts.empty()) return std::nullopt;
    std::sort(starts.begin(), starts.end());
    const std::size_t mid = starts.size() / 2;
    if (starts.size() % 2 == 1) return starts[mid];
    // Example: other starts 100 and 200 and a row start of 190 give distances of 90 and 10, so 200
    // is returned; a tie goes to the lower value.
    const int64_t lower = starts[mid - 1], upper = starts[mid];
    return std::llabs(row.startMinutes - lower) <= std::llabs(row.startMinutes - upper) ? lower
                                                                                        : upper;
}

std::string CsvTime(int64_t minutes) { return IsoMinute(InstrumentTime(minutes)); }

// Joins the clock remarks with "; "; empty when the clock raises none.
std::string ClockText(const IncidentRow& r) {
    std::string text;
    if (r.clockInFuture) text = "in the future";
    if (r.clockFarFromOthers) text += std::string(text.empty() ? "" : "; ") + "far from the others";
    if (r.minutesAheadOfDownload != 0) {
        text += std::string(text.empty() ? "" : "; ") + "ahead of the download by " +
                std::to_string(r.minutesAheadOfDownload) + " min";
    }
    return text;
}

// Each apparatus' session that ends latest after its download, when that is more than the
// tolerance; by serial number.
std::vector<IncidentClockAhead> ClocksAhead(const std::vector<IncidentSession>& sessions,
                                            const IncidentOptions& options) {
    std::vector<IncidentClockAhead> ahead;
    for (const IncidentSession& s : sessions) {
        // Sessions without a download time, or not wanted, are passed over; the window plays no
        // part here.
        if (!s.downloadMinutes || !Wanted(s, options)) continue;
        IncidentClockAhead a;
        a.serial = s.serial;
        a.name = s.name;
        a.sessionStartMinutes = int64_t{s.session.startMinutes} + OffsetOf(s.serial, options);
        // The end is the last minute, start plus duration minus one, and never before the start
        // when the duration is zero.
        a.sessionEndMinutes =
            a.sessionStartMinutes + std::max<int64_t>(int64_t{s.session.duration} - 1, 0);
        a.downloadMinutes = *s.downloadMinutes;
        // Only sessions beyond the tolerance are kept; of several for one serial, the one with the
        // largest Minutes() wins.
        if (a.Minutes() <= kDownloadClockToleranceMinutes) continue;
        // The sessions come sorted by serial number.
        if (ahead.empty() || ahead.back().serial != a.serial) {
            ahead.push_back(a);
        } else if (a.Minutes() > ahead.back().Minutes()) {
            ahead.back() = a;
        }
    }
    return ahead;
}

// 0 for a serial with no entry, so its clock is not reported as ahead.
int64_t MinutesAhead(const std::vector<IncidentClockAhead>& ahead, const std::string& serial) {
    const auto it =
        std::find_if(ahead.begin(), ahead.end(),
                     [&serial](const IncidentClockAhead& a) { return a.serial == serial; });
    return it == ahead.end() ? 0 : it->Minutes();
}

}  // namespace

bool SessionOverlapsWindow(int64_t startMinutes, int64_t durationMinutes,
                           const IncidentWindow& window) {
    // True when at least one minute lies in the window.
    return MinutesInWindow(startMinutes, durationMinutes, window) > 0;
}

int64_t MinutesInWindow(int64_t startMinutes, int64_t durationMinutes,
                        const IncidentWindow& window) {
    // The session covers [start, start + duration) and the window [from, to); the result is the
    // overlap's length. Example: start 10, duration 5, window [12, 20): from 12, to 15, so 3.
    const int64_t from = std::max(startMinutes, window.fromMinutes);
    const int64_t to = std::min(startMinutes + durationMinutes, window.toMinutes);
    return to > from ? to - from : 0;
}

const ChartPoint* PointAt(const IncidentRow& row, int64_t minute) {
    // Needs the points sorted by xMinutes. upper_bound finds the first point after minute, so of
    // several points at that minute the last is returned; nullptr when no point has it.
    const auto after = std::upper_bound(
        row.points.begin(), row.points.end(), minute,
        [](int64_t m, const ChartPoint& p) { return m < p.xMinutes; });
    if (after == row.points.begin() || std::prev(after)->xMinutes != minute) return nullptr;
    return &*std::prev(after);
}

int64_t LargestOffset(const IncidentOptions& options) {
    int64_t largest = 0;
    for (const auto& [serial, offset] : options.offsets) {
        // The largest absolute offset, or 0 when there are no offsets.
        largest = std::max(largest, offset < 0 ? -offset : offset);
    }
    return largest;
}

Incident BuildIncident(std::vector<IncidentSession> sessions, const IncidentOptions& options) {
    Incident incident;
    incident.window = options.window;

    // One copy of each session: the one with the most minute records.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const IncidentSession& a, const IncidentSession& b) {
                         if (a.serial != b.serial) return a.serial < b.serial;
                         if (a.session.startMinutes != b.session.startMinutes) {
                             return a.session.startMinutes < b.session.startMinutes;
                         }
                         return a.session.minutes.size() > b.session.minutes.size();
                     });
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        IncidentSession& s = sessions[i];
        // Later copies with the same serial and start are skipped; the window test below uses the
        // shifted start.
        if (i > 0 && sessions[i - 1].serial == s.serial &&
            sessions[i - 1].session.startMinutes == s.session.startMinutes) {
            continue;
        }
        if (!Wanted(s, options)) continue;
        const int64_t offset = OffsetOf(s.serial, options);
        if (!SessionOverlapsWindow(int64_t{s.session.startMinutes} + offset, s.session.duration,
                                   options.window)) {
            continue;
        }
        // The copy stays behind for the comparison with the next session.
        IncidentSession copy = s;
        incident.rows.push_back(MakeRow(std::move(copy), offset, options.window));
    }

    // The apparatus without a row: their session nearest to the window.
    for (const IncidentSession& s : sessions) {
        if (!Wanted(s, options)) continue;
        const bool hasRow = std::any_of(incident.rows.begin(), incident.rows.end(),
                                        [&s](const IncidentRow& r) { return r.serial == s.serial; });
        if (hasRow) continue;
        IncidentAbsent a;
        a.serial = s.serial;
        a.name = s.name;
        a.offsetMinutes = OffsetOf(s.serial, options);
        a.nearestStartMinutes = int64_t{s.session.startMinutes} + a.offsetMinutes;
        a.nearestEndMinutes =
            a.nearestStartMinutes + std::max<int64_t>(int64_t{s.session.duration} - 1, 0);
        // The distance to the window runs from the session's last minute to the window start when
        // the session ends before it, otherwise from the window's last minute to the session
        // start. Example: window [100, 200) and a session from 250 to 260 give 51.
        a.minutesAway = a.nearestEndMinutes < options.window.fromMinutes
                            ? options.window.fromMinutes - a.nearestEndMinutes
                            : a.nearestStartMinutes - (options.window.toMinutes - 1);
        if (incident.absent.empty() || incident.absent.back().serial != a.serial) {
            incident.absent.push_back(a);
        } else if (a.minutesAway < incident.absent.back().minutesAway) {
            incident.absent.back() = a;
        }
    }

    // Takes the list sorted by serial, which ClocksAhead relies on; duplicate copies are included.
    incident.clocksAhead = ClocksAhead(sessions, options);
    for (IncidentAbsent& a : incident.absent) {
        a.minutesAheadOfDownload = MinutesAhead(incident.clocksAhead, a.serial);
    }
    for (IncidentRow& r : incident.rows) {
        r.minutesAheadOfDownload = MinutesAhead(incident.clocksAhead, r.serial);
        // Without nowMinutes no row counts as in the future.
        r.clockInFuture = options.nowMinutes && r.startMinutes > *options.nowMinutes;
        const std::optional<int64_t> median = MedianOfOthers(incident.rows, r);
        // Compares the row with the median of the others before the final sort; a row without
        // other serials is never far.
        r.clockFarFromOthers = median && std::llabs(r.startMinutes - *median) > kClockOffMinutes;
    }
    // Final order: by shifted start, then by serial.
    std::stable_sort(incident.rows.begin(), incident.rows.end(),
                     [](const IncidentRow& a, const IncidentRow& b) {
                         if (a.startMinutes != b.startMinutes) return a.startMinutes < b.startMinutes;
                         return a.serial < b.serial;
                     });
    return incident;
}

bool AppendIncidentSessions(std::vector<uint8_t> bytes, const std::string& label,
                            std::vector<IncidentSession>& sessions,
                            std::vector<std::string>& warnings, std::string& error) {
    // The warnings are added under the label even when the file then fails for lack of a serial.
    DataLog log = ParseDataLog(std::move(bytes));
    for (const FileWarning& w : CheckDataLog(log)) warnings.push_back(label + ": " + w.text);
    // The serial comes from the header as Windows-1252 text, converted and trimmed; a bare image
    // has none.
    const std::string serial = log.serial ? Trimmed(Cp1252ToUtf8(*log.serial)) : std::string();
    if (serial.empty()) {
        error = label + ": the file has no DataLog header and so no serial number";
        return false;
    }
    // The download time is read before log is moved into the model.
    const std::optional<int64_t> downloaded = DownloadMinutes(label, log);
    SessionModel model(std::move(log));
    for (const Session& s : model.Sessions()) {
        sessions.push_back(
            {serial, s.hasName ? DisplayName(s.name) : std::string(), s, downloaded});
    }
    return true;
}

bool LoadIncidentSessionsFromFiles(const std::vector<std::string>& paths,
                                   std::vector<IncidentSession>& sessions,
                                   std::vector<std::string>& warnings, std::string& error) {
    // sessions is cleared but warnings is only appended to. On a failure the sessions of earlier
    // files stay, and error names the failing file.
    sessions.clear();
    for (const std::string& path : paths) {
        std::vector<uint8_t> bytes;
        if (!ReadDataLogFile(path, bytes, error)) return false;
        if (!AppendIncidentSessions(std::move(bytes), path, sessions, warnings, error)) {
            return false;
        }
    }
    return true;
}

// Titles joined by commas in alarm order, or "-" when there are none.
std::string AlarmTitles(const IncidentRow& row) {
    std::string titles;
    for (const IncidentAlarm& a : row.alarms) {
        titles += (titles.empty() ? "" : ",") + std::string(StatusLineTitle(a.line));
    }
    return titles.empty() ? "-" : titles;
}

void WriteIncidentTableCsv(std::ostream& out, const Incident& incident) {
    ChunkedWriter w(out);
    w.Append(
        "Name,Serial,Start,End,Duration min,In window min,Start psi,Lowest psi,End psi,"
        "Air used psi,Offset min,Clock,Alarms\r\n");
    for (const IncidentRow& r : incident.rows) {
        std::string alarms;
        for (const IncidentAlarm& a : r.alarms) {
            // Each alarm as its title and its shifted first minute, joined by "; " into one quoted
            // field.
            alarms += (alarms.empty() ? "" : "; ") + std::string(StatusLineTitle(a.line)) + " " +
                      CsvTime(a.firstMinutes);
        }
        const SessionSummary& s = r.summary;
        w.Append(CsvField(r.name) + "," + CsvField(r.serial) + "," + CsvTime(r.startMinutes) +
                 "," + CsvTime(r.endMinutes) + "," + std::to_string(s.durationMinutes) + "," +
                 std::to_string(r.minutesInWindow) + "," + std::to_string(s.pressureStartPsi) +
                 "," + std::to_string(s.pressureLowestPsi) + "," +
                 std::to_string(s.pressureEndPsi) + "," + std::to_string(s.airUsedPsi) + "," +
                 std::to_string(r.offsetMinutes) + "," + CsvField(ClockText(r)) + "," +
                 CsvField(alarms) + "\r\n");
    }
}

void WriteIncidentMinutesCsv(std::ostream& out, const Incident& incident) {
    ChunkedWriter w(out);
    const std::vector<IncidentRow>& rows = incident.rows;
    std::string line = "Time";
    for (const IncidentRow& r : rows) {
        const std::string label = r.serial + (r.name.empty() ? "" : " " + r.name);
        // Two columns per row, psi and status, labelled with the serial and the name when there is
        // one.
        line += "," + CsvField(label + " psi") + "," + CsvField(label + " status");
    }
    w.Append(line + "\r\n");
    // Each row's next point: the points are in minute order, a minute stored twice gives its
    // last record.
    std::vector<std::size_t> next(rows.size(), 0);
    // One line per minute of the window [from, to). Each row's cursor only moves forward, so the
    // table costs one pass over each row's points.
    for (int64_t t = incident.window.fromMinutes; t < incident.window.toMinutes; ++t) {
        line = CsvTime(t);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::vector<ChartPoint>& points = rows[k].points;
            std::size_t& i = next[k];
            while (i < points.size() && points[i].xMinutes < t) ++i;
            const ChartPoint* p = nullptr;
            while (i < points.size() && points[i].xMinutes == t) p = &points[i++];
            if (p == nullptr) {
                // A row with no point at this minute leaves both of its cells empty.
                line += ",,";
                continue;
            }
            std::string status;
            for (int s = 1; s < kStatusLineCount; ++s) {
                if (!p->status[static_cast<std::size_t>(s)]) continue;
                status += (status.empty() ? "" : "; ") + std::string(StatusLineTitle(s));
            }
            line += "," + std::to_string(p->pressurePsi) + "," + CsvField(status);
        }
        w.Append(line + "\r\n");
    }
}

}  // namespace tw::viewer
