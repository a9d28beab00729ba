// The data memory generator: determinism, layout, the absence of DLE ETX pairs, and record
// areas that decode into sessions.
#include <gtest/gtest.h>

#include <set>

#include "SimFixture.h"
#include "link/Crc.h"
#include "sim/DataMemoryGenerator.h"

namespace tw::sim {
namespace {

// A session as the viewer's decoding rules make it: minute data are accepted from an exact
// 0x80 on, while the counter runs on by one (or repeats), with 127 followed by anything.
struct DecodedSession {
    // Three big-endian bytes after the 0x01 type byte.
    uint32_t startMinute = 0;
    // One more than the index of the last accepted minute, so a repeated counter adds no length.
    int duration = 0;
    // The 18 bytes after the first 0x03 record of an open session; later 0x03 records do not
    // replace it.
    std::string name;
    // Each accepted minute record as its raw four bytes, type byte included.
    std::vector<Bytes> minutes;
};

// Steps through records from kSettingsAreaSize by RecordLength of each type byte. It stops when
// fewer than four bytes remain or a record would run past the image. A 0x01 record opens a session
// and resets the counter state, and 0x11 or 0x12 closes it. Types below 0x80 that are not handled
// here are skipped by their length.
std::vector<DecodedSession> Decode(const Bytes& image) {
    std::vector<DecodedSession> sessions;
    bool inSession = false;
    bool firstPending = false;
    int base = 0;
    int last = 0;
    size_t p = kSettingsAreaSize;
    while (p + 4 <= image.size()) {
        const uint8_t type = image[p];
        const size_t len = RecordLength(type);
        if (p + len > image.size()) break;
        if (type == 0x01) {
            DecodedSession s;
            s.startMinute =
                (uint32_t{image[p + 1]} << 16) | (uint32_t{image[p + 2]} << 8) | image[p + 3];
            sessions.push_back(s);
            inSession = true;
            firstPending = true;
            base = 0;
            last = 0;
        } else if (type == 0x03) {
            if (inSession && sessions.back().name.empty()) {
                sessions.back().name.assign(reinterpret_cast<const char*>(&image[p + 1]), 18);
            }
        } else if (type == 0x11 || type == 0x12) {
            inSession = false;
        } else if (type >= 0x80 && inSession && !(firstPending && type != 0x80)) {
            firstPending = false;
            const int c = type & 0x7F;
            if (last == 127 || (c >= last && c <= last + 1)) {
                int index = 0;
                if (c == 127) {
                    base += 127;
                    index = base;
                } else {
                    index = base + c;
                }
                last = c;
                sessions.back().duration = index + 1;
                sessions.back().minutes.push_back(test::Slice(image, p, 4));
            } else {
                // A counter that goes back, or jumps ahead by more than one, closes the session.
                // Minutes after it are ignored until the next 0x01 record.
                inSession = false;
            }
        }
        p += len;
    }
    // Sessions without any accepted minute are dropped; the test below filters the generated
    // sessions the same way.
    std::vector<DecodedSession> kept;
    for (const DecodedSession& s : sessions) {
        if (!s.minutes.empty()) kept.push_back(s);
    }
    return kept;
}

// The low bit of byte 2 is the ninth bit above byte 3, and the result is scaled by 10. For
// example, an odd byte 2 with byte 3 equal to 0xA0 gives (256 + 160) × 10 = 4160. The range is 0
// to 5110.
int Pressure(const Bytes& minute) { return ((minute[2] & 1) * 256 + minute[3]) * 10; }

TEST(DataMemoryGenerator, SameSeedSameBytesOtherSeedOtherBytes) {
    const GeneratedMemory a = GenerateDataMemory({.seed = 7});
    const GeneratedMemory b = GenerateDataMemory({.seed = 7});
    const GeneratedMemory c = GenerateDataMemory({.seed = 8});
    EXPECT_EQ(a.image, b.image);
    EXPECT_NE(a.image, c.image);
}

TEST(DataMemoryGenerator, SeedOneGivesTheSameImageOnEveryPlatform) {
    // Anchors the sequence of draws: the Windows and clang builds run this test too, and a
    // standard library whose distributions differ would change this value.
    const GeneratedMemory m = GenerateDataMemory({.seed = 1});
    EXPECT_EQ(CalcCrc16(m.image.data(), 0, static_cast<int32_t>(m.image.size()) - 1), 0x5ABC);
}

TEST(DataMemoryGenerator, ImageSizeIsPagesTimesPageSize) {
    struct Case {
        int pages;
        int pageSize;
    };
    // Even a single page of 16 bytes must give an image of exactly that size, with recordEnd
    // inside it.
    for (const Case c : {Case{256, 32}, Case{64, 16}, Case{2, 32}, Case{1, 16}}) {
        const GeneratedMemory m = GenerateDataMemory({.pages = c.pages, .pageSize = c.pageSize});
        EXPECT_EQ(m.image.size(), static_cast<size_t>(c.pages * c.pageSize));
        EXPECT_LE(m.recordEnd, m.image.size());
    }
}

TEST(DataMemoryGenerator, SettingsArea) {
    const GeneratedMemory m = GenerateDataMemory({.seed = 3});
    EXPECT_EQ(m.image[4], 222);
    EXPECT_EQ(m.image[5], 0xAA);
    EXPECT_EQ(m.image[12], 0x00);
    EXPECT_EQ(m.image[13], 0x55);
    EXPECT_EQ(m.image[15], 0x00);
    // The three big-endian bytes at 6 to 8 must be at least the sum of all session minutes, and
    // the two bytes at 19 and 20 at least the number of sessions.
    const uint32_t cumulativeTime =
        (uint32_t{m.image[6]} << 16) | (uint32_t{m.image[7]} << 8) | m.image[8];
    const uint32_t pressurizations = (uint32_t{m.image[19]} << 8) | m.image[20];
    uint32_t minutes = 0;
    for (const GeneratedSession& s : m.sessions) minutes += static_cast<uint32_t>(s.minutes);
    EXPECT_GE(cumulativeTime, minutes);
    EXPECT_GE(pressurizations, m.sessions.size());
}

TEST(DataMemoryGenerator, DefaultImagesHaveNoDleEtxAndFitTheLinkBuffer) {
    // The images are taken from SimInstrument, as the link would see them, for seeds 1 to 40. A
    // 255-page reply (8160 data bytes) and a one-page reply must both end promptly. The stuffed
    // 255-page reply must also fit in kChunkSize.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        FakeClock clock;
        InstrumentConfig config;
        config.memory.seed = seed;
        SimInstrument instrument(clock, config);
        const Bytes& image = instrument.Memory();
        EXPECT_FALSE(ContainsDleEtx(image)) << "seed " << seed;
        const Bytes full = MakePageReply(0x01, 2, image.data(), 255 * 32);
        EXPECT_TRUE(EndsPromptly(full)) << "seed " << seed;
        EXPECT_TRUE(EndsPromptly(MakePageReply(0x01, 2, image.data(), 32))) << "seed " << seed;
        EXPECT_LE(StuffFrame(full).size(), kChunkSize) << "seed " << seed;
    }
}

TEST(DataMemoryGenerator, KnobPutsDleEtxIntoTheData) {
    const GeneratedMemory m = GenerateDataMemory({.seed = 5, .withDleEtx = true});
    EXPECT_TRUE(ContainsDleEtx(m.image));
}

TEST(DataMemoryGenerator, RecordAreaDecodesIntoTheGeneratedSessions) {
    const uint32_t from2019 = MinutesSince2000(2019, 1, 1, 0, 0);
    // The bound is the start of 2027, so every minute of 2026 is allowed.
    const uint32_t to2026 = MinutesSince2000(2027, 1, 1, 0, 0);
    // Sessions are paired by position, so the decoder must find exactly the generated sessions
    // that have minutes, in the order they were generated, and at least 10 of them.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const GeneratedMemory m = GenerateDataMemory({.seed = seed});
        const std::vector<DecodedSession> decoded = Decode(m.image);
        std::vector<GeneratedSession> expected;
        for (const GeneratedSession& s : m.sessions) {
            if (s.minutes > 0) expected.push_back(s);
        }
        ASSERT_EQ(decoded.size(), expected.size()) << "seed " << seed;
        ASSERT_GE(decoded.size(), 10u) << "seed " << seed;
        int outOfOrder = 0;
        bool wrapped = false;
        for (size_t i = 0; i < decoded.size(); ++i) {
            const DecodedSession& d = decoded[i];
            EXPECT_EQ(d.startMinute, expected[i].startMinute);
            EXPECT_EQ(d.duration, expected[i].minutes) << "seed " << seed << " session " << i;
            EXPECT_EQ(d.name, expected[i].name);
            EXPECT_GE(d.startMinute, from2019);
            EXPECT_LT(d.startMinute, to2026);
            if (i > 0 && d.startMinute < decoded[i - 1].startMinute) ++outOfOrder;
            // The first minute of every session carries counter 0x80 and a pressure between 4000
            // and 4500.
            EXPECT_EQ(d.minutes.front()[0], 0x80);
            const int startPressure = Pressure(d.minutes.front());
            EXPECT_GE(startPressure, 4000);
            EXPECT_LE(startPressure, 4500);
            for (size_t k = 1; k < d.minutes.size(); ++k) {
                const int drop = Pressure(d.minutes[k - 1]) - Pressure(d.minutes[k]);
                // 40..150 psi a minute, give or take a rounding step; a full cylinder now and
                // then.
                const bool breathing = drop >= 30 && drop <= 160;
                // A rise back to 3900 or more is taken as a new cylinder; any other change must be
                // a drop of 30 to 160.
                const bool newCylinder = Pressure(d.minutes[k]) >= 3900;
                EXPECT_TRUE(breathing || newCylinder) << "seed " << seed << " drop " << drop;
                if (d.minutes[k - 1][0] == 0xFF && d.minutes[k][0] == 0x81) wrapped = true;
            }
            for (const Bytes& minute : d.minutes) {
                // Byte 1 of every minute stays between 40 and 120.
                EXPECT_GE(minute[1], 40);
                EXPECT_LE(minute[1], 120);
            }
        }
        // Every seed must yield exactly one session that starts earlier than the one before it,
        // and at least one counter wrap from 0xFF to 0x81.
        EXPECT_EQ(outOfOrder, 1) << "seed " << seed;
        EXPECT_TRUE(wrapped) << "seed " << seed;
    }
}

TEST(DataMemoryGenerator, HoldsEveryRecordKindAndStatusBits) {
    std::set<uint8_t> kinds;
    bool radioUp = false;
    bool radioDown = false;
    bool motion = false;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const GeneratedMemory m = GenerateDataMemory({.seed = seed});
        // The walk relies on RecordLength never returning zero for a byte found before recordEnd;
        // minute types are folded into 0x80 so the set lists kinds rather than counter values.
        for (size_t p = kSettingsAreaSize; p < m.recordEnd; p += RecordLength(m.image[p])) {
            const uint8_t type = m.image[p];
            kinds.insert(type >= 0x80 ? 0x80 : type);
            if (type >= 0x80) {
                // Over the five seeds, bit 0x80 of byte 2 must appear both clear and set, and bit
                // 0x02 set at least once.
                radioUp = radioUp || (m.image[p + 2] & 0x80) == 0;
                radioDown = radioDown || (m.image[p + 2] & 0x80) != 0;
                motion = motion || (m.image[p + 2] & 0x02) != 0;
            }
        }
        // Everything from recordEnd to the end of the image must be zero.
        EXPECT_TRUE(std::all_of(m.image.begin() + static_cast<long>(m.recordEnd), m.image.end(),
                                [](uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(kinds, (std::set<uint8_t>{0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x80}));
    EXPECT_TRUE(radioUp);
    EXPECT_TRUE(radioDown);
    EXPECT_TRUE(motion);
}

TEST(DataMemoryGenerator, SessionCountAndSmallMemories) {
    // The sessions knob sets the count exactly: three here.
    const GeneratedMemory three = GenerateDataMemory({.seed = 2, .sessions = 3});
    EXPECT_EQ(three.sessions.size(), 3u);
    // A memory of four pages holds what fits and stops there.
    const GeneratedMemory small = GenerateDataMemory({.seed = 2, .pages = 4});
    EXPECT_EQ(small.image.size(), 128u);
    EXPECT_LE(small.recordEnd, 128u);
    EXPECT_GE(small.sessions.size(), 1u);
    // The offset of the first session points at its 0x01 record.
    EXPECT_EQ(small.image[small.sessions[0].offset], 0x01);
}

TEST(DataMemoryGenerator, FindRecordEndSkipsIgnoredUnits) {
    // Trace: 0x01 at 64 (four bytes) leads to 68, the name tag leads to 88, and the minute leads
    // to 92. The zero unit at 92 is skipped to 96, and the calibration record leads to 104. Only
    // zeros follow, so the end is 104. The zero unit at 92 does not end the area.
    Bytes image(128, 0x00);
    image[64] = 0x01;
    image[68] = 0x03;  // name tag, 20 bytes
    image[88] = 0x80;
    image[92] = 0x00;  // ignored
    image[96] = 0x12;  // calibration, 8 bytes
    EXPECT_EQ(FindRecordEnd(image), 104u);
    // An image holding nothing past offset 64 gives 64.
    EXPECT_EQ(FindRecordEnd(Bytes(64, 0)), 64u);
}

}  // namespace
}  // namespace tw::sim
