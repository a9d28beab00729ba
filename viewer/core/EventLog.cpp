/*
 * Renders decoded memory records as text event log lines. Each line is "[offset]  -  ", the
 * record's bytes in hex, then a fixed tail or, for session starts and minute data, an instrument
 * time. Lines are written into fixed buffers of kMaxEventLineLength, and a separator line goes
 * before each session start. EventLogLines builds strings, optionally in the program's date
 * format, while both WriteEventLog overloads stream through a ChunkedWriter using the fixed
 * "dd.mm.yyyy hh:mm" form.
 */
#include "viewer/core/EventLog.h"

#include <string_view>

#include "viewer/core/DateText.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

const char kEventSeparator[] = "-------------------------------------------------";
// The assert pins the length at 49 dashes plus the terminator; PutEventWithSeparator relies on
// sizeof minus one.
static_assert(sizeof(kEventSeparator) == 50);

namespace {

std::string_view TailOf(RecordKind kind) {
    switch (kind) {
        case RecordKind::BaseStationTime:
            return "  Time information from basestation, indicates successful logon";
        case RecordKind::NameTag:
            return "  Firefighter name-Tag data read in";
        case RecordKind::PositionTag:
            return "  Firefighter position-Tag data read in";
        case RecordKind::Error:
            return "  An error has occurred, error code(s) stored here";
        case RecordKind::Calibration:
            return "  New calibration for pressure measurement";
        // Record kinds without a time and without a listed text end right after their hex bytes.
        default:
            return {};
    }
}

// The records that carry a time: the text before it and after it.
bool HasTime(RecordKind kind) {
    return kind == RecordKind::SessionStart || kind == RecordKind::MinuteData;
}
std::string_view BeforeTime(RecordKind kind) {
    return kind == RecordKind::SessionStart ? " - " : "   - ";
}
std::string_view AfterTime(RecordKind kind) {
    return kind == RecordKind::MinuteData ? "  QEL Data, stored once each minute during operation"
                                          : "";
}

// "[offset]  -  " and the record's bytes.
char* PutEventHead(char* dst, const DecodedEvent& e, const DataLog& log) {
    *dst++ = '[';
    dst = PutDecimal(dst, e.offset);
    dst = PutText(dst, "]  -  ");
    // e.offset is a file offset into log.bytes, not an image offset.
    const uint8_t* rec = log.bytes.data() + e.offset;
    const std::size_t length = RecordLength(e.kind);
    // Each byte is written as two hex digits and a space. Example: a 3-byte record at offset 148
    // gives "[148]  -  " followed by 9 characters.
    for (std::size_t i = 0; i < length; ++i) {
        dst = PutHexByte(dst, rec[i]);
        *dst++ = ' ';
    }
    return dst;
}

}  // namespace

char* PutEventLine(char* dst, const DecodedEvent& e, const DataLog& log) {
    dst = PutEventHead(dst, e, log);
    if (!HasTime(e.kind)) return PutText(dst, TailOf(e.kind));
    dst = PutText(dst, BeforeTime(e.kind));
    dst = PutDayMonthYearTime(dst, InstrumentTime(e.minutes));
    return PutText(dst, AfterTime(e.kind));
}

std::string EventLine(const DecodedEvent& e, const DataLog& log, EventDates dates) {
    char buf[kMaxEventLineLength];
    // The program's date format has no fixed width, so only timed lines in that mode are built as
    // a growing string rather than in the buffer.
    if (dates == EventDates::Fixed || !HasTime(e.kind)) {
        return std::string(buf, PutEventLine(buf, e, log));
    }
    std::string line(buf, PutEventHead(buf, e, log));
    line += BeforeTime(e.kind);
    line += ProgramDateTime(e.minutes);
    line += AfterTime(e.kind);
    return line;
}

std::vector<std::string> EventLogLines(const DecodedMemory& decoded, const DataLog& log,
                                       EventDates dates) {
    std::vector<std::string> lines;
    // Sized for one line per event plus one separator per session.
    lines.reserve(decoded.events.size() + decoded.sessions.size());
    for (const DecodedEvent& e : decoded.events) {
        if (e.kind == RecordKind::SessionStart) lines.emplace_back(kEventSeparator);
        lines.push_back(EventLine(e, log, dates));
    }
    return lines;
}

namespace {

void PutEventWithSeparator(ChunkedWriter& w, const DecodedEvent& e, const DataLog& log) {
    constexpr std::size_t kSeparatorLength = sizeof(kEventSeparator) - 1;
    // Asks for room for the worst case, a separator line plus the longest event line, each with
    // its newline; Commit then receives the end actually reached.
    char* dst = w.Reserve(kSeparatorLength + 1 + kMaxEventLineLength + 1);
    if (e.kind == RecordKind::SessionStart) {
        dst = PutText(dst, std::string_view(kEventSeparator, kSeparatorLength));
        *dst++ = '\n';
    }
    dst = PutEventLine(dst, e, log);
    *dst++ = '\n';
    w.Commit(dst);
}

}  // namespace

void WriteEventLog(std::ostream& out, const DecodedMemory& decoded, const DataLog& log) {
    ChunkedWriter w(out);
    for (const DecodedEvent& e : decoded.events) PutEventWithSeparator(w, e, log);
}

void WriteEventLog(std::ostream& out, const DataLog& log) {
    ChunkedWriter w(out);
    // Takes events one at a time from ForEachEvent instead of a prebuilt DecodedMemory list; the
    // output is the same format.
    ForEachEvent(log, [&](const DecodedEvent& e) { PutEventWithSeparator(w, e, log); });
}

}  // namespace tw::viewer
