/*
 * Turns the archive's session, instrument and audit rows into text for the archive command: each
 * row becomes either one tab-separated line or one object of a JSON array. The line writers pass
 * every free text through Field, so a tab or line break inside a name cannot split a line or shift
 * the columns. The JSON writers hand each text to JsonString and build the body of each object as
 * one string, which WriteJsonArray wraps in braces and separates with commas. Both forms take the
 * status titles from StatusesOn, so they list the same statuses in the same order.
 */
#include "cli/ArchiveOutput.h"

#include <string>

#include "archive/core/CountText.h"
#include "archive/core/TimeText.h"
#include "viewer/core/DateText.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/TextEscape.h"

namespace tw::cli {

namespace {

using viewer::JsonString;

// A text as one field of a tab-separated line.
std::string Field(std::string text) {
    // Each tab, LF or CR is replaced in place by a blank, so a line always has the same number of
    // fields; the text keeps its length and all other characters.
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// The start minute is converted to instrument time and printed to the minute, so the start field
// carries no seconds.
std::string Start(const archive::SessionRow& r) {
    return viewer::IsoMinute(viewer::InstrumentTime(r.startMinute));
}

// The titles of the alarm and evacuation lines (levels 2 to 7) that were on.
std::vector<std::string> StatusesOn(const archive::SessionRow& r) {
    std::vector<std::string> titles;
    // The loop starts at 1, so index 0 is never listed; with statusMinutes {30, 0, 2, 0, …} only
    // the title at index 2 is returned. Titles follow index order.
    for (int i = 1; i < viewer::kStatusLineCount; ++i) {
        if (r.statusMinutes[static_cast<std::size_t>(i)] > 0) {
            titles.emplace_back(viewer::kStatusLineNames[i]);
        }
    }
    return titles;
}

// `object` returns an object's body without braces. A comma follows every object but the last (k +
// 1 < size), so three rows end in "},", "}," and "}". An empty span prints "[]" on one line.
template <typename Row, typename Object>
void WriteJsonArray(std::ostream& out, std::span<const Row> rows, Object object) {
    if (rows.empty()) {
        out << "[]\n";
        return;
    }
    out << "[\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        out << "  {" << object(rows[k]) << "}" << (k + 1 < rows.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

}  // namespace

// The titles are joined with a bare comma. When no status was on, the sixth field is "-", so no
// field is left empty.
void WriteSessionLines(std::ostream& out, std::span<const archive::SessionRow> rows) {
    for (const archive::SessionRow& r : rows) {
        std::string statuses;
        for (const std::string& title : StatusesOn(r)) {
            statuses += (statuses.empty() ? "" : ",") + title;
        }
        out << Field(r.serial) << '\t' << Start(r) << '\t' << r.durationMinutes << '\t'
            << Field(r.name) << '\t' << r.pressureLowestPsi << '\t'
            << (statuses.empty() ? "-" : statuses) << '\n';
    }
}

void WriteSessionsJson(std::ostream& out, std::span<const archive::SessionRow> rows) {
    WriteJsonArray(out, rows, [](const archive::SessionRow& r) {
        std::string statuses;
        for (const std::string& title : StatusesOn(r)) {
            statuses += (statuses.empty() ? "" : ", ") + JsonString(title);
        }
        std::string minutes;
        // Unlike StatusesOn, this loop starts at index 0 and keeps every count that is not 0.
        // status_minutes can therefore hold a line that the statuses array leaves out, while lines
        // with 0 minutes are omitted.
        for (int i = 0; i < viewer::kStatusLineCount; ++i) {
            const int64_t m = r.statusMinutes[static_cast<std::size_t>(i)];
            if (m == 0) continue;
            minutes += (minutes.empty() ? "" : ", ") + JsonString(viewer::kStatusLineNames[i]) +
                       ": " + std::to_string(m);
        }
        return "\"serial\": " + JsonString(r.serial) + ", \"start\": " + JsonString(Start(r)) +
               ", \"duration_minutes\": " + std::to_string(r.durationMinutes) +
               ", \"name\": " + JsonString(r.name) +
               ", \"pressure_start_psi\": " + std::to_string(r.pressureStartPsi) +
               ", \"pressure_end_psi\": " + std::to_string(r.pressureEndPsi) +
               ", \"pressure_lowest_psi\": " + std::to_string(r.pressureLowestPsi) +
               ", \"air_used_psi\": " + std::to_string(r.airUsedPsi) +
               ", \"temperature_highest_f\": " + std::to_string(r.temperatureHighestF) +
               ", \"statuses\": [" + statuses + "], \"status_minutes\": {" + minutes + "}";
    });
}

void WriteInstrumentLines(std::ostream& out, std::span<const archive::InstrumentRow> rows) {
    for (const archive::InstrumentRow& r : rows) {
        // Counter hours ("-" when no download holds the counter), then session hours.
        out << Field(r.serial) << '\t' << r.lastDownload << '\t' << r.sessions << '\t'
            << (r.counterMinutes ? archive::HoursText(*r.counterMinutes) : std::string("-")) << '\t'
            << archive::HoursText(r.minutesOfUse) << '\n';
    }
}

// When the counter is unknown, counter_hours and counter_minutes are an unquoted JSON null. The
// hours text is written without quotes.
void WriteInstrumentsJson(std::ostream& out, std::span<const archive::InstrumentRow> rows) {
    WriteJsonArray(out, rows, [](const archive::InstrumentRow& r) {
        return "\"serial\": " + JsonString(r.serial) +
               ", \"last_download\": " + JsonString(r.lastDownload) +
               ", \"sessions\": " + std::to_string(r.sessions) + ", \"counter_hours\": " +
               (r.counterMinutes ? archive::HoursText(*r.counterMinutes) : std::string("null")) +
               ", \"session_hours\": " + archive::HoursText(r.minutesOfUse) +
               // The same figures exactly, for programs that add them up.
               ", \"counter_minutes\": " +
               (r.counterMinutes ? std::to_string(*r.counterMinutes) : std::string("null")) +
               ", \"session_minutes\": " + std::to_string(r.minutesOfUse) +
               // The name earlier versions gave the session minutes, kept for scripts that read it.
               ", \"minutes_of_use\": " + std::to_string(r.minutesOfUse);
    });
}

// The lines leave out the record's serial, which the JSON form includes. The access level is
// printed as its bare number.
void WriteHistoryLines(std::ostream& out, std::span<const archive::AuditRecord> records) {
    for (const archive::AuditRecord& r : records) {
        out << archive::SecondText(r.at) << '\t' << Field(r.workstation) << '\t' << Field(r.osUser)
            << '\t' << r.accessLevel << '\t' << Field(r.operation) << '\t' << Field(r.valueBefore)
            << '\t' << Field(r.valueAfter) << '\t' << Field(r.outcome) << '\n';
    }
}

void WriteHistoryJson(std::ostream& out, std::span<const archive::AuditRecord> records) {
    WriteJsonArray(out, records, [](const archive::AuditRecord& r) {
        return "\"time\": " + JsonString(archive::SecondText(r.at)) +
               ", \"workstation\": " + JsonString(r.workstation) +
               ", \"os_user\": " + JsonString(r.osUser) +
               ", \"access_level\": " + std::to_string(r.accessLevel) +
               ", \"serial\": " + JsonString(r.serial) +
               ", \"operation\": " + JsonString(r.operation) +
               ", \"before\": " + JsonString(r.valueBefore) +
               ", \"after\": " + JsonString(r.valueAfter) +
               ", \"outcome\": " + JsonString(r.outcome);
    });
}

}  // namespace tw::cli
