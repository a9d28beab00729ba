/*
 * Drives BoxLink's reply reader and input drain against the scripted driver, where each read costs
 * a 200 ms window of fake time. The checks cover when a read ends: on the end pair, on the
 * time-out, or when kChunkSize bytes have come. The drain checks pin the quiet period and the cap
 * on a line that never stops sending. The last check shows that closing and freeing twice causes
 * no failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LinkFixture.h"

namespace tw {
namespace {

using Bytes = std::vector<uint8_t>;

// The end pair is split over two reads. The read stops after the second, so the third chunk is
// never taken.
TEST(ReadReply, DleEtxSplitAcrossChunksEndsAfterTheSecond) {
    test::LinkFixture f;
    f.driver->chunks = {{0x10, 0x02, 0x01, 0x10}, {0x03}, {0x99}};
    std::vector<uint8_t> buf(kBufferSize);
    EXPECT_EQ(f.link->ReadReply(buf.data()), 5u);
    EXPECT_EQ(f.driver->reads, 2);
    EXPECT_EQ(f.log.back(), "USB IN --> $10$02$01$10$03");
}

// All nine bytes come in the first read, yet the read only ends after the clock passes 10000 ms,
// within two windows of it.
TEST(ReadReply, DoubledDleBeforeEtxEndsOnlyByTheTimeOut) {
    test::LinkFixture f;
    f.driver->chunks = {{0x10, 0x02, 0x10, 0x10, 0x03, 0x00, 0x00, 0x10, 0x03}};
    std::vector<uint8_t> buf(kBufferSize);
    EXPECT_EQ(f.link->ReadReply(buf.data()), 9u);
    EXPECT_GT(f.clock.NowMs(), 10000);
    EXPECT_LE(f.clock.NowMs(), 10400);
}

TEST(ReadReply, SilentBoxReturnsNothingAfterTheTimeOut) {
    struct Case {
        int32_t timeoutMs;
        int64_t elapsedMs;
    };
    // The time-out counts from the start; each window is 200 ms.
    const Case cases[] = {{10000, 10200}, {3000, 3200}, {0, 200}};
    // Each case ends one window past its time-out, so even a time-out of 0 spends 200 ms. The log
    // gets one line with no hex.
    for (const auto& c : cases) {
        test::LinkFixture f;
        f.link->ReadTimeoutMs = c.timeoutMs;
        std::vector<uint8_t> buf(kBufferSize);
        EXPECT_EQ(f.link->ReadReply(buf.data()), 0u);
        EXPECT_EQ(f.clock.NowMs(), c.elapsedMs) << c.timeoutMs;
        ASSERT_EQ(f.log.size(), 1u);
        EXPECT_EQ(f.log[0], "USB IN --> ");
    }
}

// The whole reply takes 21 reads, or 4200 ms, far past the 1000 ms time-out. Arriving data must
// therefore restart the time-out.
TEST(ReadReply, SlowSteadyReplyIsNotCutOff) {
    test::LinkFixture f;
    f.link->ReadTimeoutMs = 1000;
    // A byte every 800 ms (four empty windows between bytes would exceed 1000 ms).
    for (int i = 0; i < 5; ++i) {
        f.driver->chunks.push_back({});
        f.driver->chunks.push_back({});
        f.driver->chunks.push_back({});
        f.driver->chunks.push_back({static_cast<uint8_t>(0x20 + i)});
    }
    f.driver->chunks.push_back({0x10, 0x03});
    std::vector<uint8_t> buf(kBufferSize);
    EXPECT_EQ(f.link->ReadReply(buf.data()), 7u);
}

// The first read brings 6000 bytes. The second brings only what is left of kChunkSize, because the
// scripted read is capped at the capacity passed in. The third chunk is never read.
TEST(ReadReply, MoreThanTheBufferHoldsEndsTheRead) {
    test::LinkFixture f;
    f.driver->chunks = {Bytes(6000, 0x55), Bytes(6000, 0x66), Bytes(10, 0x77)};
    std::vector<uint8_t> buf(kBufferSize, 0);
    EXPECT_EQ(f.link->ReadReply(buf.data()), kChunkSize);
    EXPECT_EQ(buf[5999], 0x55);
    EXPECT_EQ(buf[6000], 0x66);
    EXPECT_EQ(buf[kChunkSize], 0) << "the extra byte of the buffer is untouched";
    EXPECT_EQ(f.driver->reads, 2);
}

// A quiet line ends after three windows, at 600 ms, the first window past 500. A line that never
// goes quiet stops after 26 one-byte reads and 5200 ms, which gives 78 hex characters.
TEST(DrainInput, QuietAndBusyLines) {
    test::LinkFixture quiet;
    EXPECT_EQ(quiet.link->DrainInput(500), "");
    EXPECT_EQ(quiet.clock.NowMs(), 600);
    EXPECT_EQ(quiet.driver->reads, 3);

    test::LinkFixture busy;
    busy.driver->endlessData = true;
    const std::string hex = busy.link->DrainInput(500);
    EXPECT_EQ(busy.clock.NowMs(), 5200);
    EXPECT_EQ(hex.size(), 26u * 3u);

    test::LinkFixture late;  // data arriving late keeps the drain going only while it comes
    late.driver->chunks = {{}, {}, {0x01}, {0x02}, {}, {0x03}};
    // Data keeps the drain going past 500 ms until the first empty window, here the fifth read at
    // 1000 ms.
    EXPECT_EQ(late.link->DrainInput(500), "$01$02");
    EXPECT_EQ(late.clock.NowMs(), 1000);
}

TEST(BoxLink, OpenFindsTheBoxAndCloseIsHarmlessTwice) {
    test::LinkFixture f;
    EXPECT_TRUE(f.link->IsOpen());
    f.link->CloseInterfaceBox();
    f.link->CloseInterfaceBox();
    EXPECT_FALSE(f.link->IsOpen());
    f.link->FreeBoxDriver();
    f.link->FreeBoxDriver();
}

}  // namespace
}  // namespace tw
