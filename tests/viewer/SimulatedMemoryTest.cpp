// Data memory images from the simulated instrument, decoded end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/DataMemoryGenerator.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/HexDump.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer {
namespace {

struct SimCase {
    uint32_t seed;
    int pages;
    int pageSize;
};

TEST(SimulatedMemory, DecodesEveryGeneratedSession) {
    const SimCase cases[] = {{1, 256, 32}, {7, 256, 32}, {42, 512, 64}, {2024, 64, 32}};
    int reordered = 0;  // cases whose list order differs from the file order
    for (const SimCase& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        sim::DataMemoryConfig config;
        config.seed = c.seed;
        config.pages = c.pages;
        config.pageSize = c.pageSize;
        const sim::GeneratedMemory gen = sim::GenerateDataMemory(config);

        // The generator's sessions that received minutes, in chronological order.
        std::vector<sim::GeneratedSession> expected;
        for (const auto& s : gen.sessions) {
            if (s.minutes > 0) expected.push_back(s);
        }
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return a.startMinute < b.startMinute;
        });

        ASSERT_FALSE(expected.empty());

        const SessionModel bare(gen.image);
        ASSERT_EQ(bare.SessionCount(), expected.size());
        std::vector<uint64_t> offsets;
        for (const Session& s : bare.Sessions()) offsets.push_back(s.startOffset);
        if (!std::is_sorted(offsets.begin(), offsets.end())) ++reordered;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Session& s = bare.SessionAt(i);
            EXPECT_EQ(s.startMinutes, expected[i].startMinute) << i;
            EXPECT_EQ(s.startOffset, expected[i].offset) << i;
            EXPECT_EQ(s.name, expected[i].name) << i;
            ASSERT_EQ(s.minutes.size(), static_cast<std::size_t>(expected[i].minutes)) << i;
            EXPECT_EQ(s.duration, static_cast<uint32_t>(expected[i].minutes)) << i;
            // One record a minute, across the counter wrap: consecutive minute indexes.
            for (std::size_t k = 0; k < s.minutes.size(); ++k) {
                ASSERT_EQ(s.minutes[k].index, k) << "session " << i;
            }
        }
        EXPECT_EQ(HexDumpLineCount(bare.Log().ImageSize()), gen.image.size() / 16);

        // The same image behind a DataLog header: the same sessions, event offsets moved by 84.
        test::Bytes file = test::FileBuilder::WithHeader().Truncate(84);
        file.insert(file.end(), gen.image.begin(), gen.image.end());
        const SessionModel withHeader(file);
        ASSERT_EQ(withHeader.SessionCount(), bare.SessionCount());
        const auto& a = bare.Decoded().events;
        const auto& b = withHeader.Decoded().events;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(b[i].offset, a[i].offset + 84);
            EXPECT_EQ(b[i].kind, a[i].kind);
            EXPECT_EQ(b[i].minutes, a[i].minutes);
        }
        // The last event lies in the written part of the record area.
        if (!a.empty()) {
            EXPECT_LT(a.back().offset, gen.recordEnd);
        }
    }
    // The generator sets the clock back once per image; the list must show it sorted.
    EXPECT_GT(reordered, 0);
}

}  // namespace
}  // namespace tw::viewer
