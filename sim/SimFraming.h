// Frame level of the simulated box and instrument: parsing the request frames the link writes
// and building the reply frames the box sends back, before and after DLE doubling. Pure
// functions over byte vectors; no state, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::sim {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kDle = 0x10;
inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEtx = 0x03;
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNak = 0x15;

// Kind bytes (frame byte 2).
inline constexpr uint8_t kKindBoxRequest = 0x01;
inline constexpr uint8_t kKindInstrumentRequest = 0x03;
inline constexpr uint8_t kKindBoxReply = 0x01;
inline constexpr uint8_t kKindInstrumentReply = 0x03;
inline constexpr uint8_t kKindNoData = 0x13;
inline constexpr uint8_t kKindError = 0x1F;

// Error codes of the instrument's error reply.
inline constexpr uint8_t kErrorLength = 0xF0;
inline constexpr uint8_t kErrorChecksum = 0xF1;
inline constexpr uint8_t kErrorAddress = 0xF2;

// Status bytes of a box reply (reply[5]).
inline constexpr uint8_t kBoxOk = 0x00;
inline constexpr uint8_t kBoxBadFrame = 0x01;
inline constexpr uint8_t kBoxUnknownCommand = 0x02;
inline constexpr uint8_t kBoxTagTooLong = 0x03;

// Instrument command codes.
enum InstrumentCode : uint8_t {
    kReadIdentity = 1,
    kReadPages = 2,
    kSetTemperatureAlarm = 4,
    kSetCylinderType = 5,
    kSetRegulatorLocation = 6,
    kSelfTest = 7,
    kSetDate = 8,
    kSetTime = 9,
    kResetInstrument = 10,
    kClearLogMemory = 11,
    kStartCalibration = 12,
    kSetTimeRemainingBasis = 13,
    kSetTagMemoryDuration = 14,
    kReadRadioModule = 15,
};

// Box command letters.
inline constexpr uint8_t kBoxReadTag = 'R';
inline constexpr uint8_t kBoxWriteTag = 'W';
inline constexpr uint8_t kBoxReadVersion = 'V';

// What a request frame turned out to be.
enum class RequestKind {
    None,        // no DLE STX, or a kind byte neither side knows: the box stays silent
    Instrument,  // for the instrument behind the box
    Box,         // for the interface box itself
};

enum class RequestProblem {
    None,
    Length,    // length byte, frame size or frame end do not fit together
    Checksum,  // instrument request checksum mismatch
};

struct ParsedRequest {
    RequestKind kind = RequestKind::None;
    RequestProblem problem = RequestProblem::None;
    // Instrument request fields (frame bytes 4..8).
    uint8_t address = 0;
    uint8_t command = 0;
    uint8_t arg1 = 0;
    uint8_t arg2 = 0;
    uint8_t arg3 = 0;
    // Box request payload (frame bytes 5 .. 4 + p); `command` holds the letter.
    Bytes payload;
};

// The request checksum: c := (c XOR b) + 1 over frame bytes 4..8.
uint8_t RequestChecksum(const uint8_t* frame);

// Parses one request as written by the link in a single write call. Bytes before the first
// DLE STX are skipped (line noise).
ParsedRequest ParseRequest(const uint8_t* data, size_t count);

// Reply frames before DLE doubling: 10 02 <kind> <len> <body...> 00 00 10 03, where <len>
// counts the body bytes (0xFF when there are more than 255).
Bytes MakeFrame(uint8_t kind, const Bytes& body);
// The instrument's error reply 10 02 1F 01 <code> 00 00 10 03.
Bytes MakeErrorReply(uint8_t code);
// Exactly 10 02 13 00 10 03.
Bytes MakeNoDataReply();
// Acknowledge reply of codes 3..14: body address, code, ACK (or NAK).
Bytes MakeAckReply(uint8_t address, uint8_t code, uint8_t ack = kAck);
// Read Pages reply: body address, code, page bytes, CRC-16 (high byte first) over
// address .. last page byte.
Bytes MakePageReply(uint8_t address, uint8_t code, const uint8_t* pages, size_t count);
// Box reply: letter, status, info byte, data.
Bytes MakeBoxReply(uint8_t letter, uint8_t status, uint8_t info, const Bytes& data);

// DLE doubling for the wire: every 0x10 between the leading DLE STX and the final DLE ETX is
// sent twice. A frame shorter than four bytes is returned unchanged.
Bytes StuffFrame(const Bytes& frame);

// True when the bytes hold the pair 0x10 0x03 anywhere.
bool ContainsDleEtx(const uint8_t* data, size_t count);
inline bool ContainsDleEtx(const Bytes& b) { return ContainsDleEtx(b.data(), b.size()); }

// True when a frame, once doubled for the wire, is recognised as ended by the link as soon as
// its final DLE ETX arrives: its content between STX and the final DLE ETX holds no 10 03 pair
// (on the wire that pair would read 10 10 03, which keeps the link waiting for its time-out).
bool EndsPromptly(const Bytes& frame);

}  // namespace tw::sim
