// Every fault knob and what the link makes of it.
#include <gtest/gtest.h>

#include <functional>

#include "SimFixture.h"

namespace tw::sim::test {
namespace {

// One fault injected into an otherwise default simulation, with the frame and validity outcome the
// link must report.
struct FaultCase {
    const char* name;
    SimFault fault;
    int code;  // instrument code, or a box letter when above 15
    bool frameOk;
    bool valid;
    // The log line is matched as a prefix, so timestamps after it need not be known.
    const char* logLine;  // a log line that must appear (prefix), or null
    std::function<void(SimLink&)> check;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Box letters are all above 15, so the code alone picks the path. Read Identity goes to address
// 0x00 and other codes to 0x01, as in the command tests. Code 5 carries 0xBB, a real change from
// the default 0xAA, so a check can tell whether the request was executed.
TCQelMsgRecord& RunRequest(SimLink& s, int code) {
    if (code > 15) return s.Box(static_cast<uint8_t>(code));
    const uint8_t address = code == 1 ? 0x00 : 0x01;
    const uint8_t arg1 = code == 5 ? 0xBB : 0x00;
    return s.Instrument(static_cast<uint8_t>(code), arg1, 0, 0, address);
}

class FaultKnobs : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultKnobs, LinkSeesTheFault) {
    const FaultCase& c = GetParam();
    SimConfig config;
    config.faults.push_back(c.fault);
    SimLink s(config);
    const TCQelMsgRecord& r = RunRequest(s, c.code);
    // Every fault here acts on the reply side, so the request is always expected to have been
    // written.
    EXPECT_TRUE(r.WriteOk);
    EXPECT_EQ(r.FrameOk, c.frameOk);
    EXPECT_EQ(r.Valid, c.valid);
    if (c.logLine != nullptr) {
        EXPECT_TRUE(s.Logged(c.logLine)) << c.logLine;
    }
    if (c.check) c.check(s);
}

// The link's read time-out in milliseconds. Time-out cases wait at least the 600 ms input drain
// plus this.
const int64_t kTimeOut = 10000;

INSTANTIATE_TEST_SUITE_P(
    Knobs, FaultKnobs,
    ::testing::Values(
        FaultCase{"Silence", SimFault::Silence(), 1, false, false, "USB IN --> ",
                  [](SimLink& s) {
                      // A silent box leaves no reply bytes at all, and the request ends only by
                      // the time-out.
                      EXPECT_EQ(s.record->ReplyLen, 0);
                      EXPECT_GE(s.clock.NowMs(), 600 + kTimeOut);
                  }},
        FaultCase{"DropLastByte", SimFault::DropByte(-1), 1, false, false, nullptr,
                  [](SimLink& s) { EXPECT_GE(s.clock.NowMs(), 600 + kTimeOut); }},
        FaultCase{"DropDataByte", SimFault::DropByte(4), 1, true, true, nullptr,
                  [](SimLink& s) { EXPECT_EQ(s.record->DataLen, 12); }},
        FaultCase{"CorruptStart", SimFault::CorruptByte(0), 1, false, false, nullptr, {}},
        FaultCase{"CorruptAck", SimFault::CorruptByte(6), 7, true, false, nullptr,
                  [](SimLink& s) { EXPECT_EQ(s.record->DataBuf[2], 0x06 ^ 0xFF); }},
        FaultCase{"CorruptPageByte", SimFault::CorruptByte(20, 0x01), 2, true, false, nullptr, {}},
        FaultCase{"BadCrc", SimFault::BadCrc(), 2, true, false, nullptr,
                  [](SimLink& s) {
                      // The data are copied even though the check failed.
                      EXPECT_EQ(s.Data(), Slice(s.sim->Instrument().Memory(), 0, 32));
                  }},
        FaultCase{"MissingAck", SimFault::MissingAck(), 5, true, false, nullptr,
                  [](SimLink& s) {
                      // The box answers NAK in place of ACK, and the cylinder type keeps its
                      // default 0xAA.
                      EXPECT_EQ(s.record->DataBuf[2], 0x15);
                      EXPECT_EQ(s.sim->Instrument().SettingByte(5), 0xAA);  // not executed
                  }},
        FaultCase{"NoData", SimFault::NoData(), 1, true, false, "NO DATA End Process Msg: ",
                  [](SimLink& s) { EXPECT_EQ(s.record->ReplyHex, "$10$02$13$00$10$03"); }},
        FaultCase{"ErrorLength", SimFault::Error(0xF0), 5, true, false,
                  "ERROR : Invalid message length",
                  [](SimLink& s) { EXPECT_EQ(s.sim->Instrument().SettingByte(5), 0xAA); }},
        FaultCase{"ErrorChecksum",
                  SimFault::Error(0xF1),
                  2,
                  true,
                  false,
                  "ERROR : CRC mismatch on request",
                  {}},
        // An error reply fails even a Read Identity, whose data would be the error code.
        FaultCase{"ErrorAddress", SimFault::Error(0xF2), 1, true, false,
                  "ERROR : Invalid address byte",
                  [](SimLink& s) { EXPECT_EQ(s.Data(), Bytes{0xF2}); }},
        FaultCase{"BoxStatus", SimFault::BoxStatus(0x07), 'R', true, false, nullptr,
                  [](SimLink& s) { EXPECT_EQ(s.record->ReplyBuf[5], 0x07); }},
        FaultCase{"Unplug", SimFault::Unplug(5), 1, false, false, nullptr,
                  [](SimLink& s) {
                      // The reply is cut after 5 bytes and the box stays unplugged. The next
                      // request already fails at the write, the simulation still counts only the
                      // first request, and the device list no longer describes the box.
                      EXPECT_TRUE(s.sim->Unplugged());
                      EXPECT_EQ(s.record->ReplyLen, 5);
                      const TCQelMsgRecord& next = s.Instrument(7);
                      EXPECT_FALSE(next.WriteOk);
                      EXPECT_FALSE(next.FrameOk);
                      EXPECT_EQ(s.sim->Requests().size(), 1u);
                      std::string d;
                      EXPECT_FALSE(s.sim->ListDescription(0, d));
                  }},
        FaultCase{"SlowTrickle", SimFault::SlowTrickle(300), 1, true, true, nullptr,
                  [](SimLink& s) {
                      // 22 bytes with 21 gaps of 300 ms.
                      EXPECT_GE(s.clock.NowMs(), 600 + 21 * 300);
                      // A slow reply still succeeds when each gap stays under the time-out. The
                      // next case's gap of 10500 ms exceeds the 10000 ms time-out, so its frame
                      // never completes.
                      EXPECT_EQ(s.record->DataLen, 13);
                  }},
        FaultCase{"TrickleSlowerThanTheTimeOut",
                  SimFault::SlowTrickle(10500),
                  7,
                  false,
                  false,
                  nullptr,
                  {}},
        FaultCase{
            "GarbageBefore", SimFault::GarbageBefore({0xAA, 0x55, 0x10}), 1, true, true, nullptr,
            [](SimLink& s) {
                // The garbage bytes, including a stray 0x10, are not kept: the stored reply starts
                // at its own DLE STX.
                EXPECT_EQ(s.record->ReplyBuf[0], 0x10);
                EXPECT_EQ(s.record->ReplyBuf[1], 0x02);
                EXPECT_EQ(s.record->DataLen, 13);
            }},
        FaultCase{"GarbageBeforeBoxReply", SimFault::GarbageBefore(), 'V', true, true, nullptr, {}},
        FaultCase{"TrailingStaleDrained", SimFault::TrailingStale(), 1, true, true, nullptr,
                  [](SimLink& s) {
                      // Three stale bytes follow the reply and are still in transit when the
                      // request ends. The next instrument request drains them first, so its reply
                      // is clean.
                      EXPECT_EQ(s.sim->PendingBytes(), 3u);  // still on their way
                      const TCQelMsgRecord& next = s.Instrument(7);
                      EXPECT_TRUE(next.Valid);
                      EXPECT_EQ(next.ReplyHex, "$10$02$03$03$01$07$06$00$00$10$03");
                  }},
        FaultCase{
            "TrailingStaleBeforeBoxReply", SimFault::TrailingStale(), 'R', true, true, nullptr,
            [](SimLink& s) {
                // A box request does not drain: the stale bytes come before its reply's
                // DLE STX and are dropped by the unstuffing.
                s.clock.Advance(1000);
                // Waiting 1000 ms lets the stale bytes arrive before the box request, yet the V
                // reply is still valid, with its letter at byte 4.
                EXPECT_TRUE(s.Box('V').Valid);
                EXPECT_EQ(s.record->ReplyBuf[4], 'V');
            }}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// PassFirst lets that many matching requests through, then Times applies the fault to that many
// requests, with kAlways for no limit. For example {1, 3} gives one success, three failures and
// then successes again.
TEST(FaultCounting, PassesFirstRequestsThenAppliesItsTimes) {
    struct Case {
        int passFirst;
        int times;
        std::vector<bool> valid;  // outcome of six identical requests
    };
    const Case cases[] = {
        {0, 1, {false, true, true, true, true, true}},
        {2, 1, {true, true, false, true, true, true}},
        {1, 3, {true, false, false, false, true, true}},
        {4, kAlways, {true, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SimConfig config;
        config.faults.push_back(SimFault::NoData().PassFirst(c.passFirst).Times(c.times));
        SimLink s(config);
        std::vector<bool> valid;
        for (int i = 0; i < 6; ++i) valid.push_back(s.Instrument(7).Valid);
        EXPECT_EQ(valid, c.valid) << "pass " << c.passFirst << " times " << c.times;
    }
}

// The untargeted BadCrc counts only page requests. The first page passes, self-test 7 does not
// count, the second page fails and the third passes, which gives Applied(0) == 1. NoData on code
// 15 applies twice. Silence on W fails only the first write.
TEST(FaultCounting, TargetSelectsCommandsAndOnlyFittingRequestsCount) {
    SimConfig config;
    // Page replies only: the identity and self-test requests between do not count.
    config.faults.push_back(SimFault::BadCrc().PassFirst(1));
    config.faults.push_back(SimFault::NoData().For(FaultTarget::Instrument(15)).Times(kAlways));
    config.faults.push_back(SimFault::Silence().For(FaultTarget::Box('W')));
    SimLink s(config);
    EXPECT_TRUE(s.Instrument(1, 0, 0, 0, 0).Valid);
    EXPECT_TRUE(s.Instrument(2).Valid);
    EXPECT_TRUE(s.Instrument(7).Valid);
    EXPECT_FALSE(s.Instrument(2).Valid);
    EXPECT_TRUE(s.Instrument(2).Valid);
    EXPECT_FALSE(s.Instrument(15).Valid);
    EXPECT_FALSE(s.Instrument(15).Valid);
    EXPECT_TRUE(s.Box('R').Valid);
    EXPECT_FALSE(s.Box('W', "N:X").FrameOk);
    EXPECT_TRUE(s.Box('W', "N:Y").Valid);
    // Applied is indexed in the order the faults were added.
    EXPECT_EQ(s.sim->Protocol().Faults().Applied(0), 1);
    EXPECT_EQ(s.sim->Protocol().Faults().Applied(1), 2);
}

// A fault added mid-run applies from the next request on and, with the default count, to that one
// request only.
TEST(FaultCounting, FaultsCanBeAddedWhileRunning) {
    SimLink s;
    EXPECT_TRUE(s.Instrument(7).Valid);
    s.sim->AddFault(SimFault::MissingAck());
    EXPECT_FALSE(s.Instrument(7).Valid);
    EXPECT_TRUE(s.Instrument(7).Valid);
}

// Faults that refuse the request leave the cylinder type at 0xAA. Damaged replies still fail the
// request even though the box executed it and set 0xBB, so an invalid reply does not prove that
// nothing changed.
TEST(FaultEffects, RefusedRequestsAreNotExecutedDamagedRepliesWere) {
    struct Case {
        const char* name;
        SimFault fault;
        uint8_t cylinderAfter;
    };
    const Case cases[] = {
        {"silence", SimFault::Silence(), 0xAA},
        {"no data", SimFault::NoData(), 0xAA},
        {"error", SimFault::Error(0xF1), 0xAA},
        {"missing ack", SimFault::MissingAck(), 0xAA},
        {"dropped byte", SimFault::DropByte(-1), 0xBB},
        {"corrupt byte", SimFault::CorruptByte(6), 0xBB},
        {"unplug", SimFault::Unplug(3), 0xBB},
    };
    for (const Case& c : cases) {
        SimConfig config;
        config.faults.push_back(c.fault);
        SimLink s(config);
        EXPECT_FALSE(s.Instrument(5, 0xBB, 0, 0, 0).Valid) << c.name;
        EXPECT_EQ(s.sim->Instrument().SettingByte(5), c.cylinderAfter) << c.name;
    }
}

// A box that goes in the middle of a long reply. Unplug lets the reads go on in silence, so the
// request ends by the time-out; PullOut behaves as the vendor library after an unplug, so the
// request ends within the read window in which the box went and the link marks it lost.
struct GoneCase {
    const char* name;
    SimFault fault;
    bool lost;
};

// In each case the box goes during a 200-page read, which is long enough to be mid-reply.
class BoxGoesMidReply : public ::testing::TestWithParam<GoneCase> {};

TEST_P(BoxGoesMidReply, TheRequestFailsAndOnlyAPulledBoxEndsItAtOnce) {
    const GoneCase& c = GetParam();
    SimLink s;
    ASSERT_TRUE(s.opened);
    s.sim->AddFault(c.fault);
    const int64_t start = s.clock.NowMs();
    const int readsBefore = s.sim->ReadCalls();
    const TCQelMsgRecord& r = s.Instrument(2, 0, 200);  // 200 pages: about 7 s on the line
    // The moment the line went free is taken as the moment the box went.
    const int64_t goneAt = s.sim->LineFreeMs();
    const int64_t end = s.clock.NowMs();

    EXPECT_FALSE(r.Valid);
    EXPECT_TRUE(s.sim->Unplugged());
    EXPECT_EQ(s.link->IsLost(), c.lost);
    EXPECT_EQ(s.link->ActiveDriver() == nullptr, c.lost);
    // The link reads at most once per 200 ms window, plus one, rather than polling in a tight
    // loop.
    EXPECT_LE(s.sim->ReadCalls() - readsBefore, (end - start) / 200 + 1);
    if (c.lost) {
        // A lost box ends the request within one window of going. A silently unplugged one ends
        // only after the read time-out.
        EXPECT_LE(end, goneAt + 200);
    } else {
        EXPECT_GE(end, goneAt + s.link->ReadTimeoutMs);
    }
}

// PullOut(0) takes the box away before the first byte of the reply.
INSTANTIATE_TEST_SUITE_P(Kinds, BoxGoesMidReply,
                         ::testing::Values(GoneCase{"Unplug", SimFault::Unplug(3000), false},
                                           GoneCase{"PullOut", SimFault::PullOut(3000), true},
                                           GoneCase{"PullOutBeforeTheReply", SimFault::PullOut(0),
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the link is lost it refuses further requests without writing or reading. The simulation's
// read and request counts stay the same, and the request takes no more than one drain window.
TEST(PulledOutBox, LaterRequestsFailAtOnceWithoutReadingTheBox) {
    SimLink s;
    s.sim->AddFault(SimFault::PullOut(5));
    EXPECT_FALSE(s.Instrument(1).Valid);
    ASSERT_TRUE(s.link->IsLost());
    const int reads = s.sim->ReadCalls();
    const size_t requests = s.sim->Requests().size();
    const int64_t before = s.clock.NowMs();
    const TCQelMsgRecord& next = s.Instrument(7);
    EXPECT_FALSE(next.WriteOk);
    EXPECT_FALSE(next.Valid);
    EXPECT_EQ(s.sim->ReadCalls(), reads);
    EXPECT_EQ(s.sim->Requests().size(), requests);
    EXPECT_LE(s.clock.NowMs() - before, 200);  // one window of the input drain, no time-out
}

TEST(PulledOutBox, PluggedBackInItOpensAgainAndAnswersWhileTheOldHandleStaysDead) {
    SimLink s;
    s.sim->PullOut();
    uint8_t buffer[16];
    // A pulled box reads nothing and reports DeviceGone, and opening it fails for as long as it
    // stays out.
    EXPECT_EQ(s.sim->Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(s.sim->LastReadStatus(), ReadStatus::DeviceGone);
    EXPECT_FALSE(s.link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));

    // After PlugIn the box must be opened again before it answers.
    s.sim->PlugIn();
    ASSERT_TRUE(s.link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
    EXPECT_TRUE(s.Instrument(1).Valid);

    // Pulled and plugged back between two requests: the handle from before is dead.
    s.sim->PullOut();
    s.sim->PlugIn();
    // The old handle fails and marks the link lost, even though the box is back, until
    // OpenInterfaceBox is called again.
    EXPECT_FALSE(s.Instrument(1).Valid);
    EXPECT_TRUE(s.link->IsLost());
    ASSERT_TRUE(s.link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
    EXPECT_TRUE(s.Instrument(1).Valid);
}

}  // namespace
}  // namespace tw::sim::test
