// The simulated box as a box driver: finding and opening it, the recorded calls, and what goes
// over the wire.
#include <gtest/gtest.h>

#include "SimFixture.h"

namespace tw::sim::test {
namespace {

// Only index 0 lists a description. CreateByDescription matches it exactly, case included, so the
// lowercase copy leaves the box closed.
TEST(SimBoxDriver, IsFoundOnlyByItsDescriptionAtIndexZero) {
    FakeClock clock;
    SimBox box(clock);
    EXPECT_EQ(box.Name(), "Sim");
    EXPECT_TRUE(box.Load());
    std::string text;
    EXPECT_TRUE(box.ListDescription(0, text));
    EXPECT_EQ(text, "QEL(R) Tx Reader / ID Tag Writer");
    EXPECT_FALSE(box.ListDescription(1, text));
    EXPECT_FALSE(box.CreateByDescription("qel(r) tx reader / id tag writer"));
    EXPECT_FALSE(box.IsOpen());
    EXPECT_TRUE(box.CreateByDescription("QEL(R) Tx Reader / ID Tag Writer"));
    EXPECT_TRUE(box.IsOpen());
}

// Before CreateByDescription, every setup call returns false, Write and Read move no bytes, and no
// request is recorded.
TEST(SimBoxDriver, CallsFailWithoutAnOpenBox) {
    FakeClock clock;
    SimBox box(clock);
    Ftdcb dcb;
    uint8_t buffer[16] = {};
    EXPECT_FALSE(box.SetCommTimeouts(BoxTimeouts()));
    EXPECT_FALSE(box.SetupComm(2048, 2048));
    EXPECT_FALSE(box.GetCommState(dcb));
    EXPECT_FALSE(box.SetCommState(dcb));
    EXPECT_EQ(box.Write(buffer, 14), 0u);
    EXPECT_EQ(box.Read(buffer, 16), 0u);
    EXPECT_TRUE(box.Requests().empty());
}

// These are the values the link passed while opening: a 200 ms read constant, a write multiplier
// of 1, two 2048-byte queues and 9600 baud with one stop bit.
TEST(SimBoxDriver, RecordsWhatTheLinkSetsUp) {
    SimLink s;
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.link->ActiveDriver(), s.sim);
    EXPECT_EQ(s.sim->Timeouts().ReadTotalTimeoutConstant, 200u);
    EXPECT_EQ(s.sim->Timeouts().WriteTotalTimeoutMultiplier, 1u);
    EXPECT_EQ(s.sim->InQueueSize(), 2048u);
    EXPECT_EQ(s.sim->OutQueueSize(), 2048u);
    EXPECT_EQ(s.sim->CommState().Flags, 0x3011u);
    EXPECT_EQ(s.sim->CommState().BaudRate, 9600u);
    EXPECT_EQ(s.sim->CommState().StopBits, 1);
}

// Requests holds each frame as written. The 'W' request with payload N:AB is 13 bytes, the payload
// plus 9, as in BoxRequest of the framing tests.
TEST(SimBoxDriver, RecordsRequestsExactlyAsWritten) {
    SimLink s;
    s.Instrument(1, 0, 0, 0, 0x00);
    s.Box('W', "N:AB");
    ASSERT_EQ(s.sim->Requests().size(), 2u);
    EXPECT_EQ(s.sim->Requests()[0], (Bytes{0x10, 0x02, 0x03, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00,
                                           0x04, 0x00, 0x00, 0x10, 0x03}));
    EXPECT_EQ(s.sim->Requests()[1], (Bytes{0x10, 0x02, 0x01, 0x05, 0x57, 0x4E, 0x3A, 0x41, 0x42,
                                           0x00, 0x00, 0x10, 0x03}));
}

// With the instrument at 0x10, the ack's address byte goes out doubled, so the wire form is 12
// bytes rather than 11. ReplyHex still shows it single, and DataBuf starts with 0x10.
TEST(SimBoxWire, DoublesDleInsideTheReply) {
    SimConfig config;
    config.instrument.address = 0x10;
    SimLink s(config);
    const TCQelMsgRecord& r = s.Instrument(7, 0, 0, 0, 0x10);
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(s.sim->BytesSent(),
              (Bytes{0x10, 0x02, 0x03, 0x03, 0x10, 0x10, 0x07, 0x06, 0x00, 0x00, 0x10, 0x03}));
    EXPECT_EQ(r.ReplyHex, "$10$02$03$03$10$07$06$00$00$10$03");
    EXPECT_EQ(r.DataBuf[0], 0x10);
}

// The serial number puts 00 10 03 into the identity data, which go out as 00 10 10 03. The reply
// decodes completely, but the link stops reading only after ReadTimeoutMs of silence past
// LineFreeMs.
TEST(SimBoxWire, ReplyWithDleBeforeEtxIsCompleteButEndsOnlyByTheTimeOut) {
    SimConfig config;
    config.instrument.serialNumber = 0x001003;  // identity data ... 00 10 03 ...
    SimLink s(config);
    const TCQelMsgRecord& r = s.Instrument(1, 0, 0, 0, 0x00);
    const Bytes& wire = s.sim->BytesSent();
    const Bytes escaped = {0x00, 0x10, 0x10, 0x03};
    EXPECT_NE(std::search(wire.begin(), wire.end(), escaped.begin(), escaped.end()), wire.end());
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(Slice(s.Data(), 7, 3), (Bytes{0x00, 0x10, 0x03}));
    EXPECT_GE(s.clock.NowMs(), s.sim->LineFreeMs() + s.link->ReadTimeoutMs);
}

// A 255-page request queues more than 8000 reply bytes. CloseHandle discards them and leaves the
// box closed.
TEST(SimBoxWire, ClosingDropsWhatIsStillOnItsWay) {
    FakeClock clock;
    SimBox box(clock);
    ASSERT_TRUE(box.CreateByDescription(kBoxDescription));
    Bytes request(14);
    BuildInstrumentRequest(1, 2, 0, 255, 0, request.data());
    ASSERT_EQ(box.Write(request.data(), 14), 14u);
    EXPECT_GT(box.PendingBytes(), 8000u);
    box.CloseHandle();
    EXPECT_EQ(box.PendingBytes(), 0u);
    EXPECT_FALSE(box.IsOpen());
}

// The self test written while the page reply is still on the line is answered after it: LineFreeMs
// moves on by the 11-byte ack. After 1000 ms one Read returns both replies, exactly the bytes
// BytesSent holds.
TEST(SimBoxWire, RequestWrittenDuringAReplyIsAnsweredAfterIt) {
    FakeClock clock;
    SimBox box(clock);
    ASSERT_TRUE(box.CreateByDescription(kBoxDescription));
    Bytes pages(14);
    Bytes selfTest(14);
    BuildInstrumentRequest(1, 2, 0, 0, 0, pages.data());
    BuildInstrumentRequest(1, 7, 0, 0, 0, selfTest.data());
    box.Write(pages.data(), 14);
    const int64_t firstEnd = box.LineFreeMs();
    box.Write(selfTest.data(), 14);
    // 11 more bytes behind the first reply.
    EXPECT_NEAR(static_cast<double>(box.LineFreeMs() - firstEnd), 11 * 10 * 1000.0 / 9600, 1.0);
    Bytes buffer(10000);
    clock.Advance(1000);
    const uint32_t n = box.Read(buffer.data(), 10000);
    const Bytes got(buffer.begin(), buffer.begin() + n);
    EXPECT_EQ(got, box.BytesSent());
}

}  // namespace
}  // namespace tw::sim::test
