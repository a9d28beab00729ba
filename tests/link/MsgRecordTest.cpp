/*
 * Checks how instrument and box request frames are built and checksummed, how bytes become hex
 * text, and how raw replies are unstuffed, then runs whole requests through RunInstrumentRequest
 * and RunBoxRequest against scripted reply chunks. The Exchange fixture fills the scripted
 * driver's queue; for instrument requests it first queues three silent chunks that the input drain
 * consumes, while box requests get the chunks as given. Each check builds a fresh Exchange, so the
 * chunk queue, the write record and the link log start from the fixture's state. The results
 * checked are the record's WriteOk, FrameOk, Valid, DataLen, DataBuf and DataHex fields and the
 * log lines.
 */
#include "link/MsgRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LinkFixture.h"
#include "link/Crc.h"

namespace tw {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the first n bytes into a vector, so gtest can compare a frame prefix with an expected
// byte list and print both when they differ.
Bytes Prefix(const uint8_t* data, size_t n) { return Bytes(data, data + n); }

// Address 0 and command 1 give a fixed 14-byte frame: the start pair 0x10 0x02, then 0x03 and
// 0x06, the five arguments in bytes 4 to 8, a checksum in byte 9, two zero bytes and the end pair
// 0x10 0x03. BytesToHex writes three characters per byte, so 14 bytes give 42.
TEST(RequestFrames, InstrumentRequestAndChecksum) {
    uint8_t frame[14];
    BuildInstrumentRequest(0, 1, 0, 0, 0, frame);
    EXPECT_EQ(Prefix(frame, 14), (Bytes{0x10, 0x02, 0x03, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04,
                                        0x00, 0x00, 0x10, 0x03}));
    EXPECT_EQ(BytesToHex(frame, 14), "$10$02$03$06$00$01$00$00$00$04$00$00$10$03");
    EXPECT_EQ(BytesToHex(frame, 14).size(), 42u);

    struct Case {
        uint8_t bytes[5];
        uint8_t checksum;
    };
    const Case cases[] = {{{0x7F, 0x02, 0x00, 0xFF, 0x00}, 0x7D},
                          {{0x12, 0x10, 0x00, 0x00, 0x00}, 0x07}};
    for (const auto& c : cases) {
        // Only bytes 4 to 8 are set and every other byte stays zero, so each expected checksum is
        // for those five bytes alone.
        uint8_t f[14] = {};
        for (int i = 0; i < 5; ++i) f[4 + i] = c.bytes[i];
        SetRequestChecksum(f);
        EXPECT_EQ(f[9], c.checksum);
    }
}

// Arguments equal to the start or end bytes are written once, not doubled. The end pair therefore
// still sits at bytes 12 and 13, and the frame stays 14 bytes long.
TEST(RequestFrames, RequestBytesAreNeverDoubled) {
    uint8_t frame[14];
    BuildInstrumentRequest(0x10, 0x02, 0x10, 0x10, 0x10, frame);
    EXPECT_EQ(frame[4], 0x10);
    EXPECT_EQ(frame[5], 0x02);
    EXPECT_EQ(frame[12], 0x10);
    EXPECT_EQ(frame[13], 0x03);
}

// Box frames carry 0x01 in byte 2, the letter plus payload length in byte 3, then the letter, the
// payload, two zero bytes and the end pair. 'V' alone gives length 1 and 9 bytes; 'W' with 4
// payload bytes gives length 5 and 13 bytes. The returned count is the frame length.
TEST(RequestFrames, BoxRequests) {
    uint8_t frame[kBufferSize];
    int n = BuildBoxRequest('V', nullptr, 0, frame);
    EXPECT_EQ(Prefix(frame, static_cast<size_t>(n)),
              (Bytes{0x10, 0x02, 0x01, 0x01, 0x56, 0x00, 0x00, 0x10, 0x03}));
    const uint8_t payload[] = {0x4E, 0x3A, 0x41, 0x42};
    n = BuildBoxRequest('W', payload, 4, frame);
    EXPECT_EQ(Prefix(frame, static_cast<size_t>(n)),
              (Bytes{0x10, 0x02, 0x01, 0x05, 0x57, 0x4E, 0x3A, 0x41, 0x42, 0x00, 0x00, 0x10, 0x03}));
}

// Each byte becomes a dollar sign and two uppercase hex digits; a count of zero gives an empty
// string.
TEST(BytesToHex, Texts) {
    const uint8_t b[] = {0x00, 0xFF, 0x10, 0x02, 0xAB};
    EXPECT_EQ(BytesToHex(b, 2), "$00$FF");
    EXPECT_EQ(BytesToHex(b + 2, 3), "$10$02$AB");
    EXPECT_EQ(BytesToHex(b, 0), "");
}

struct UnstuffCase {
    const char* name;
    Bytes raw;
    Bytes reply;
    // Whether UnstuffReply should report a complete frame, from start pair to end pair.
    bool frameOk;
};

TEST(UnstuffReply, Table) {
    // Bytes before the start pair are dropped. A doubled 0x10 in the body becomes one byte, even
    // when 0x03 follows it, so it is not taken for the end. The last three bytes are copied as
    // read. Without a start or an end the result is false, and with no start only the last three
    // bytes come out.
    const UnstuffCase cases[] = {
        {"garbage before the frame is dropped",
         {0xAA, 0x55, 0x10, 0x02, 0x1F, 0x04, 0xF1, 0x00, 0x00, 0x10, 0x03},
         {0x10, 0x02, 0x1F, 0x04, 0xF1, 0x00, 0x00, 0x10, 0x03},
         true},
        {"doubled DLE becomes one data byte",
         {0x10, 0x02, 0x03, 0x06, 0x00, 0x10, 0x10, 0x02, 0xA5, 0xC3, 0x00, 0x00, 0x10, 0x03},
         {0x10, 0x02, 0x03, 0x06, 0x00, 0x10, 0x02, 0xA5, 0xC3, 0x00, 0x00, 0x10, 0x03},
         true},
        {"a start without an end", {0x10, 0x02}, {0x10, 0x02}, false},
        {"nothing read", {}, {}, false},
        {"doubled DLE before an ETX data byte is no end",
         {0x10, 0x02, 0x03, 0x05, 0x10, 0x10, 0x03, 0x00, 0x00, 0x10, 0x03},
         {0x10, 0x02, 0x03, 0x05, 0x10, 0x03, 0x00, 0x00, 0x10, 0x03},
         true},
        {"the last three bytes are kept as they came",
         {0x10, 0x02, 0xAA, 0x10, 0x10, 0x03},
         {0x10, 0x02, 0xAA, 0x10, 0x10, 0x03},
         true},
        {"a doubled DLE just before the end",
         {0x10, 0x02, 0x03, 0x05, 0x10, 0x10, 0x10, 0x03},
         {0x10, 0x02, 0x03, 0x05, 0x10, 0x10, 0x03},
         true},
        {"no start", {0x01, 0x02, 0x03, 0x00, 0x10, 0x03}, {0x00, 0x10, 0x03}, false},
    };
    // The output is prefilled with 0xEE and len with -1. The last check therefore proves that
    // UnstuffReply set len and zeroed the byte just past the reply.
    for (const auto& c : cases) {
        std::vector<uint8_t> reply(kBufferSize, 0xEE);
        int32_t len = -1;
        const bool ok =
            UnstuffReply(c.raw.data(), static_cast<int32_t>(c.raw.size()), reply.data(), len);
        EXPECT_EQ(ok, c.frameOk) << c.name;
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + len), c.reply) << c.name;
        EXPECT_EQ(reply[static_cast<size_t>(len)], 0) << c.name << ": buffer cleared";
    }
}

// Runs one instrument request against scripted reply chunks.
struct Exchange : test::LinkFixture {
    // A fresh record per exchange. Instrument sets only Address and Command, and Box sets only
    // Command, so fields a test sets beforehand keep their values unless the request changes them.
    std::unique_ptr<TCQelMsgRecord> rec = std::make_unique<TCQelMsgRecord>();
    void Instrument(uint8_t command, std::vector<Bytes> replyChunks) {
        // Drops any leftover script, so this call replays exactly the drain's silent windows
        // followed by these chunks.
        driver->chunks.clear();
        // DrainInput(500) reads three quiet windows first.
        for (int i = 0; i < 3; ++i) driver->chunks.push_back({});
        for (auto& c : replyChunks) driver->chunks.push_back(c);
        rec->Address = 0;
        rec->Command = command;
        RunInstrumentRequest(*link, *rec);
    }
    void Box(uint8_t letter, std::vector<Bytes> replyChunks) {
        // Box requests do not drain, so the chunks go in unchanged and the first read already gets
        // the reply.
        driver->chunks.assign(replyChunks.begin(), replyChunks.end());
        rec->Command = letter;
        RunBoxRequest(*link, *rec);
    }
};

// The reply holds a doubled 0x10 in its data. After unstuffing, 13 data bytes remain, and
// DataBuf[11] and DataBuf[12] hold 0x10 and 0x07. The log line shows the reply as read, still
// stuffed. The single write is the 14-byte request for address 0 and command 1.
TEST(RunInstrumentRequest, IdentityReply) {
    Exchange x;
    Bytes reply = {0x10, 0x02, 0x03, 0x0F, 0x01, 0x00, 0x14, 0x07, 0x05, 0x03, 0x24,
                   0x01, 0x86, 0xA0, 0x03, 0x10, 0x10, 0x07, 0x00, 0x00, 0x10, 0x03};
    x.Instrument(1, {reply});
    EXPECT_TRUE(x.rec->WriteOk);
    EXPECT_TRUE(x.rec->FrameOk);
    EXPECT_TRUE(x.rec->Valid);
    ASSERT_EQ(x.rec->DataLen, 13);
    EXPECT_EQ(x.rec->DataBuf[0], 0x01);
    EXPECT_EQ(x.rec->DataBuf[11], 0x10);
    EXPECT_EQ(x.rec->DataBuf[12], 0x07);
    EXPECT_EQ(x.rec->SendHex, "$10$02$03$06$00$01$00$00$00$04$00$00$10$03");
    ASSERT_EQ(x.driver->written.size(), 1u);
    EXPECT_EQ(x.driver->written[0].size(), 14u);
    ASSERT_EQ(x.log.size(), 1u);
    EXPECT_EQ(x.log[0], "USB IN --> " + BytesToHex(reply.data(), reply.size()));
}

TEST(RunInstrumentRequest, ErrorRepliesAreLogged) {
    struct Case {
        uint8_t code;
        const char* line;
    };
    // Codes 0xF0 to 0xF2 add one text line after the reply's log line. 0xF3 adds none, though that
    // reply still fails.
    const Case cases[] = {{0xF0, "ERROR : Invalid message length"},
                          {0xF1, "ERROR : CRC mismatch on request"},
                          {0xF2, "ERROR : Invalid address byte"},
                          {0xF3, nullptr}};
    for (const auto& c : cases) {
        Exchange x;
        x.Instrument(7, {{0x10, 0x02, 0x1F, 0x04, c.code, 0x00, 0x00, 0x10, 0x03}});
        EXPECT_FALSE(x.rec->Valid) << "no ACK in reply[6]";
        EXPECT_TRUE(x.rec->FrameOk);
        ASSERT_EQ(x.log.size(), c.line ? 2u : 1u);
        if (c.line) {
            EXPECT_EQ(x.log[1], c.line);
        }
    }
}

// With commands 1 and 15, the error code in byte 4 alone fails a reply whose frame is intact.
TEST(RunInstrumentRequest, ErrorReplyFailsEvenWhereNoOtherCheckWould) {
    for (uint8_t code : {1, 15}) {
        Exchange x;
        x.Instrument(code, {{0x10, 0x02, 0x1F, 0x04, 0xF2, 0x00, 0x00, 0x10, 0x03}});
        EXPECT_TRUE(x.rec->FrameOk);
        EXPECT_FALSE(x.rec->Valid) << int(code);
    }
}

// A reply with 0x13 in byte 2 and no data fails every command from 1 to 15. It leaves DataLen and
// DataHex as they were and logs a line starting "NO DATA End Process Msg: " after the reply line.
TEST(RunInstrumentRequest, NoDataReplyFailsEveryCommandAndLogsTheTime) {
    for (uint8_t code = 1; code <= 15; ++code) {
        Exchange x;
        x.clock.SetWallStart({2024, 3, 5, 14, 3, 27, 45});
        x.rec->DataLen = 77;  // left as it was
        x.rec->DataHex = "old";
        x.clock.Advance(-1);
        x.Instrument(code, {{0x10, 0x02, 0x13, 0x00, 0x10, 0x03}});
        EXPECT_FALSE(x.rec->Valid);
        EXPECT_EQ(x.rec->DataLen, 77);
        EXPECT_EQ(x.rec->DataHex, "old");
        ASSERT_EQ(x.log.size(), 2u);
        EXPECT_EQ(x.log[1].rfind("NO DATA End Process Msg: ", 0), 0u);
    }
    // The time stamp: hours, minutes, seconds with two digits, milliseconds with three.
    Exchange x;
    x.Instrument(1, {{0x10, 0x02, 0x13, 0x00, 0x10, 0x03}});
    // Three drain windows and one read have passed: 800 ms after 14:03:27.000.
    EXPECT_EQ(x.log[1], "NO DATA End Process Msg: 14:03:27:800");
}

// For command 8 the third data byte decides: 0x06 makes the record valid, while 0x15 fails it
// although the frame was good. DataHex holds the three data bytes.
TEST(RunInstrumentRequest, AcknowledgedCommands) {
    Exchange x;
    x.Instrument(8, {{0x10, 0x02, 0x03, 0x05, 0x00, 0x08, 0x06, 0x00, 0x00, 0x10, 0x03}});
    EXPECT_TRUE(x.rec->Valid);
    EXPECT_EQ(x.rec->DataLen, 3);
    EXPECT_EQ(x.rec->DataHex, "$00$08$06");
    Exchange y;
    y.Instrument(8, {{0x10, 0x02, 0x03, 0x05, 0x00, 0x08, 0x15, 0x00, 0x00, 0x10, 0x03}});
    EXPECT_FALSE(y.rec->Valid);
    EXPECT_TRUE(y.rec->FrameOk);
}

// When nothing is read before the 1000 ms time-out, FrameOk and Valid are false and ReplyLen is 0.
// Command 9 still reports three zero data bytes; command 1 reports none.
TEST(RunInstrumentRequest, SilenceGivesThreeZeroBytesForAcknowledgedCodes) {
    Exchange x;
    x.link->ReadTimeoutMs = 1000;
    x.Instrument(9, {});
    EXPECT_FALSE(x.rec->FrameOk);
    EXPECT_FALSE(x.rec->Valid);
    EXPECT_EQ(x.rec->ReplyLen, 0);
    EXPECT_EQ(x.rec->DataLen, 3);
    EXPECT_EQ(x.rec->DataHex, "$00$00$00");
    Exchange y;
    y.link->ReadTimeoutMs = 1000;
    y.Instrument(1, {});
    EXPECT_EQ(y.rec->DataLen, 0);
}

// Builds a page reply: the six header bytes, then the pages, then a CRC that CalcCrc16 computes
// with bounds 4 and the last index, high byte first, then two zero bytes and the end pair. XOR
// with 1 makes the CRC wrong. Four page bytes give a 16-byte reply; no pages give 12.
Bytes PageReply(const Bytes& pages, bool goodCrc) {
    Bytes r = {0x10, 0x02, 0x03, 0x00, 0x01, 0x02};
    r.insert(r.end(), pages.begin(), pages.end());
    uint16_t crc = CalcCrc16(r.data(), 4, static_cast<int32_t>(r.size()) - 1);
    if (!goodCrc) crc ^= 1;
    r.push_back(static_cast<uint8_t>(crc >> 8));
    r.push_back(static_cast<uint8_t>(crc & 0xFF));
    r.insert(r.end(), {0x00, 0x00, 0x10, 0x03});
    return r;
}

// A bad CRC fails the record, but the four page bytes reach DataBuf either way.
TEST(RunInstrumentRequest, ReadPagesChecksTheCrcAndCopiesTheData) {
    const Bytes pages = {0x11, 0x22, 0x33, 0x44};
    for (bool good : {true, false}) {
        Exchange x;
        x.Instrument(2, {PageReply(pages, good)});
        EXPECT_EQ(x.rec->Valid, good);
        ASSERT_EQ(x.rec->DataLen, 4);
        EXPECT_EQ(Bytes(x.rec->DataBuf.begin(), x.rec->DataBuf.begin() + 4), pages);
    }
    // Twelve bytes: no data, but reply[4] and reply[5] are still checked.
    Exchange x;
    Bytes empty = PageReply({}, true);
    ASSERT_EQ(empty.size(), 12u);
    x.Instrument(2, {empty});
    EXPECT_TRUE(x.rec->Valid);
    EXPECT_EQ(x.rec->DataLen, 0);
    Exchange y;
    y.Instrument(2, {PageReply({}, false)});
    EXPECT_FALSE(y.rec->Valid);
    // Shorter than six bytes: the CRC check fails.
    Exchange z;
    z.Instrument(2, {{0x10, 0x02, 0x10, 0x03}});
    EXPECT_FALSE(z.rec->Valid);
}

// The first chunk is stale input. The drain takes it along with the quiet windows after it, so
// only the real reply is logged. The box request reads just once, the reply is there at once, and
// it yields two data bytes.
TEST(RunInstrumentRequest, DrainsStaleInputFirstButBoxRequestsDoNot) {
    Exchange x;
    x.driver->chunks = {{0x55, 0x55}, {}, {}, {},
                        {0x10, 0x02, 0x03, 0x05, 0x00, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03}};
    x.rec->Command = 7;
    RunInstrumentRequest(*x.link, *x.rec);
    EXPECT_TRUE(x.rec->Valid);
    EXPECT_EQ(x.log.size(), 1u) << "the drained bytes are not logged";

    Exchange y;
    y.Box('V', {{0x10, 0x02, 0x01, 0x06, 0x56, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x10, 0x03}});
    EXPECT_TRUE(y.rec->Valid);
    EXPECT_EQ(y.driver->reads, 1);
    EXPECT_EQ(y.rec->ReplyBuf[6], 1);
    EXPECT_EQ(y.rec->ReplyBuf[7], 0);
    EXPECT_EQ(y.rec->ReplyBuf[8], 5);
    EXPECT_EQ(y.rec->DataLen, 2);
}

// Byte 5 of a box reply is its status: 0x00 is valid and 0x01 is not. The 12-byte replies carry
// one data byte in byte 7; the 11-byte reply without that byte carries none.
TEST(RunBoxRequest, StatusAndDataLength) {
    struct Case {
        Bytes reply;
        bool valid;
        int32_t dataLen;
    };
    const Case cases[] = {
        {{0x10, 0x02, 0x01, 0x02, 0x52, 0x00, 0x00, 0x41, 0x00, 0x00, 0x10, 0x03}, true, 1},
        {{0x10, 0x02, 0x01, 0x02, 0x52, 0x01, 0x00, 0x41, 0x00, 0x00, 0x10, 0x03}, false, 1},
        {{0x10, 0x02, 0x01, 0x02, 0x52, 0x00, 0x00, 0x00, 0x00, 0x10, 0x03}, true, 0},
    };
    for (const auto& c : cases) {
        Exchange x;
        x.Box('R', {c.reply});
        EXPECT_EQ(x.rec->Valid, c.valid);
        EXPECT_EQ(x.rec->DataLen, c.dataLen);
    }
}

}  // namespace
}  // namespace tw
