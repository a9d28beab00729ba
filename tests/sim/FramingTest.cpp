// The frame layer and the protocol engine driven directly with bytes.
#include <gtest/gtest.h>

#include "link/Crc.h"
#include "link/MsgRecord.h"
#include "sim/SimFraming.h"
#include "sim/SimProtocol.h"

namespace tw::sim {
namespace {

Bytes Request(uint8_t address, uint8_t code, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0) {
    Bytes f(14);
    BuildInstrumentRequest(address, code, a1, a2, a3, f.data());
    return f;
}

Bytes BoxRequest(uint8_t letter, const Bytes& payload = {}) {
    Bytes f(payload.size() + 9);
    f.resize(static_cast<size_t>(
        BuildBoxRequest(letter, payload.data(), static_cast<int>(payload.size()), f.data())));
    return f;
}

// Each case pairs a frame with its expected wire form: the opening 10 02 and the closing 10 03
// stay single, and every 0x10 between them is doubled. In the third case the inner 10 10 becomes
// 10 10 10 10, and the 03 after it is left alone. The last case has no inner 0x10, so the wire
// form equals the frame.
TEST(SimFraming, StuffingDoublesOnlyDleBetweenStartAndEnd) {
    struct Case {
        Bytes frame;
        Bytes wire;
    };
    const Case cases[] = {
        {{0x10, 0x02, 0x03, 0x03, 0x01, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03},
         {0x10, 0x02, 0x03, 0x03, 0x01, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03}},
        {{0x10, 0x02, 0x03, 0x03, 0x10, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03},
         {0x10, 0x02, 0x03, 0x03, 0x10, 0x10, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03}},
        {{0x10, 0x02, 0x10, 0x10, 0x03, 0x10, 0x03},
         {0x10, 0x02, 0x10, 0x10, 0x10, 0x10, 0x03, 0x10, 0x03}},
        {{0x10, 0x02, 0x13, 0x00, 0x10, 0x03}, {0x10, 0x02, 0x13, 0x00, 0x10, 0x03}},
    };
    for (const Case& c : cases) EXPECT_EQ(StuffFrame(c.frame), c.wire);
}

TEST(SimFraming, StuffedReplyUnstuffsToTheFrame) {
    // The content mixes 0x10 with 0x02 and 0x03, so a round trip only succeeds if UnstuffReply
    // tells a doubled 0x10 apart from the frame's start and end pairs.
    const Bytes frame = MakeFrame(kKindInstrumentReply, {0x10, 0x10, 0x02, 0x10, 0x03, 0x00});
    const Bytes wire = StuffFrame(frame);
    // The buffer is much larger than any frame here; UnstuffReply reports the real length through
    // len, and only that prefix is compared.
    std::vector<uint8_t> reply(10001);
    int32_t len = 0;
    EXPECT_TRUE(UnstuffReply(wire.data(), static_cast<int32_t>(wire.size()), reply.data(), len));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + len), frame);
}

TEST(SimFraming, ReplyLayouts) {
    EXPECT_EQ(MakeNoDataReply(), (Bytes{0x10, 0x02, 0x13, 0x00, 0x10, 0x03}));
    EXPECT_EQ(MakeErrorReply(0xF1), (Bytes{0x10, 0x02, 0x1F, 0x01, 0xF1, 0x00, 0x00, 0x10, 0x03}));
    EXPECT_EQ(MakeAckReply(0x01, 7),
              (Bytes{0x10, 0x02, 0x03, 0x03, 0x01, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03}));
    // The box reply echoes the letter 'V', then the two given bytes, then the payload, before the
    // trailing 00 00 10 03.
    const Bytes version = MakeBoxReply('V', 0, 1, {0, 5});
    EXPECT_EQ(version,
              (Bytes{0x10, 0x02, 0x01, 0x05, 'V', 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x10, 0x03}));

    const Bytes pages = {0xAB, 0xCD, 0xEF};
    // With three data bytes the page reply is 15 bytes: six header bytes, data at offsets 6 to 8,
    // the CRC big-endian at n-6 and n-5, then four trailing bytes.
    const Bytes r = MakePageReply(0x01, 2, pages.data(), pages.size());
    const int32_t n = static_cast<int32_t>(r.size());
    ASSERT_EQ(n, 15);
    EXPECT_EQ(Bytes(r.begin() + 6, r.begin() + 9), pages);
    // CalcCrc16 takes a first and a last index, both inclusive, so this covers bytes 4 to 8: the
    // two bytes before the data plus the data.
    EXPECT_EQ(CalcCrc16(r.data(), 4, n - 7), r[n - 6] * 256 + r[n - 5]);
    EXPECT_EQ(Bytes(r.end() - 4, r.end()), (Bytes{0x00, 0x00, 0x10, 0x03}));
}

// A content byte 0x10 followed by 0x03 makes the result false. So does the raw frame in the last
// case, whose content byte 0x10 sits directly before the closing 10 03. A content of 10 02 10 is
// still accepted.
TEST(SimFraming, EndsPromptlyOnlyWithoutDleEtxInTheContent) {
    EXPECT_TRUE(EndsPromptly(MakeFrame(0x03, {0x10, 0x02, 0x10})));
    EXPECT_FALSE(EndsPromptly(MakeFrame(0x03, {0x01, 0x10, 0x03})));
    EXPECT_TRUE(EndsPromptly(MakeNoDataReply()));
    EXPECT_FALSE(EndsPromptly({0x10, 0x02, 0x05, 0x10, 0x10, 0x03}));  // content ends with DLE
}

TEST(SimFraming, ParsesRequests) {
    const Bytes good = Request(0x01, 5, 0xAA);
    ParsedRequest p = ParseRequest(good.data(), good.size());
    EXPECT_EQ(p.kind, RequestKind::Instrument);
    EXPECT_EQ(p.problem, RequestProblem::None);
    EXPECT_EQ(p.command, 5);
    EXPECT_EQ(p.arg1, 0xAA);

    // Two junk bytes before the frame do not stop the parser from finding the request and
    // reporting no problem.
    Bytes noisy = {0xFF, 0x00};
    noisy.insert(noisy.end(), good.begin(), good.end());
    EXPECT_EQ(ParseRequest(noisy.data(), noisy.size()).problem, RequestProblem::None);

    // The payload ends in 0x10, and it must come back byte for byte in p.payload.
    const Bytes box = BoxRequest('W', {'N', ':', 'A', 0x10});
    p = ParseRequest(box.data(), box.size());
    EXPECT_EQ(p.kind, RequestKind::Box);
    EXPECT_EQ(p.command, 'W');
    EXPECT_EQ(p.payload, (Bytes{'N', ':', 'A', 0x10}));

    // Bytes with no frame start give kind None, not a problem code.
    const Bytes nothing = {0x00, 0x01, 0x02};
    EXPECT_EQ(ParseRequest(nothing.data(), nothing.size()).kind, RequestKind::None);
}

// A request whose frame is broken in one way, and the error reply it gets.
struct BadRequestCase {
    // Printed with a failed expectation, so it shows which broken frame failed.
    const char* name;
    Bytes frame;
    uint8_t errorCode;
};

// Runs AnswersWithTheErrorReply once for each BadRequestCase in the instantiation below.
class SimProtocolErrors : public ::testing::TestWithParam<BadRequestCase> {};

// Each case gets a fresh protocol with the default SimConfig, whose own address is 0x01 according
// to the tests below.
TEST_P(SimProtocolErrors, AnswersWithTheErrorReply) {
    FakeClock clock;
    SimProtocol protocol(clock, SimConfig{});
    const BadRequestCase& c = GetParam();
    const WireReply reply = protocol.Respond(c.frame.data(), c.frame.size());
    EXPECT_EQ(reply.bytes, MakeErrorReply(c.errorCode)) << c.name;
}

// Overwrites byte 9 of a 14-byte request; the "checksum" case sets it to 0x00 and expects
// kErrorChecksum.
Bytes WithChecksum(Bytes f, uint8_t checksum) {
    f[9] = checksum;
    return f;
}

// Overwrites byte 3 with a value that no longer matches the frame. Setting it to 5 on a 14-byte
// request gives kErrorLength.
Bytes WithLengthByte(Bytes f, uint8_t length) {
    f[3] = length;
    return f;
}

// Removes byte 10, so the frame is 13 bytes while its length byte still describes 14.
Bytes Truncated(Bytes f) {
    f.erase(f.begin() + 10);
    return f;
}

// Inserts a 0x00 at offset 10, making a 15-byte frame with an unchanged length byte.
Bytes Longer(Bytes f) {
    f.insert(f.begin() + 10, 0x00);
    return f;
}

// Only 0x00 and the default 0x01 are answered, so both address cases get kErrorAddress. One of
// them uses 0x10, the same value as the frame's DLE byte.
INSTANTIATE_TEST_SUITE_P(
    Requests, SimProtocolErrors,
    ::testing::Values(
        BadRequestCase{"checksum", WithChecksum(Request(0x01, 1), 0x00), kErrorChecksum},
        BadRequestCase{"length byte", WithLengthByte(Request(0x01, 1), 0x05), kErrorLength},
        BadRequestCase{"short frame", Truncated(Request(0x01, 1)), kErrorLength},
        BadRequestCase{"long frame", Longer(Request(0x01, 1)), kErrorLength},
        BadRequestCase{"other address", Request(0x02, 1), kErrorAddress},
        BadRequestCase{"address 0x10", Request(0x10, 7), kErrorAddress}));

// Address 0x00 and the own address 0x01 both get the ack built with 0x01 and command 7. Each
// request counts as one self test, hence the count of 2.
TEST(SimProtocol, AnswersAddressZeroAndItsOwnAddress) {
    FakeClock clock;
    SimProtocol protocol(clock, SimConfig{});
    for (uint8_t address : {0x00, 0x01}) {
        const Bytes req = Request(address, 7);
        EXPECT_EQ(protocol.Respond(req.data(), req.size()).bytes, MakeAckReply(0x01, 7));
    }
    EXPECT_EQ(protocol.Instrument().SelfTests(), 2);
}

// A wrong length byte on a box frame still gets a box reply rather than an error reply. The reply
// echoes 'V' at byte 4 and carries kBoxBadFrame at byte 5.
TEST(SimProtocol, BoxFrameWithWrongLengthGetsBadStatus) {
    FakeClock clock;
    SimProtocol protocol(clock, SimConfig{});
    Bytes req = BoxRequest('V');
    req[3] = 0x04;
    const WireReply reply = protocol.Respond(req.data(), req.size());
    ASSERT_GE(reply.bytes.size(), 6u);
    EXPECT_EQ(reply.bytes[4], 'V');
    EXPECT_EQ(reply.bytes[5], kBoxBadFrame);
}

// The noise holds a closing 10 03 but no opening 10 02, so no frame is found and the reply is
// empty, unlike the broken frames above, which get error replies.
TEST(SimProtocol, LineNoiseWithoutFrameGetsNoReply) {
    FakeClock clock;
    SimProtocol protocol(clock, SimConfig{});
    const Bytes noise = {0x55, 0xAA, 0x10, 0x03};
    EXPECT_TRUE(protocol.Respond(noise.data(), noise.size()).bytes.empty());
}

}  // namespace
}  // namespace tw::sim
