/*
 * Builds the two kinds of request frame, sends them through a BoxLink and turns the raw reply into
 * the record's checked fields. Each run clears the record's buffers and flags, fills SendBuf,
 * reads the raw reply into a local buffer, unstuffs it into ReplyBuf and copies the command's data
 * bytes from there into DataBuf. Instrument requests first drain stale input and judge the reply
 * by error marker, ACK or CRC according to the command code; box requests judge it by the status
 * byte at offset 5.
 */
#include "link/MsgRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/Crc.h"

namespace tw {

void SetRequestChecksum(uint8_t* frame) {
    uint8_t c = 0;
    // Example: address 1, command 3 and zero arguments give c = 2, 2, 3, 4, 5, so byte 9 is 5; the
    // addition wraps within a byte.
    for (int i = 4; i <= 8; ++i) c = static_cast<uint8_t>((c ^ frame[i]) + 1);
    frame[9] = c;
}

void BuildInstrumentRequest(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2,
                            uint8_t arg3, uint8_t* frame) {
    const uint8_t bytes[14] = {kDle, kStx, 0x03, 0x06, address, command, arg1,
                               arg2, arg3, 0x00, 0x00, 0x00, kDle, kEtx};
    std::memcpy(frame, bytes, sizeof bytes);
    SetRequestChecksum(frame);
}

int BuildBoxRequest(uint8_t command, const uint8_t* payload, int payloadCount, uint8_t* frame) {
    // Payload beyond 51 bytes is dropped, so `frame` must hold up to 60 bytes; byte 3 counts the
    // payload plus the command byte, e.g. two payload bytes give 3 and an 11-byte frame.
    const int p = std::clamp(payloadCount, 0, kMaxPayload);
    frame[0] = kDle;
    frame[1] = kStx;
    frame[2] = 0x01;
    frame[3] = static_cast<uint8_t>(p + 1);
    frame[4] = command;
    if (p > 0) std::memcpy(frame + 5, payload, static_cast<size_t>(p));
    frame[5 + p] = 0x00;
    frame[6 + p] = 0x00;
    frame[7 + p] = kDle;
    frame[8 + p] = kEtx;
    return p + 9;
}

bool UnstuffReply(const uint8_t* raw, int32_t rawCount, uint8_t* reply, int32_t& replyLen) {
    std::memset(reply, 0, kBufferSize);
    rawCount = std::clamp<int32_t>(rawCount, 0, static_cast<int32_t>(kChunkSize));
    int32_t out = 0;
    bool inFrame = false;
    bool started = false;
    bool endSeen = false;
    bool escape = false;
    int32_t lastEscaped = 0;
    // The loop stops four bytes before the end so raw[i + 1] stays in range; bytes before the
    // first DLE STX are not copied, and a later DLE STX also counts as a start.
    for (int32_t i = 0; i <= rawCount - 4; ++i) {
        if (raw[i] == kDle && raw[i + 1] == kStx) {
            inFrame = true;
            started = true;
        } else if (raw[i] == kEtx && lastEscaped + 1 < i && raw[i - 1] == kDle && !escape) {
            endSeen = true;
        }
        if (inFrame) {
            if (raw[i] == kDle && raw[i + 1] == kDle && !escape) {
                escape = true;  // the first DLE of a doubled pair is dropped
            } else {
                if (escape) {
                    lastEscaped = i;
                    escape = false;
                }
                reply[out++] = raw[i];
            }
        }
    }
    // Example: raw 10 02 13 00 10 03 copies 10 02 13 in the loop and 00 10 03 below, giving the
    // same six bytes and true; with fewer than four raw bytes the loop never runs and the result
    // is false.
    if (rawCount >= 2 && raw[rawCount - 2] == kDle && raw[rawCount - 1] == kEtx) endSeen = true;
    // The last three raw bytes are appended unchanged.
    for (int32_t i = std::max<int32_t>(0, rawCount - 3); i < rawCount; ++i) reply[out++] = raw[i];
    replyLen = out;
    return started && endSeen;
}

namespace {

void ClearForRequest(TCQelMsgRecord& r) {
    r.SendBuf.fill(0);
    r.ReplyBuf.fill(0);
    r.DataBuf.fill(0);
    r.WriteOk = false;
    r.FrameOk = false;
    r.Valid = false;
}

void SetData(TCQelMsgRecord& r, int32_t from, int32_t count) {
    // The count is cut so from + count stays within kBufferSize; a negative count becomes 0.
    count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(kBufferSize) - from);
    if (count > 0) {
        std::memcpy(r.DataBuf.data(), r.ReplyBuf.data() + from, static_cast<size_t>(count));
    }
    r.DataLen = count;
}

std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string ThreeDigits(int v) {
    std::string s = std::to_string(v);
    while (s.size() < 3) s = "0" + s;
    return s;
}

}  // namespace

void RunInstrumentRequest(BoxLink& link, TCQelMsgRecord& r) {
    // Input left from earlier exchanges is read and discarded for at least 500 ms before the
    // request is sent.
    link.DrainInput(500);
    std::vector<uint8_t> raw(kBufferSize, 0);
    ClearForRequest(r);

    BuildInstrumentRequest(r.Address, r.Command, r.Arg1, r.Arg2, r.Arg3, r.SendBuf.data());
    r.SendHex = BytesToHex(r.SendBuf.data(), 14);
    r.WriteOk = link.Write(r.SendBuf.data(), 14) == 14;

    const int32_t rawCount = static_cast<int32_t>(link.ReadReply(raw.data()));
    r.FrameOk = UnstuffReply(raw.data(), rawCount, r.ReplyBuf.data(), r.ReplyLen);
    const int32_t n = r.ReplyLen;
    const uint8_t* reply = r.ReplyBuf.data();

    // An error reply never carries the data asked for. For codes 1 and 15 nothing else would
    // catch it (their data are simply the bytes that came), so it fails the request outright.
    const bool errorReply = reply[2] == 0x1F;
    if (errorReply) {
        // Byte 4 of an error reply names the fault; other codes are not logged.
        switch (reply[4]) {
            case 0xF0:
                link.Log("ERROR : Invalid message length");
                break;
            case 0xF1:
                link.Log("ERROR : CRC mismatch on request");
                break;
            case 0xF2:
                link.Log("ERROR : Invalid address byte");
                break;
            default:
                break;
        }
    }
    r.ReplyHex = BytesToHex(reply, static_cast<size_t>(n));
    r.Valid = r.WriteOk && r.FrameOk && !errorReply;

    // This exact six-byte reply means the instrument had nothing to send; the run returns here,
    // before the data fields are set.
    if (r.ReplyHex == "$10$02$13$00$10$03") {
        r.Valid = false;
        const LocalDateTime t = link.clock().LocalNow();
        link.Log("NO DATA End Process Msg: " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute) +
                 ":" + TwoDigits(t.second) + ":" + ThreeDigits(t.millisecond));
        return;
    }

    // Reply data by command code; other codes extract nothing (and keep the old DataLen).
    const uint8_t code = r.Command;
    if (code >= 3 && code <= 14) {
        // The byte at offset 6 must be ACK; it is also the last of the three data bytes copied
        // from offset 4.
        r.Valid = r.Valid && reply[6] == kAck;
        SetData(r, 4, 3);
    } else if (code == 1 || code == 15) {
        // Four leading and four trailing bytes are left out: a 20-byte reply yields 12 data bytes
        // from offset 4; below 9 bytes nothing is copied.
        SetData(r, 4, n < 9 ? 0 : n - 8);
    } else if (code == 2) {
        // A reply shorter than six bytes has no CRC and fails the check.
        bool crcOk = false;
        if (n >= 6) {
            const uint16_t crc = CalcCrc16(reply, 4, n - 7);
            // The stored CRC is high byte first, at n - 6 and n - 5.
            crcOk = crc == static_cast<uint16_t>(reply[n - 6] * 256 + reply[n - 5]);
        }
        if (!crcOk) r.Valid = false;
        // A 20-byte reply yields 8 data bytes from offset 6.
        SetData(r, 6, n < 13 ? 0 : n - 12);
    }
    r.DataHex = BytesToHex(r.DataBuf.data(),
                           static_cast<size_t>(std::clamp<int32_t>(r.DataLen, 0, kBufferSize)));
}

bool RunBoxRequest(BoxLink& link, TCQelMsgRecord& r) {
    // Unlike an instrument request, no input is drained before sending.
    std::vector<uint8_t> raw(kBufferSize, 0);
    ClearForRequest(r);

    const int length = BuildBoxRequest(r.Command, r.Payload.data(), r.PayloadCount, r.SendBuf.data());
    r.SendHex = BytesToHex(r.SendBuf.data(), static_cast<size_t>(length));
    r.WriteOk = link.Write(r.SendBuf.data(), static_cast<uint32_t>(length)) ==
                static_cast<uint32_t>(length);

    const int32_t rawCount = static_cast<int32_t>(link.ReadReply(raw.data()));
    r.FrameOk = UnstuffReply(raw.data(), rawCount, r.ReplyBuf.data(), r.ReplyLen);
    r.ReplyHex = BytesToHex(r.ReplyBuf.data(), static_cast<size_t>(r.ReplyLen));
    // Offset 5 is the status byte of a box reply; only 0x00 is accepted.
    r.Valid = r.WriteOk && r.FrameOk && r.ReplyBuf[5] == 0x00;
    const int32_t n = r.ReplyLen;
    // A 15-byte reply yields 4 data bytes, offsets 7 to 10.
    SetData(r, 7, n < 12 ? 0 : n - 11);
    r.DataHex = BytesToHex(r.DataBuf.data(), static_cast<size_t>(r.DataLen));
    return r.Valid;
}

}  // namespace tw
