/*
 * Builds and runs the archive's read queries through the Database and Statement interface.
 * ForEachSession puts the SQL together from kSessionColumns, the WHERE pieces of FilterClause,
 * OrderClause and an optional LIMIT/OFFSET. It then binds values with BindFilter, which must
 * follow the order in which FilterClause placed its "?" marks, so the two change together.
 * FindSessionsPage, FindSessions and CountSessions reuse that path, and ReadFirstStatusMinutes
 * adds first minutes to rows already read, which AlarmLinesInTimeOrder then orders by.
 * ListInstruments gathers each instrument's figures in one query of correlated subqueries.
 */
#include "archive/core/Queries.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>

#include "archive/core/Schema.h"
#include "archive/core/TimeText.h"
#include "viewer/core/MinuteData.h"

namespace tw::archive {

namespace {

// The column order is fixed: ForEachSession reads the columns by index 0..16, with the seven
// status line columns at 10..16 in chart order.
constexpr const char kSessionColumns[] =
    "SELECT serial, start_minute, duration_minutes, minute_records, name, pressure_start_psi, "
    "pressure_end_psi, pressure_lowest_psi, air_used_psi, temperature_highest_f, "
    "minutes_radio_link, minutes_evacuation_confirmed, minutes_evacuation, "
    "minutes_low_battery_alarm, minutes_temperature_alarm, minutes_manual_alarm, "
    "minutes_motion_alarm FROM sessions";

// "%", "_" and the escape character itself stand for themselves in the pattern.
std::string LikePattern(const std::string& text) {
    // The text is wrapped in "%" on both ends so that LIKE finds it anywhere in the name. For
    // example, "50%" becomes "%50!%%", which FilterClause matches with ESCAPE '!'.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '!') pattern += '!';
        pattern += c;
    }
    return pattern + "%";
}

std::string Lower(std::string s) {
    // Each byte goes through std::tolower. The cast to unsigned char keeps bytes above 127 from
    // reaching it as negative values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// A linear search over the kStatusLineCount names that lowers both sides for each comparison; the
// first match wins.
std::optional<int> StatusLineByTitle(const std::string& title) {
    for (int i = 0; i < viewer::kStatusLineCount; ++i) {
        if (Lower(title) == Lower(viewer::kStatusLineNames[i])) return i;
    }
    return std::nullopt;
}

namespace {

// The WHERE clause of a filter, put together from fixed pieces, one for each filter given; every
// value is a parameter, bound by BindFilter in the same order.
bool FilterClause(const SessionFilter& f, std::string& sql, std::string& error) {
    // The first condition gets " WHERE " and each later one gets " AND ". A filter with nothing
    // set leaves sql as it is, so every session matches.
    const char* glue = " WHERE ";
    const auto where = [&sql, &glue](const std::string& condition) {
        sql += glue + condition;
        glue = " AND ";
    };
    if (f.serial) where("serial = ?");
    // The pattern runs over the distinct names (a few thousand at most); the sessions of the
    // names it matches come through their index, so a fleet's million sessions are not read.
    if (f.nameContains) {
        where("name_id IN (SELECT id FROM session_names WHERE lower(name) LIKE ? ESCAPE '!')");
    }
    if (f.fromDay) where("start_minute >= ?");
    if (f.toDay) where("start_minute < ?");
    // The status line is pasted in as a column name rather than bound, so its range is checked
    // before it indexes kStatusLineColumns. An out-of-range line fails here, before anything is
    // prepared.
    if (f.statusLine) {
        if (*f.statusLine < 0 || *f.statusLine >= viewer::kStatusLineCount) {
            error = "no status line " + std::to_string(*f.statusLine);
            return false;
        }
        // Written exactly as the condition of the line's partial index (schema 6), which the
        // engines use only for a query that states it.
        where(std::string(kStatusLineColumns[*f.statusLine]) + " > 0");
    }
    return true;
}

// Returns the next free parameter number, so the caller binds LIMIT and OFFSET after the filter
// values. A status line filter binds nothing, matching its unbound condition.
int BindFilter(Statement& st, const SessionFilter& f) {
    int p = 1;
    if (f.serial) st.BindText(p++, *f.serial);
    // The text is lowered before it is escaped, to match the clause's lower(name).
    if (f.nameContains) st.BindText(p++, LikePattern(Lower(*f.nameContains)));
    if (f.fromDay) st.BindInt(p++, InstrumentMinutes(*f.fromDay));
    // The clause is start_minute < ?, so adding one day (1440 minutes) to toDay's minute keeps the
    // sessions of toDay itself.
    if (f.toDay) st.BindInt(p++, InstrumentMinutes(*f.toDay) + 1440);
    return p;
}

// Every case ends in start_minute and serial (Serial ends in start_minute), all in one direction,
// so the order is total. For example, descending Minutes gives " ORDER BY duration_minutes DESC,
// start_minute DESC, serial DESC".
std::string OrderClause(const SessionOrder& order) {
    const char* const dir = order.descending ? " DESC" : "";
    const auto by = [dir](const char* column) { return std::string(column) + dir; };
    const std::string startThenSerial = by("start_minute") + ", " + by("serial");
    switch (order.by) {
        case SessionSort::Serial: return " ORDER BY " + by("serial") + ", " + by("start_minute");
        case SessionSort::Start: return " ORDER BY " + startThenSerial;
        case SessionSort::Minutes: return " ORDER BY " + by("duration_minutes") + ", " + startThenSerial;
        case SessionSort::Name: return " ORDER BY " + by("name") + ", " + startThenSerial;
        case SessionSort::PressureStart:
            return " ORDER BY " + by("pressure_start_psi") + ", " + startThenSerial;
        case SessionSort::PressureLowest:
            return " ORDER BY " + by("pressure_lowest_psi") + ", " + startThenSerial;
        case SessionSort::AirUsed: return " ORDER BY " + by("air_used_psi") + ", " + startThenSerial;
        case SessionSort::Temperature:
            return " ORDER BY " + by("temperature_highest_f") + ", " + startThenSerial;
        case SessionSort::AlarmMinutes:
            // Adds up the six alarm and evacuation columns and leaves out minutes_radio_link; DESC
            // follows the parenthesized sum.
            return " ORDER BY " +
                   by("(minutes_evacuation_confirmed + minutes_evacuation + "
                      "minutes_low_battery_alarm + minutes_temperature_alarm + "
                      "minutes_manual_alarm + minutes_motion_alarm)") +
                   ", " + startThenSerial;
    }
    // Reached only for a SessionSort value outside the cases above.
    return " ORDER BY " + startThenSerial;
}

std::string Failed(Database& db) { return db.Location() + ": " + db.LastError(); }

}  // namespace

bool ForEachSession(Database& db, const SessionFilter& f, const SessionOrder& order,
                    int64_t offset, int64_t limit, const std::function<bool(SessionRow&&)>& row,
                    std::string& error) {
    std::string sql = kSessionColumns;
    if (!FilterClause(f, sql, error)) return false;
    sql += OrderClause(order);
    // A negative limit adds no LIMIT clause, so every matching row comes back and the offset is
    // not used.
    if (limit >= 0) sql += " LIMIT ? OFFSET ?";
    auto st = db.Prepare(sql);
    if (!st) {
        error = Failed(db);
        return false;
    }
    int p = BindFilter(*st, f);
    if (limit >= 0) {
        st->BindInt(p++, limit);
        // A negative offset is bound as 0.
        st->BindInt(p++, std::max<int64_t>(offset, 0));
    }
    StepResult step;
    while ((step = st->Step()) == StepResult::Row) {
        SessionRow r;
        r.serial = st->Text(0);
        r.startMinute = st->Int(1);
        r.durationMinutes = st->Int(2);
        r.minuteRecords = st->Int(3);
        r.name = st->Text(4);
        r.pressureStartPsi = st->Int(5);
        r.pressureEndPsi = st->Int(6);
        r.pressureLowestPsi = st->Int(7);
        r.airUsedPsi = st->Int(8);
        r.temperatureHighestF = st->Int(9);
        for (int i = 0; i < 7; ++i) r.statusMinutes[static_cast<std::size_t>(i)] = st->Int(10 + i);
        // When the callback returns false, reading stops and the call still counts as a success,
        // with no error set.
        if (!row(std::move(r))) return true;
    }
    // The loop ends on any result other than Row, and only Done is a success.
    if (step == StepResult::Done) return true;
    error = Failed(db);
    return false;
}

bool FindSessionsPage(Database& db, const SessionFilter& filter, const SessionOrder& order,
                      int64_t offset, int64_t limit, std::vector<SessionRow>& rows,
                      std::string& error) {
    // On a failure partway through, rows keeps the sessions read before it.
    rows.clear();
    return ForEachSession(
        db, filter, order, offset, limit,
        [&rows](SessionRow&& r) {
            rows.push_back(std::move(r));
            return true;
        },
        error);
}

bool FindSessions(Database& db, const SessionFilter& filter, std::vector<SessionRow>& rows,
                  std::string& error) {
    // SessionOrder{} is by start, ascending; a limit of -1 means every row.
    return FindSessionsPage(db, filter, SessionOrder{}, 0, -1, rows, error);
}

// A failing Prepare and a Step without a row both end in the same error, and count is left
// unchanged.
bool CountSessions(Database& db, const SessionFilter& f, int64_t& count, std::string& error) {
    std::string sql = "SELECT count(*) FROM sessions";
    if (!FilterClause(f, sql, error)) return false;
    auto st = db.Prepare(sql);
    if (st) {
        BindFilter(*st, f);
        if (st->Step() == StepResult::Row) {
            count = st->Int(0);
            return true;
        }
    }
    error = Failed(db);
    return false;
}

// The statement is prepared only when the first row that needs it comes up, then reset and reused.
// Rows with fewer than two lines on skip the query and keep their firstStatusMinute.
bool ReadFirstStatusMinutes(Database& db, std::vector<SessionRow>& rows, std::string& error) {
    // Line i (1..6) is on in a minute whose flags (the record's byte 2) have bit 7 - i set.
    std::string sql = "SELECT ";
    for (int i = 1; i < viewer::kStatusLineCount; ++i) {
        sql += std::string(i > 1 ? ", " : "") + "min(CASE WHEN (flags & " +
               std::to_string(1 << (7 - i)) + ") <> 0 THEN minute_index END)";
    }
    sql += " FROM session_minutes WHERE serial = ? AND start_minute = ?";
    std::unique_ptr<Statement> st;
    for (SessionRow& r : rows) {
        const auto on = std::count_if(r.statusMinutes.begin() + 1, r.statusMinutes.end(),
                                      [](int64_t m) { return m > 0; });
        if (on < 2) continue;
        if (!st) {
            st = db.Prepare(sql);
            if (!st) {
                error = Failed(db);
                return false;
            }
        } else {
            st->Reset();
        }
        st->BindText(1, r.serial);
        st->BindInt(2, r.startMinute);
        if (st->Step() != StepResult::Row) {
            error = Failed(db);
            return false;
        }
        for (int i = 1; i < viewer::kStatusLineCount; ++i) {
            // A NULL column leaves whatever value the row already held.
            if (!st->IsNull(i - 1)) r.firstStatusMinute[static_cast<std::size_t>(i)] = st->Int(i - 1);
        }
    }
    return true;
}

std::vector<int> AlarmLinesInTimeOrder(const SessionRow& row) {
    std::vector<int> lines;
    for (int i = 1; i < viewer::kStatusLineCount; ++i) {
        if (row.statusMinutes[static_cast<std::size_t>(i)] > 0) lines.push_back(i);
    }
    // A line whose first minute is not known goes after those whose minute is.
    const auto key = [&row](int i) {
        const std::optional<int64_t>& m = row.firstStatusMinute[static_cast<std::size_t>(i)];
        return m ? *m : INT64_MAX;
    };
    std::stable_sort(lines.begin(), lines.end(), [&key](int a, int b) { return key(a) < key(b); });
    return lines;
}

int64_t MinutesOfUse(const InstrumentRow& row) {
    // Without a counter, 0 stands in, so the archived durations decide.
    return std::max(row.counterMinutes.value_or(0), row.minutesOfUse);
}

std::optional<int64_t> DaysSinceLastDownload(const InstrumentRow& row, const LocalDateTime& now) {
    // Only the first ten characters (the date part) are parsed; a shorter text is passed whole,
    // and an unreadable date gives nullopt.
    const std::optional<LocalDateTime> day = ParseIsoDate(std::string_view(row.lastDownload).substr(
        0, std::min<std::size_t>(10, row.lastDownload.size())));
    if (!day) return std::nullopt;
    const auto days = [](const LocalDateTime& t) {
        return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    };
    // The result is a difference of day numbers, so the time of day does not count: a download
    // late on one day, seen early the next, is 1 day old.
    return days(now) - days(*day);
}

// Columns 0..8 are read in the order they appear below. The calibration subquery takes, for each
// calibration event, the nearest session start at a smaller file offset in the same download, then
// the largest of those; it is NULL when no event has a preceding start.
bool ListInstruments(Database& db, std::vector<InstrumentRow>& rows, std::string& error) {
    rows.clear();
    // A calibration record's date: the start record of the session before it in its download.
    auto st = db.Prepare(
        "SELECT i.serial, "
        "(SELECT max(d.downloaded_at) FROM downloads d WHERE d.serial = i.serial), "
        "(SELECT count(*) FROM sessions s WHERE s.serial = i.serial), "
        "(SELECT coalesce(sum(s.duration_minutes), 0) FROM sessions s WHERE s.serial = i.serial), "
        "(SELECT d.cumulative_minutes FROM downloads d WHERE d.serial = i.serial "
        " AND d.cumulative_minutes IS NOT NULL ORDER BY d.downloaded_at DESC, d.archived_at DESC "
        " LIMIT 1), "
        "(SELECT count(*) FROM events c WHERE c.serial = i.serial AND c.kind = 'calibration'), "
        "(SELECT max((SELECT s.instrument_minute FROM events s "
        "  WHERE s.download_sha256 = c.download_sha256 AND s.kind = 'session start' "
        "  AND s.file_offset < c.file_offset ORDER BY s.file_offset DESC LIMIT 1)) "
        " FROM events c WHERE c.serial = i.serial AND c.kind = 'calibration'), "
        "(SELECT a.at FROM audit a WHERE a.serial = i.serial AND a.operation = ? "
        " ORDER BY a.at DESC, a.id DESC LIMIT 1), "
        "(SELECT a.outcome FROM audit a WHERE a.serial = i.serial AND a.operation = ? "
        " ORDER BY a.at DESC, a.id DESC LIMIT 1) "
        "FROM instruments i ORDER BY i.serial");
    if (st) {
        // Both "?" marks are the operation name of the two audit subqueries (time and outcome of
        // the newest self-test).
        st->BindText(1, kSelfTestOperation);
        st->BindText(2, kSelfTestOperation);
        StepResult step;
        while ((step = st->Step()) == StepResult::Row) {
            InstrumentRow r;
            r.serial = st->Text(0);
            r.lastDownload = st->Text(1);
            r.sessions = st->Int(2);
            r.minutesOfUse = st->Int(3);
            if (!st->IsNull(4)) r.counterMinutes = st->Int(4);
            r.calibrationSeen = st->Int(5) > 0;
            if (!st->IsNull(6)) r.lastCalibrationAfterMinute = st->Int(6);
            r.lastSelfTest = st->Text(7);
            r.lastSelfTestOutcome = st->Text(8);
            rows.push_back(std::move(r));
        }
        if (step == StepResult::Done) return true;
    }
    // Rows read before a failing Step stay in rows.
    error = db.Location() + ": " + db.LastError();
    return false;
}

}  // namespace tw::archive
