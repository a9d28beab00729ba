/*
 * Pins the rules by which DecodeDataMemory cuts an image into sessions, and the scan of
 * FindFirstNameTag. Each case builds an image of 4-byte units with FileBuilder, parses it with
 * ParseDataLog, decodes it, and compares every session's caption, shown name and minute indexes. A
 * session opens at a start record and begins with the first minute whose type byte is exactly
 * 0x80. It closes on a counter that skips ahead (except after 127) or goes back, or on an error or
 * calibration record. Empty sessions are dropped, and the rest are ordered by start time, with
 * ties kept in file order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/Fixtures.h"
#include "viewer/core/RecordDecoder.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;
using test::kMarch15;

struct ExpectedSession {
    std::string caption;
    std::string name;  // as shown
    // Minute indexes in record order; a repeated counter repeats an index.
    std::vector<uint32_t> indexes;
};

struct DecodeCase {
    const char* what;
    Bytes file;
    std::vector<ExpectedSession> sessions;
};

// Both ends are included: Range(0, 127) has 128 values.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> v;
    for (uint32_t i = first; i <= last; ++i) v.push_back(i);
    return v;
}

std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Caption prefix of a session starting at kMarch15; captions end in the minute count and "min.".
const std::string k1230 = "15.03.2010 12:30 - ";

std::vector<DecodeCase> SessionCases() {
    // After counter 127, a counter c maps to index 127 + c. So 0..127 then 0, 1 gives 127, 128,
    // and 0..127 then 50, 51 gives 177, 178. Passing 127 again adds another 127, so 0..127,
    // 1..127, 1 ends at 255, while a repeated 127 adds nothing. The minute count in a caption is
    // the last index plus one: 129 for indexes ending at 128, and 179 for 178. A bare image keeps
    // its records from offset 64, a DataLog file from 84 + 64 = 148.
    return {
        {"minutes are ignored until the first one with type byte exactly 0x80",
         FileBuilder::Bare().Start(kMarch15).Minutes({1, 2, 0, 1}),
         {{k1230 + "2 min.", "", {0, 1}}}},
        {"a session that never gets a 0x80 minute is removed",
         FileBuilder::Bare().Start(kMarch15).Minutes({1, 2, 3}),
         {}},
        {"type byte 0xFF is minute data with counter 127, not a first minute",
         FileBuilder::Bare().Start(kMarch15).Raw({0xFF, 0x5A, 0, 0}).Minutes({0}),
         {{k1230 + "1 min.", "", {0}}}},
        {"counter 0, 1, 3 closes the session; later minutes are ignored",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 1, 3, 4, 0, 1}),
         {{k1230 + "2 min.", "", {0, 1}}}},
        {"a counter that goes back closes the session",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 1, 2, 1, 2}),
         {{k1230 + "3 min.", "", {0, 1, 2}}}},
        {"a repeated counter repeats the minute index",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 1, 1, 2}),
         {{k1230 + "3 min.", "", {0, 1, 1, 2}}}},
        {"counter wrap: 126, 127, 0, 1 gives 126, 127, 127, 128",
         FileBuilder::Bare().Start(kMarch15).MinuteRun(0, 127).Minutes({0, 1}),
         {{k1230 + "129 min.", "", Concat(Range(0, 127), {127, 128})}}},
        {"counter wrap: 127 then 1 continues without a gap",
         FileBuilder::Bare().Start(kMarch15).MinuteRun(0, 127).MinuteRun(1, 127).Minutes({1}),
         {{k1230 + "256 min.", "", Range(0, 255)}}},
        {"after 127 any counter is accepted",
         FileBuilder::Bare().Start(kMarch15).MinuteRun(0, 127).Minutes({50, 51}),
         {{k1230 + "179 min.", "", Concat(Range(0, 127), {177, 178})}}},
        {"a repeated 127 is the same minute again, not another counter cycle",
         FileBuilder::Bare().Start(kMarch15).MinuteRun(0, 127).Minutes({127, 1}),
         {{k1230 + "129 min.", "", Concat(Range(0, 127), {127, 128})}}},
        {"an error record closes the session",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 1}).Error().Minutes({2, 0}),
         {{k1230 + "2 min.", "", {0, 1}}}},
        {"a calibration record closes the session",
         FileBuilder::Bare().Start(kMarch15).Minutes({0}).Calibration().Minutes({1, 0}),
         {{k1230 + "1 min.", "", {0}}}},
        {"an error before the first minute leaves an empty session, which is removed",
         FileBuilder::Bare().Start(kMarch15).Error().Minutes({0}),
         {}},
        {"base-station, position tag and unknown units do not disturb a session",
         FileBuilder::Bare()
             .Start(kMarch15)
             .Minutes({0})
             .Raw({0x02, 1, 2, 3})
             .Raw({0x04, 1, 2, 3, 4, 5, 6, 7})
             .Raw({0x00, 0, 0, 0, 0x05, 0, 0, 0, 0x10, 0, 0, 0, 0x13, 0, 0, 0, 0x7F, 0, 0, 0})
             .Minutes({1}),
         {{k1230 + "2 min.", "", {0, 1}}}},
        {"two session starts without minutes between: the first is removed",
         FileBuilder::Bare().Start(kMarch15 - 60).Start(kMarch15).Minutes({0}),
         {{k1230 + "1 min.", "", {0}}}},
        {"sessions are listed chronologically whatever their order in the file",
         FileBuilder::Bare()
             .Start(kMarch15 + 1440)
             .Minutes({0})
             .Start(kMarch15)
             .Minutes({0, 1})
             .Start(kMarch15 + 1)
             .Minutes({0, 1, 2}),
         {{k1230 + "2 min.", "", {0, 1}},
          {"15.03.2010 12:31 - 3 min.", "", {0, 1, 2}},
          {"16.03.2010 12:30 - 1 min.", "", {0}}}},
        {"sessions with the same start keep their file order",
         FileBuilder::Bare().Start(kMarch15).Minutes({0}).Start(kMarch15).Minutes({0, 1}),
         {{k1230 + "1 min.", "", {0}}, {k1230 + "2 min.", "", {0, 1}}}},
        {"minute data before any session start are ignored",
         FileBuilder::Bare().Minutes({0, 1}).Start(kMarch15).Minutes({0}),
         {{k1230 + "1 min.", "", {0}}}},
        {"the first name tag of a session names it, even before the first minute",
         FileBuilder::Bare().Start(kMarch15).Name("ALICE").Minutes({0}).Name("BOB"),
         {{k1230 + "1 min.", "ALICE", {0}}}},
        {"a name tag before any session start names no session",
         FileBuilder::Bare().Name("EARLY").Start(kMarch15).Minutes({0}),
         {{k1230 + "1 min.", "", {0}}}},
        {"a name tag after the session was closed names no session",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 2}).Name("LATE"),
         {{k1230 + "1 min.", "", {0}}}},
        {"a shown name ends at its first zero byte",
         FileBuilder::Bare().Start(kMarch15).Name(std::string("AB\0CD", 5), '\0').Minutes({0}),
         {{k1230 + "1 min.", "AB", {0}}}},
        {"a name tag cut off by the end of the file is not decoded and ends the walk",
         FileBuilder::Bare().Start(kMarch15).Minutes({0}).Raw({0x03, 'X', 'Y', 'Z', 'W', 'V'}),
         {{k1230 + "1 min.", "", {0}}}},
        {"a record area that is not a multiple of 4 ends with its last whole unit",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 1}).Raw({0x82, 0x5A}),
         {{k1230 + "2 min.", "", {0, 1}}}},
        {"a DataLog header moves the record area to offset 148",
         FileBuilder::WithHeader().Start(kMarch15).Minutes({0, 1, 2}),
         {{k1230 + "3 min.", "", {0, 1, 2}}}},
        {"a DataLog file of 148 bytes has no records", FileBuilder::WithHeader(), {}},
        {"a DataLog file shorter than its header has no records",
         FileBuilder::WithHeader().Truncate(60),
         {}},
        {"an image that ends inside the settings area has no records",
         FileBuilder::Bare().Truncate(10),
         {}},
        {"the latest start the 24-bit count can hold",
         FileBuilder::Bare().Start(0xFFFFFF).Minutes({0, 1}),
         {{"24.11.2031 20:15 - 2 min.", "", {0, 1}}}},
    };
}

TEST(DecodeDataMemory, SessionRules) {
    for (const DecodeCase& c : SessionCases()) {
        SCOPED_TRACE(c.what);
        const DataLog log = ParseDataLog(c.file);
        const DecodedMemory d = DecodeDataMemory(log);
        // Stops the test on a wrong session count, so d.sessions[i] below stays in range.
        ASSERT_EQ(d.sessions.size(), c.sessions.size());
        for (std::size_t i = 0; i < c.sessions.size(); ++i) {
            const Session& s = d.sessions[i];
            EXPECT_EQ(SessionCaption(s), c.sessions[i].caption) << "session " << i;
            // The shown name drops the blank padding and ends at the first zero byte, so stored
            // "ALICE" plus 13 blanks compares as "ALICE". A session without a tag compares as "".
            EXPECT_EQ(s.hasName ? DisplayName(s.name) : "", c.sessions[i].name);
            std::vector<uint32_t> indexes;
            for (const MinuteRecord& m : s.minutes) indexes.push_back(m.index);
            // Indexes are gathered from each MinuteRecord so the whole order, repeats included, is
            // compared at once.
            EXPECT_EQ(indexes, c.sessions[i].indexes) << "session " << i;
        }
    }
}

TEST(DecodeDataMemory, SessionKeepsStartRecordAndEighteenNameCharacters) {
    const DataLog log =
        ParseDataLog(FileBuilder::WithHeader().Start(kMarch15).Name("JO").Minutes({0}));
    const DecodedMemory d = DecodeDataMemory(log);
    ASSERT_EQ(d.sessions.size(), 1u);
    const Session& s = d.sessions[0];
    // 148 is the offset of the start record itself, the first unit after the 84-byte header and
    // the 64-byte settings area.
    EXPECT_EQ(s.startOffset, 148u);
    EXPECT_EQ(s.startMinutes, kMarch15);
    EXPECT_EQ(s.name, "JO                ");  // padding kept as stored
    // The sort key is the start as yyyymmddhhmm.
    EXPECT_EQ(SessionSortKeyText(s), "201003151230");
    EXPECT_EQ(SessionStartText(s), "15.03.2010 12:30");
    // The event line shows the record's offset in brackets, its four bytes in hex, then the start
    // time.
    EXPECT_EQ(SessionStartEventLine(s, log), "[148]  -  01 51 E1 AE  - 15.03.2010 12:30");
}

struct NameTagCase {
    const char* what;
    Bytes file;
    std::string expected;  // as stored
};

TEST(FindFirstNameTag, ScansFourByteUnits) {
    // FindFirstNameTag steps through the record area 4 bytes at a time rather than record by
    // record, so a 0x03 in the second half of an 8-byte record starts a tag. It returns the 18
    // name bytes as stored, or "" when no whole tag fits. Truncate(0) then Truncate(64) puts a tag
    // at offset 0, inside the settings area that the scan skips.
    const NameTagCase cases[] = {
        {"no name tag", FileBuilder::Bare().Start(kMarch15).Minutes({0}), ""},
        {"the first of two tags", FileBuilder::Bare().Name("FIRST").Name("SECOND"),
         "FIRST             "},
        {"a tag outside any session counts", FileBuilder::Bare().Minutes({0}).Name("LONE", '\0'),
         std::string("LONE") + std::string(14, '\0')},
        // The scan also looks at the second unit of an 8-byte record.
        {"a 0x03 inside a position tag record",
         FileBuilder::Bare()
             .Raw({0x04, 0, 0, 0, 0x03, 'I', 'N', 'S'})
             .Raw({'I', 'D', 'E', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}),
         "INSIDE            "},
        {"a tag cut off by the end of the file", FileBuilder::Bare().Raw({0x03, 'A', 'B', 'C'}),
         ""},
        {"a tag in the settings area is not looked at",
         FileBuilder::Bare().Truncate(0).Raw({0x03, 'S', 'E', 'T'}).Truncate(64), ""},
        {"with a DataLog header the scan starts at 148",
         FileBuilder::WithHeader().Raw({0x00, 0, 0, 0}).Name("HDR"), "HDR               "},
    };
    for (const NameTagCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindFirstNameTag(ParseDataLog(c.file)), c.expected);
    }
}

}  // namespace
}  // namespace tw::viewer
