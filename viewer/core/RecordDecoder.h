// Decoding of the record area of a data memory image into sessions and the event log.
//
// The record area is walked in 4-byte units from file offset header size + 64; the type byte of
// a unit decides the record kind and its length. Damaged or foreign data never stops the walk:
// unknown type bytes are skipped, minute data outside an open session or out of sequence are
// dropped, and sessions left without minute data are removed afterwards. Only a record cut off
// by the end of the file ends the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/core/DataLog.h"

namespace tw::viewer {

enum class RecordKind : uint8_t {
    SessionStart,     // 0x01, 4 bytes
    BaseStationTime,  // 0x02, 4 bytes
    NameTag,          // 0x03, 20 bytes
    PositionTag,      // 0x04, 8 bytes
    Error,            // 0x11, 4 bytes
    Calibration,      // 0x12, 8 bytes
    MinuteData,       // 0x80..0xFF, 4 bytes
};

inline constexpr std::size_t kNameLength = 18;

// Length in bytes of a record of this kind.
std::size_t RecordLength(RecordKind kind);

// One decoded record, i.e. one line of the event log (the separator before a session start is
// added when the log is written). The record bytes stay in the file buffer.
struct DecodedEvent {
    uint64_t offset;   // file offset of the record's first byte, header included
    uint32_t minutes;  // session start or the minute's time, in minutes since 2000-01-01 00:00
    RecordKind kind;
};

// One accepted minute data record.
struct MinuteRecord {
    uint32_t index;    // minute index within the session
    uint8_t bytes[4];  // the record as stored: counter, raw temperature, flags, pressure low
};

struct Session {
    uint64_t startOffset = 0;   // file offset of the session start record
    uint32_t startMinutes = 0;  // start minute count of the record (minutes since 2000)
    uint32_t duration = 0;      // minute index of the last accepted minute + 1
    bool hasName = false;
    std::string name;  // the 18 characters of the first name tag, as stored (8-bit text)
    std::vector<MinuteRecord> minutes;
};

struct DecodedMemory {
    std::vector<DecodedEvent> events;  // in file order
    // Sessions with at least one minute, in chronological order of their start (sessions
    // starting in the same minute keep their file order).
    std::vector<Session> sessions;
};

DecodedMemory DecodeDataMemory(const DataLog& log);

// The same walk, handing each event to `onEvent` as it is decoded and keeping nothing, for
// writing the event log of a large file without holding it.
void ForEachEvent(const DataLog& log, const std::function<void(const DecodedEvent&)>& onEvent);

// A record that the end of the file cuts short (the walk ends there without decoding it).
struct CutOffRecord {
    uint64_t offset;         // file offset of its type byte
    RecordKind kind;         // as its type byte says
    std::size_t length;      // the record's full length
    std::size_t bytesThere;  // how many of its bytes the file holds (fewer than `length`)
};

// How the walk over the record area ends, for telling a sound file from a damaged one: whether
// it decoded any record (any event line), and the record cut off at its end, if any. Bytes left
// at the end that begin with a type byte of no record kind are no record and are not reported.
struct RecordAreaEnd {
    bool anyRecord = false;
    std::optional<CutOffRecord> cutOff;
};
RecordAreaEnd ScanRecordArea(const DataLog& log);

// The name of the first name tag found by a 4-byte-unit scan of the record area (which also
// looks inside longer records), as stored; empty when there is none.
std::string FindFirstNameTag(const DataLog& log);

}  // namespace tw::viewer
