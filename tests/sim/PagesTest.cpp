// Read Pages ranges, chunked downloads and the line-rate timing of the simulated box.
#include <gtest/gtest.h>

#include "SimFixture.h"

namespace tw::sim::test {
namespace {

struct PageCase {
    uint8_t first;
    uint8_t count;
    int fromPage;
    int toPage;
};

class ReadPagesRange : public ::testing::TestWithParam<PageCase> {};

TEST_P(ReadPagesRange, CoversTheAgreedPages) {
    const PageCase& c = GetParam();
    SimLink s;
    const TCQelMsgRecord& r = s.Instrument(2, c.first, c.count);
    EXPECT_TRUE(r.Valid);
    const size_t from = static_cast<size_t>(c.fromPage) * 32;
    const size_t length = static_cast<size_t>(c.toPage - c.fromPage + 1) * 32;
    EXPECT_EQ(s.Data(), Slice(s.sim->Instrument().Memory(), from, length));
}

INSTANTIATE_TEST_SUITE_P(Ranges, ReadPagesRange,
                         ::testing::Values(PageCase{0, 0, 0, 0}, PageCase{0, 1, 0, 0},
                                           PageCase{0, 255, 0, 254}, PageCase{7, 7, 7, 13},
                                           PageCase{250, 10, 250, 255}, PageCase{255, 0, 255, 255},
                                           PageCase{255, 255, 255, 255},
                                           PageCase{248, 8, 248, 255}));

// The chunked download: i·N for i < 255 div N, then the rest of the pages as one chunk.
Bytes ChunkedDownload(SimLink& s, int n, int& commands) {
    Bytes image;
    commands = 0;
    for (int i = 0; i < 255 / n; ++i) {
        const TCQelMsgRecord& r =
            s.Instrument(2, static_cast<uint8_t>(i * n), static_cast<uint8_t>(n));
        ++commands;
        EXPECT_TRUE(r.Valid) << "chunk " << i;
        const Bytes d = s.Data();
        image.insert(image.end(), d.begin(), d.end());
    }
    if (255 % n != 0) {
        s.Instrument(2, static_cast<uint8_t>(255 / n * n), static_cast<uint8_t>(255 % n + 1));
        ++commands;
        const Bytes d = s.Data();
        image.insert(image.end(), d.begin(), d.end());
    }
    return image;
}

TEST(ReadPagesChunks, SevenAndEightCoverTheWholeMemoryInOrder) {
    for (int n : {7, 8}) {
        SimLink s;
        int commands = 0;
        const Bytes image = ChunkedDownload(s, n, commands);
        EXPECT_EQ(image, s.sim->Instrument().Memory()) << "chunks of " << n;
        EXPECT_EQ(commands, n == 7 ? 37 : 32);
    }
}

TEST(ReadPagesChunks, DivisorOf255StopsBeforeTheLastPage) {
    SimLink s;
    int commands = 0;
    const Bytes image = ChunkedDownload(s, 5, commands);
    EXPECT_EQ(commands, 51);
    EXPECT_EQ(image, Slice(s.sim->Instrument().Memory(), 0, 255 * 32));
}

TEST(ReadPages, BeyondASmallMemoryAnswersNoData) {
    SimConfig config;
    config.instrument.memory.pages = 16;
    SimLink s(config);
    EXPECT_TRUE(s.Instrument(2, 0, 255).Valid);
    EXPECT_EQ(s.record->DataLen, 16 * 32);
    EXPECT_FALSE(s.Instrument(2, 16, 1).Valid);
    EXPECT_TRUE(s.Logged("NO DATA End Process Msg: "));
}

TEST(ReadPages, AGivenImageIsServedPaddedToWholePages) {
    SimConfig config;
    Bytes given(100);
    for (size_t i = 0; i < given.size(); ++i) given[i] = static_cast<uint8_t>(0x20 + i);
    config.instrument.image = given;
    SimLink s(config);
    ASSERT_TRUE(s.Instrument(2, 0, 255).Valid);
    Bytes expected = given;
    expected.resize(128, 0x00);
    EXPECT_EQ(s.Data(), expected);
}

// Time on the line: the request (14 bytes) goes out, the turnaround passes, then the reply
// arrives at 10 bit times per byte.
double LineMs(size_t bytes) { return static_cast<double>(bytes) * 10.0 * 1000.0 / 9600.0; }

TEST(SimBoxTiming, FullDownloadTakesItsLineTime) {
    SimLink s;
    const TCQelMsgRecord& r = s.Instrument(2, 0, 255);
    ASSERT_TRUE(r.Valid);
    ASSERT_EQ(r.DataLen, 255 * 32);
    const size_t wire = s.sim->BytesSent().size();
    EXPECT_GE(wire, 255u * 32u + 12u);
    EXPECT_LE(wire, kChunkSize);  // the doubled reply fits the link's buffer

    // The link drained for 600 ms, then wrote; the reply's last byte arrives after
    // request + turnaround + reply bytes.
    const double expectedEnd = 600.0 + LineMs(14) + 10.0 + LineMs(wire);
    EXPECT_NEAR(static_cast<double>(s.sim->LineFreeMs()), expectedEnd, 1.5);
    // The link noticed the frame end in the read window during which it arrived.
    EXPECT_GE(static_cast<double>(s.clock.NowMs()), expectedEnd);
    EXPECT_LE(static_cast<double>(s.clock.NowMs()), expectedEnd + 200.0);
    EXPECT_GT(expectedEnd, 8000.0);  // some 8.5 s at 9600 baud
}

struct ReadWindowCase {
    const char* name;
    uint32_t capacity;
    int turnaroundMs;
    int64_t returnsAtMs;
    uint32_t bytes;
};

void PrintTo(const ReadWindowCase& c, std::ostream* os) { *os << c.name; }

class SimBoxReadWindow : public ::testing::TestWithParam<ReadWindowCase> {};

TEST_P(SimBoxReadWindow, ReturnsWhenFullOrWhenTheWindowEnds) {
    const ReadWindowCase& c = GetParam();
    FakeClock clock;
    SimConfig config;
    config.timing.turnaroundMs = c.turnaroundMs;
    SimBox box(clock, config);
    ASSERT_TRUE(box.CreateByDescription(kBoxDescription));
    Bytes request(14);
    BuildInstrumentRequest(0, 1, 0, 0, 0, request.data());
    ASSERT_EQ(box.Write(request.data(), 14), 14u);
    Bytes buffer(10000);
    EXPECT_EQ(box.Read(buffer.data(), c.capacity), c.bytes) << c.name;
    EXPECT_EQ(clock.NowMs(), c.returnsAtMs) << c.name;
}

// The identity reply frame has 21 bytes, 22 on the wire since FF 2 = 0x10 is doubled; it starts 14
// request bytes (14.6 ms) plus the turnaround after the write.
INSTANTIATE_TEST_SUITE_P(Windows, SimBoxReadWindow,
                         ::testing::Values(
                             // 5 bytes are in after 14.58 + 10 + 5.21 = 29.8 ms.
                             ReadWindowCase{"capacity reached", 5, 10, 30, 5},
                             ReadWindowCase{"whole reply within the window", 10000, 10, 200, 22},
                             // Reply starts at 14.58 + 250 ms: nothing within the first window.
                             ReadWindowCase{"long turnaround", 10000, 250, 200, 0}),
                         [](const ::testing::TestParamInfo<ReadWindowCase>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n) {
                                 if (ch == ' ') ch = '_';
                             }
                             return n;
                         });

TEST(SimBoxTiming, ReadsCollectWhatArrivedDuringEachWindow) {
    FakeClock clock;
    SimBox box(clock);
    ASSERT_TRUE(box.CreateByDescription(kBoxDescription));
    Bytes request(14);
    BuildInstrumentRequest(1, 2, 0, 255, 0, request.data());
    box.Write(request.data(), 14);
    Bytes buffer(10000);
    // First window: (200 - 24.58) ms of reply at 1.0417 ms a byte = 168 bytes.
    EXPECT_EQ(box.Read(buffer.data(), 10000), 168u);
    // A full window later: 192 more.
    EXPECT_EQ(box.Read(buffer.data(), 10000), 192u);
}

TEST(SimBoxTiming, DataWithDleEtxEndsOnlyByTheReadTimeOut) {
    SimConfig config;
    config.instrument.memory.withDleEtx = true;
    SimLink s(config);
    ASSERT_TRUE(ContainsDleEtx(s.sim->Instrument().Memory()));
    const TCQelMsgRecord& r = s.Instrument(2, 0, 255);
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(s.Data(), Slice(s.sim->Instrument().Memory(), 0, 255 * 32));
    // The reply's last byte came at about 9 s; then 10 s of silence ended the read.
    EXPECT_GE(s.clock.NowMs(), s.sim->LineFreeMs() + s.link->ReadTimeoutMs);
}

}  // namespace
}  // namespace tw::sim::test
