#include "viewer/core/EventLog.h"

#include <string_view>

#include "viewer/core/DateText.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

const char kEventSeparator[] = "-------------------------------------------------";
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
        default:
            return {};
    }
}

}  // namespace

char* PutEventLine(char* dst, const DecodedEvent& e, const DataLog& log) {
    *dst++ = '[';
    dst = PutDecimal(dst, e.offset);
    dst = PutText(dst, "]  -  ");
    const uint8_t* rec = log.bytes.data() + e.offset;
    const std::size_t length = RecordLength(e.kind);
    for (std::size_t i = 0; i < length; ++i) {
        dst = PutHexByte(dst, rec[i]);
        *dst++ = ' ';
    }
    switch (e.kind) {
        case RecordKind::SessionStart:
            dst = PutText(dst, " - ");
            return PutDayMonthYearTime(dst, InstrumentTime(e.minutes));
        case RecordKind::MinuteData:
            dst = PutText(dst, "   - ");
            dst = PutDayMonthYearTime(dst, InstrumentTime(e.minutes));
            return PutText(dst, "  QEL Data, stored once each minute during operation");
        default:
            return PutText(dst, TailOf(e.kind));
    }
}

std::string EventLine(const DecodedEvent& e, const DataLog& log) {
    char buf[kMaxEventLineLength];
    return std::string(buf, PutEventLine(buf, e, log));
}

std::vector<std::string> EventLogLines(const DecodedMemory& decoded, const DataLog& log) {
    std::vector<std::string> lines;
    lines.reserve(decoded.events.size() + decoded.sessions.size());
    for (const DecodedEvent& e : decoded.events) {
        if (e.kind == RecordKind::SessionStart) lines.emplace_back(kEventSeparator);
        lines.push_back(EventLine(e, log));
    }
    return lines;
}

namespace {

void PutEventWithSeparator(ChunkedWriter& w, const DecodedEvent& e, const DataLog& log) {
    constexpr std::size_t kSeparatorLength = sizeof(kEventSeparator) - 1;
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
    ForEachEvent(log, [&](const DecodedEvent& e) { PutEventWithSeparator(w, e, log); });
}

}  // namespace tw::viewer
