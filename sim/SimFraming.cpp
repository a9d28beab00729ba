/*
 * Builds and reads the frames exchanged with the simulated box. ParseRequest sorts one written
 * request by its kind byte and checks its size and end; the Make functions wrap a body in DLE STX,
 * kind, length, 00 00, DLE ETX; StuffFrame doubles DLE for the wire; EndsPromptly tells whether
 * the link will see a reply end as soon as it arrives.
 */
#include "sim/SimFraming.h"

#include <algorithm>

#include "link/Crc.h"

namespace tw::sim {

uint8_t RequestChecksum(const uint8_t* frame) {
    uint8_t c = 0;
    // Example: bytes 4..8 of 01 02 00 00 00 step c through 2, 1, 2, 3, 4, giving 0x04; the cast
    // wraps 0xFF + 1 to 0.
    for (int i = 4; i <= 8; ++i) c = static_cast<uint8_t>((c ^ frame[i]) + 1);
    return c;
}

namespace {

// Index of the first DLE STX, or `count` when there is none.
size_t FindStart(const uint8_t* data, size_t count) {
    for (size_t i = 0; i + 1 < count; ++i) {
        if (data[i] == kDle && data[i + 1] == kStx) return i;
    }
    return count;
}

bool EndsWithDleEtx(const uint8_t* f, size_t n) {
    return n >= 2 && f[n - 2] == kDle && f[n - 1] == kEtx;
}

}  // namespace

ParsedRequest ParseRequest(const uint8_t* data, size_t count) {
    ParsedRequest r;
    const size_t start = FindStart(data, count);
    // FindStart yields count when there is no DLE STX, so an empty or start-less write also stops
    // here as RequestKind::None.
    if (start + 3 > count) return r;  // no DLE STX with a kind byte
    const uint8_t* f = data + start;
    const size_t n = count - start;
    const uint8_t kind = f[2];
    if (kind == kKindInstrumentRequest) {
        r.kind = RequestKind::Instrument;
        // Fixed 14 bytes: DLE STX kind 06 addr cmd a1 a2 a3 chk 00 00 DLE ETX.
        if (n != 14 || f[3] != 0x06 || !EndsWithDleEtx(f, n)) {
            // The size is counted from the DLE STX, so leading noise is allowed; address and
            // command are kept when present so fault selection can still match the command.
            r.problem = RequestProblem::Length;
            if (n > 5) r.address = f[4];
            if (n > 5) r.command = f[5];
            return r;
        }
        r.address = f[4];
        r.command = f[5];
        r.arg1 = f[6];
        r.arg2 = f[7];
        r.arg3 = f[8];
        if (RequestChecksum(f) != f[9]) r.problem = RequestProblem::Checksum;
        return r;
    }
    if (kind == kKindBoxRequest) {
        r.kind = RequestKind::Box;
        // The letter is read before the size check, so a malformed box request still names its
        // command for fault selection and for the bad-frame reply.
        if (n > 4) r.command = f[4];
        // DLE STX kind (p+1) letter payload[p] 00 00 DLE ETX: p + 9 bytes.
        if (n < 9 || f[3] < 1 || n != static_cast<size_t>(f[3]) + 8u || !EndsWithDleEtx(f, n)) {
            r.problem = RequestProblem::Length;
            return r;
        }
        // Example: read tag 10 02 01 01 52 00 00 10 03 has f[3] = 1, n = 9 = 1 + 8 and an empty
        // payload.
        r.payload.assign(f + 5, f + 5 + (f[3] - 1));
        return r;
    }
    return r;
}

Bytes MakeFrame(uint8_t kind, const Bytes& body) {
    Bytes f;
    f.reserve(body.size() + 8);
    f.push_back(kDle);
    f.push_back(kStx);
    f.push_back(kind);
    // The length saturates: 255 pages of 32 bytes make an 8164-byte body, sent with length 0xFF.
    f.push_back(static_cast<uint8_t>(std::min<size_t>(body.size(), 0xFF)));
    f.insert(f.end(), body.begin(), body.end());
    f.push_back(0x00);
    f.push_back(0x00);
    f.push_back(kDle);
    f.push_back(kEtx);
    return f;
}

Bytes MakeErrorReply(uint8_t code) { return MakeFrame(kKindError, {code}); }

Bytes MakeNoDataReply() { return {kDle, kStx, kKindNoData, 0x00, kDle, kEtx}; }

Bytes MakeAckReply(uint8_t address, uint8_t code, uint8_t ack) {
    return MakeFrame(kKindInstrumentReply, {address, code, ack});
}

Bytes MakePageReply(uint8_t address, uint8_t code, const uint8_t* pages, size_t count) {
    Bytes body;
    body.reserve(count + 4);
    body.push_back(address);
    body.push_back(code);
    body.insert(body.end(), pages, pages + count);
    const uint16_t crc = CalcCrc16(body.data(), 0, static_cast<int32_t>(body.size()) - 1);
    body.push_back(static_cast<uint8_t>(crc >> 8));
    body.push_back(static_cast<uint8_t>(crc & 0xFF));
    return MakeFrame(kKindInstrumentReply, body);
}

Bytes MakeBoxReply(uint8_t letter, uint8_t status, uint8_t info, const Bytes& data) {
    Bytes body{letter, status, info};
    body.insert(body.end(), data.begin(), data.end());
    return MakeFrame(kKindBoxReply, body);
}

Bytes StuffFrame(const Bytes& frame) {
    if (frame.size() < 4) return frame;
    Bytes out;
    out.reserve(frame.size() + frame.size() / 16 + 4);
    out.push_back(frame[0]);
    out.push_back(frame[1]);
    // Indices 2 .. size - 3 cover kind, length, body and the two zero bytes; a body byte 10 goes
    // out as 10 10 while the opening 10 02 and closing 10 03 stay single.
    for (size_t i = 2; i + 2 < frame.size(); ++i) {
        out.push_back(frame[i]);
        if (frame[i] == kDle) out.push_back(kDle);
    }
    out.push_back(frame[frame.size() - 2]);
    out.push_back(frame[frame.size() - 1]);
    return out;
}

bool ContainsDleEtx(const uint8_t* data, size_t count) {
    for (size_t i = 0; i + 1 < count; ++i) {
        if (data[i] == kDle && data[i + 1] == kEtx) return true;
    }
    return false;
}

bool EndsPromptly(const Bytes& frame) {
    if (frame.size() < 4) return false;
    // Content from the kind byte up to the byte before the final DLE ETX. A last content byte
    // 0x10 would also read 10 10 03 on the wire, together with the final DLE ETX.
    const size_t n = frame.size();
    return !ContainsDleEtx(frame.data() + 2, n - 4) && frame[n - 3] != kDle;
}

}  // namespace tw::sim
