#include "archive/core/Queries.h"

#include <algorithm>
#include <cctype>

#include "archive/core/Schema.h"
#include "archive/core/TimeText.h"
#include "viewer/core/MinuteData.h"

namespace tw::archive {

namespace {

constexpr const char kSessionColumns[] =
    "SELECT serial, start_minute, duration_minutes, minute_records, name, pressure_start_psi, "
    "pressure_end_psi, pressure_lowest_psi, air_used_psi, temperature_highest_f, "
    "minutes_radio_link, minutes_evacuation_confirmed, minutes_evacuation, "
    "minutes_low_battery_alarm, minutes_temperature_alarm, minutes_manual_alarm, "
    "minutes_motion_alarm FROM sessions";

// "%", "_" and the escape character itself stand for themselves in the pattern.
std::string LikePattern(const std::string& text) {
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '!') pattern += '!';
        pattern += c;
    }
    return pattern + "%";
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<int> StatusLineByTitle(const std::string& title) {
    for (int i = 0; i < viewer::kStatusLineCount; ++i) {
        if (Lower(title) == Lower(viewer::kStatusLineNames[i])) return i;
    }
    return std::nullopt;
}

bool FindSessions(Database& db, const SessionFilter& f, std::vector<SessionRow>& rows,
                  std::string& error) {
    rows.clear();
    // The statement is put together from fixed pieces, one for each filter given; every value
    // is a parameter.
    std::string sql = kSessionColumns;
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
    if (f.statusLine) {
        if (*f.statusLine < 0 || *f.statusLine >= viewer::kStatusLineCount) {
            error = "no status line " + std::to_string(*f.statusLine);
            return false;
        }
        where(std::string(kStatusLineColumns[*f.statusLine]) + " > 0");
    }
    sql += " ORDER BY start_minute, serial";

    auto st = db.Prepare(sql);
    if (st) {
        int p = 1;
        if (f.serial) st->BindText(p++, *f.serial);
        if (f.nameContains) st->BindText(p++, LikePattern(Lower(*f.nameContains)));
        if (f.fromDay) st->BindInt(p++, InstrumentMinutes(*f.fromDay));
        if (f.toDay) st->BindInt(p++, InstrumentMinutes(*f.toDay) + 1440);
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
            for (int i = 0; i < 7; ++i)
                r.statusMinutes[static_cast<std::size_t>(i)] = st->Int(10 + i);
            rows.push_back(std::move(r));
        }
        if (step == StepResult::Done) return true;
    }
    error = db.Location() + ": " + db.LastError();
    return false;
}

int64_t MinutesOfUse(const InstrumentRow& row) {
    return std::max(row.counterMinutes.value_or(0), row.minutesOfUse);
}

std::optional<int64_t> DaysSinceLastDownload(const InstrumentRow& row, const LocalDateTime& now) {
    const std::optional<LocalDateTime> day = ParseIsoDate(std::string_view(row.lastDownload).substr(
        0, std::min<std::size_t>(10, row.lastDownload.size())));
    if (!day) return std::nullopt;
    const auto days = [](const LocalDateTime& t) {
        return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    };
    return days(now) - days(*day);
}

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
    error = db.Location() + ": " + db.LastError();
    return false;
}

}  // namespace tw::archive
