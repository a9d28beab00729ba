/*
 * Builds the CSV and JSON exports of a SessionModel, writing all output through one ChunkedWriter
 * per call. Each row is assembled in a string that is reused and then appended. The JSON object is
 * split across three writers: WriteJsonHeader opens it and writes everything before "sessions",
 * WriteJsonSessions writes a range of sessions, and WriteJsonEvents writes a range of events and
 * closes it, so they must run in that order. The per-session variants pass one-element session
 * ranges and take the event range from SessionEventRange.
 */
#include "viewer/core/Export.h"

#include <optional>
#include <string>
#include <utility>

#include "link/TempTable.h"
#include "viewer/core/Cp1252.h"
#include "viewer/core/DateText.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/TextEscape.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

namespace {

// JSON keys of the status lines in index order of ChartPoint status; WriteJsonSessions pairs key j
// with p.status[j], so the order here decides which key names which line.
const char* const kStatusKeys[kStatusLineCount] = {
    "radioLink",        "evacuationConfirmed", "evacuation",  "lowBatteryAlarm",
    "temperatureAlarm", "manualAlarm",         "motionAlarm",
};

// ISO minute with "T" between date and time, for a session start: PutIsoMinute's text with the
// character at index 10, the one after the ten-character date, replaced.
std::string IsoMinuteJson(int64_t minutes) {
    const LocalDateTime t = InstrumentTime(minutes);
    char buf[20];
    char* end = PutIsoMinute(buf, t);
    buf[10] = 'T';
    return std::string(buf, end);
}

// Appends v in decimal. The magnitude is taken in unsigned arithmetic, so even the most negative
// int64_t is written; 24 bytes hold the sign and all 20 digits of a 64-bit value. Example: -42
// gives "-" and then "42".
void AppendInt(std::string& out, int64_t v) {
    char buf[24];
    char* dst = buf;
    if (v < 0) *dst++ = '-';
    dst = PutDecimal(dst, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    out.append(buf, dst);
}

// Same text as IsoMinuteJson, appended in place with a chosen separator: 'T' for JSON, ' ' for
// CSV.
void AppendIsoMinute(std::string& out, int64_t minutes, char dateTimeSeparator) {
    char buf[20];
    char* end = PutIsoMinute(buf, InstrumentTime(minutes));
    buf[10] = dateTimeSeparator;
    out.append(buf, end);
}

// A JSON number for a present value, the word null for an absent one.
template <typename T>
std::string NumberOrNull(const std::optional<T>& v) {
    return v ? std::to_string(*v) : "null";
}

// {"raw": n, "text": "..."} for a byte with listed meanings; null when the image lacks it.
std::string CodedByte(const std::optional<uint8_t>& v, const char* (*meaning)(uint8_t)) {
    // A byte with no listed meaning still gets its raw value and a null text, e.g. cylinder type
    // 0x12 gives {"raw": 18, "text": null}.
    if (!v) return "null";
    std::string out = "{\"raw\": " + std::to_string(*v) + ", \"text\": ";
    const char* text = meaning(*v);
    if (text != nullptr) {
        AppendJsonString(out, text);
    } else {
        out += "null";
    }
    return out + "}";
}

// Meanings of the cylinder type byte; nullptr for any other value, so CodedByte writes null. These
// are the codes LooksLikeInstrumentSettings accepts at image offset 5.
const char* CylinderText(uint8_t b) {
    switch (b) {
        case 0x00:
            return "2216 psi";
        case 0xAA:
            return "4500 psi";
        case 0xBB:
            return "3000 psi";
        default:
            return nullptr;
    }
}

// Meanings of the ID tag memory duration byte; nullptr for any other value.
const char* TagMemoryText(uint8_t b) {
    switch (b) {
        case 0x00:
            return "Delete after 24 hours off";
        case 0xAA:
            return "Keep current ID in memory until next ID Tag read";
        default:
            return nullptr;
    }
}

// Meanings of the regulator location byte; nullptr for any other value.
const char* RegulatorText(uint8_t b) {
    switch (b) {
        case 0x55:
            return "MMR";
        case 0xAA:
            return "BMR";
        default:
            return nullptr;
    }
}

// Meanings of the time-remaining basis byte; nullptr for any other value.
const char* BasisText(uint8_t b) {
    switch (b) {
        case 0x00:
            return "0 psi";
        case 0xAA:
            return "Low alarm set point";
        default:
            return nullptr;
    }
}

// JSON names of the record kinds; the final return is reached only for a value outside the
// enumerators.
const char* KindName(RecordKind k) {
    switch (k) {
        case RecordKind::SessionStart:
            return "sessionStart";
        case RecordKind::BaseStationTime:
            return "baseStationTime";
        case RecordKind::NameTag:
            return "nameTag";
        case RecordKind::PositionTag:
            return "positionTag";
        case RecordKind::Error:
            return "error";
        case RecordKind::Calibration:
            return "calibration";
        case RecordKind::MinuteData:
            return "minuteData";
    }
    return "";
}

// Header texts are Windows-1252 bytes: converted to UTF-8 before escaping, null when the header
// lacks the field.
std::string OptionalText(const std::optional<std::string>& v) {
    return v ? JsonString(Cp1252ToUtf8(*v)) : "null";
}

// Opens the JSON object; each piece ends with ",\n" so the "sessions" member can follow directly.
void WriteJsonHeader(ChunkedWriter& w, const SessionModel& model) {
    const DataLog& log = model.Log();
    w.Append("{\n  \"file\": {\"headerSize\": " + std::to_string(log.headerSize) +
             ", \"imageSize\": " + std::to_string(log.ImageSize()) + "},\n");
    w.Append("  \"header\": {\"serial\": " + OptionalText(log.serial) +
             ", \"downloadDate\": " + OptionalText(log.downloadDate) +
             ", \"downloadTime\": " + OptionalText(log.downloadTime) + "},\n");

    const SettingsArea& s = model.Settings();
    std::string alarm = "null";
    // An absent alarm byte gives null. A raw value of 0 is off and carries no Fahrenheit value;
    // any other value is on and converted with RawToFahrenheit.
    if (s.temperatureAlarm) {
        alarm = "{\"raw\": " + std::to_string(*s.temperatureAlarm) +
                ", \"on\": " + (*s.temperatureAlarm ? "true" : "false") + ", \"fahrenheit\": " +
                (*s.temperatureAlarm ? std::to_string(RawToFahrenheit(*s.temperatureAlarm))
                                     : std::string("null")) +
                "}";
    }
    w.Append("  \"settings\": {\n    \"temperatureAlarm\": " + alarm +
             ",\n    \"cylinderType\": " + CodedByte(s.cylinderType, CylinderText) +
             ",\n    \"cumulativeTimeMinutes\": " + NumberOrNull(s.cumulativeTime) +
             ",\n    \"tagMemoryDuration\": " + CodedByte(s.tagMemoryDuration, TagMemoryText) +
             ",\n    \"regulatorLocation\": " + CodedByte(s.regulatorLocation, RegulatorText) +
             ",\n    \"timeRemainingBasis\": " + CodedByte(s.timeRemainingBasis, BasisText) +
             ",\n    \"cumulativePressurizations\": " + NumberOrNull(s.cumulativePressurizations) +
             "\n  },\n");
    w.Append("  \"firstNameTag\": " + JsonString(DisplayName(model.FirstNameTag())) + ",\n");
}

// Sessions [first, last) of the session list.
void WriteJsonSessions(ChunkedWriter& w, const SessionModel& model, std::size_t first,
                       std::size_t last) {
    // The first element follows a bare newline and later ones ",\n", so no trailing comma appears;
    // an empty range closes as "[]".
    w.Append("  \"sessions\": [");
    const auto& sessions = model.Sessions();
    for (std::size_t i = first; i < last; ++i) {
        const Session& s = sessions[i];
        std::string head = i == first ? "\n" : ",\n";
        head += "    {\"caption\": " + JsonString(SessionCaption(s)) +
                ", \"start\": " + JsonString(IsoMinuteJson(s.startMinutes)) +
                ", \"startMinuteCount\": " + std::to_string(s.startMinutes) +
                ", \"durationMinutes\": " + std::to_string(s.duration) +
                ", \"name\": " + JsonString(s.hasName ? DisplayName(s.name) : "") +
                ", \"minutes\": [";
        w.Append(head);
        std::string row;
        // row keeps its allocation across minutes; assign resets it to the separator at the start
        // of each one.
        for (std::size_t k = 0; k < s.minutes.size(); ++k) {
            const ChartPoint p = MinuteChartPoint(s.startMinutes, s.minutes[k]);
            row.assign(k == 0 ? "\n" : ",\n");
            row += "      {\"index\": ";
            AppendInt(row, p.minuteIndex);
            row += ", \"time\": \"";
            AppendIsoMinute(row, p.xMinutes, 'T');
            row += "\", \"temperatureF\": ";
            AppendInt(row, p.temperatureF);
            // Status levels are written as 1 or 0 under the kStatusKeys key of the same index.
            for (int j = 0; j < kStatusLineCount; ++j) {
                row += ", \"";
                row += kStatusKeys[j];
                row += p.status[j] ? "\": 1" : "\": 0";
            }
            row += ", \"flags\": ";
            AppendInt(row, p.flags);
            row += ", \"pressurePsi\": ";
            AppendInt(row, p.pressurePsi);
            // A minute data line holds digits, "-" and ";" only: nothing to escape.
            row += ", \"line\": \"";
            row += MinuteDataLine(s.minutes[k]);
            row += "\"}";
            w.Append(row);
        }
        // A session without minutes closes its list on the same line.
        w.Append(s.minutes.empty() ? "]}" : "\n    ]}");
    }
    w.Append(first == last ? "],\n" : "\n  ],\n");
}

// Events [first, last) in file order.
void WriteJsonEvents(ChunkedWriter& w, const SessionModel& model, std::size_t first,
                     std::size_t last) {
    // Events are taken by index from the decoded list; [first, last) must lie within it, and an
    // empty range writes "[]".
    w.Append("  \"events\": [");
    const auto& events = model.Decoded().events;
    const DataLog& log = model.Log();
    std::string row;
    for (std::size_t i = first; i < last; ++i) {
        const DecodedEvent& e = events[i];
        row.assign(i == first ? "\n" : ",\n");
        row += "    {\"offset\": ";
        AppendInt(row, static_cast<int64_t>(e.offset));
        row += ", \"kind\": \"";
        row += KindName(e.kind);
        row += "\", \"bytes\": \"";
        // e.offset indexes log.bytes, the whole file, so the bytes come from the file rather than
        // the image; the hex pairs are joined by single spaces with none at the end.
        const std::size_t n = RecordLength(e.kind);
        for (std::size_t b = 0; b < n; ++b) {
            if (b) row += ' ';
            row.append(kHexPairs.pairs[log.bytes[e.offset + b]], 2);
        }
        // Event lines are built from digits, hexadecimal bytes and fixed ASCII texts only.
        row += "\", \"line\": \"";
        // PutEventLine needs room for kMaxEventLineLength bytes, which this buffer holds; it
        // writes Fixed dates.
        char line[kMaxEventLineLength];
        row.append(line, PutEventLine(line, e, log));
        row += '"';
        row += '}';
        w.Append(row);
    }
    // Closes the events array and the object opened by WriteJsonHeader.
    w.Append(first == last ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace

namespace {

// The column order here must match the field order written by WriteCsvSession.
void WriteCsvHeader(ChunkedWriter& w) {
    // The literal is split after the hex escape so that "F" is not read as one more hex digit of
    // it.
    std::string row =
        "Session Start,Name,Minute,Time,Temperature \xC2\xB0"
        "F";
    for (const char* name : kStatusLineNames) {
        row += ',';
        row += name;
    }
    row += ",Flags,Pressure psi\r\n";
    w.Append(row);
}

// The session start and the CSV-quoted name are the same on every row, so they are built once per
// session and each row is rebuilt from them.
void WriteCsvSession(ChunkedWriter& w, const Session& s) {
    const std::string start = IsoMinute(InstrumentTime(s.startMinutes));
    const std::string name = CsvField(s.hasName ? DisplayName(s.name) : "");
    std::string row;
    for (const MinuteRecord& m : s.minutes) {
        const ChartPoint p = MinuteChartPoint(s.startMinutes, m);
        row = start;
        row += ',';
        row += name;
        row += ',';
        AppendInt(row, p.minuteIndex);
        row += ',';
        AppendIsoMinute(row, p.xMinutes, ' ');
        row += ',';
        AppendInt(row, p.temperatureF);
        // One 0 or 1 column per status level, in the order of kStatusLineNames in the header.
        for (const auto& level : p.status) row += level ? ",1" : ",0";
        row += ",0x";
        // Flags as "0x" and two hex digits from kHexPairs, e.g. 0x0A.
        row.append(kHexPairs.pairs[p.flags], 2);
        row += ',';
        AppendInt(row, p.pressurePsi);
        row += "\r\n";
        w.Append(row);
    }
}

// The events of session `index`: from its start record up to the next session start record
// (or the end of the record area), in file order.
std::pair<std::size_t, std::size_t> SessionEventRange(const SessionModel& model,
                                                      std::size_t index) {
    // Finds the event whose offset equals the session's start offset by a linear scan; when none
    // matches, first and last both equal the list size and the range is empty.
    const auto& events = model.Decoded().events;
    const uint64_t startOffset = model.SessionAt(index).startOffset;
    std::size_t first = 0;
    while (first < events.size() && events[first].offset != startOffset) ++first;
    // last starts one past the start record, so that record does not end the range itself.
    std::size_t last = first == events.size() ? first : first + 1;
    while (last < events.size() && events[last].kind != RecordKind::SessionStart) ++last;
    return {first, last};
}

}  // namespace

// All sessions after a single header row.
void WriteCsv(std::ostream& out, const SessionModel& model) {
    ChunkedWriter w(out);
    WriteCsvHeader(w);
    for (const Session& s : model.Sessions()) WriteCsvSession(w, s);
}

void WriteSessionCsv(std::ostream& out, const SessionModel& model, std::size_t index) {
    ChunkedWriter w(out);
    WriteCsvHeader(w);
    WriteCsvSession(w, model.SessionAt(index));
}

// Header, sessions, events in this order: the header opens the object and the events part closes
// it.
void WriteJson(std::ostream& out, const SessionModel& model) {
    ChunkedWriter w(out);
    WriteJsonHeader(w, model);
    WriteJsonSessions(w, model, 0, model.SessionCount());
    WriteJsonEvents(w, model, 0, model.Decoded().events.size());
}

// index must be below SessionCount(); the events are limited to the session's own records through
// SessionEventRange.
void WriteSessionJson(std::ostream& out, const SessionModel& model, std::size_t index) {
    ChunkedWriter w(out);
    WriteJsonHeader(w, model);
    WriteJsonSessions(w, model, index, index + 1);
    const auto [first, last] = SessionEventRange(model, index);
    WriteJsonEvents(w, model, first, last);
}

}  // namespace tw::viewer
