/*
 * Checks the event log text for a table of files built with FileBuilder. Each row is parsed with
 * ParseDataLog and decoded with DecodeDataMemory, and EventLogLines must then return exactly the
 * expected lines. The same lines, each ended by a newline, must also be what WriteEventLog writes
 * from the decoded memory and what it writes from the parsed file alone. This holds both writing
 * paths to one result.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/viewer/Fixtures.h"
#include "viewer/core/EventLog.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;
using test::kMarch15;

// Separator line written before each session start record.
const std::string kSep(49, '-');
// Tail of every logged minute data line, appended after its time.
const std::string kQel = "  QEL Data, stored once each minute during operation";

// One row: a label for SCOPED_TRACE, the file bytes and the expected log lines in order.
struct EventCase {
    const char* what;
    Bytes file;
    std::vector<std::string> lines;
};

// Bracketed numbers are file offsets: records begin at 148 behind a DataLog header and at 64 in a
// bare image. Kinds 0x02 and 0x11 take 4 bytes, a name tag 0x03 takes 20 (68 to 88), and 0x04 and
// 0x12 take 8. A record that runs past the end gives no line and ends the walk.
std::vector<EventCase> Cases() {
    // Minute times count from the start: 689 minutes after 12:30 is 23:59, and both minutes given
    // index 1 show 00:00. In the fifth row only the start at 68 and the index-0 minute at 76 are
    // logged.
    return {
        {"session start and first minute at offset 148 of a DataLog file",
         FileBuilder::WithHeader().Start(kMarch15).Minute(0, 0x5A, 0x00, 0xE1),
         {kSep, "[148]  -  01 51 E1 AE  - 15.03.2010 12:30",
          "[152]  -  80 5A 00 E1    - 15.03.2010 12:30" + kQel}},
        {"a bare image starts its records at offset 64",
         FileBuilder::Bare().Start(kMarch15),
         {kSep, "[64]  -  01 51 E1 AE  - 15.03.2010 12:30"}},
        {"every record kind with its bytes and tail",
         FileBuilder::Bare()
             .Raw({0x02, 0xAB, 0xCD, 0xEF})
             .Name("ANNA")
             .Raw({0x04, 1, 2, 3, 4, 5, 6, 7})
             .Raw({0x11, 0, 0, 9})
             .Raw({0x12, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x10}),
         {"[64]  -  02 AB CD EF   Time information from basestation, indicates successful logon",
          "[68]  -  03 41 4E 4E 41 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00   "
          "Firefighter name-Tag data read in",
          "[88]  -  04 01 02 03 04 05 06 07   Firefighter position-Tag data read in",
          "[96]  -  11 00 00 09   An error has occurred, error code(s) stored here",
          "[100]  -  12 0A 0B 0C 0D 0E 0F 10   New calibration for pressure measurement"}},
        {"minute times count from the session start across midnight",
         FileBuilder::Bare().Start(kMarch15 + 689).Minutes({0, 1, 1}),
         {kSep, "[64]  -  01 51 E4 5F  - 15.03.2010 23:59",
          "[68]  -  80 5A 00 E1    - 15.03.2010 23:59" + kQel,
          "[72]  -  81 5A 00 E1    - 16.03.2010 00:00" + kQel,
          "[76]  -  81 5A 00 E1    - 16.03.2010 00:00" + kQel}},
        {"minutes that are not accepted and unknown units give no line",
         FileBuilder::Bare()
             .Minutes({0})
             .Start(kMarch15)
             .Minutes({1, 0})
             .Raw({0x00, 1, 2, 3, 0x7F, 1, 2, 3})
             .Minutes({2, 1}),
         {kSep, "[68]  -  01 51 E1 AE  - 15.03.2010 12:30",
          "[76]  -  80 5A 00 E1    - 15.03.2010 12:30" + kQel}},
        {"records after a closed session are still logged",
         FileBuilder::Bare().Start(kMarch15).Minutes({0, 5}).Raw({0x02, 0, 0, 0}),
         {kSep, "[64]  -  01 51 E1 AE  - 15.03.2010 12:30",
          "[68]  -  80 5A 00 E1    - 15.03.2010 12:30" + kQel,
          "[76]  -  02 00 00 00   Time information from basestation, indicates successful logon"}},
        {"a cut-off calibration record ends the walk",
         FileBuilder::Bare().Raw({0x02, 0, 0, 0}).Raw({0x12, 1, 2, 3}),
         {"[64]  -  02 00 00 00   Time information from basestation, indicates successful logon"}},
        {"a cut-off position tag ends the walk", FileBuilder::Bare().Raw({0x04, 1, 2, 3, 4}), {}},
        {"a partial unit at the end is not decoded",
         FileBuilder::Bare().Start(kMarch15).Raw({0x80, 0x5A, 0x00}),
         {kSep, "[64]  -  01 51 E1 AE  - 15.03.2010 12:30"}},
        {"a DataLog file of 148 bytes gives no lines", FileBuilder::WithHeader(), {}},
        {"a DataLog file of 150 bytes gives no lines",
         FileBuilder::WithHeader().Raw({0x01, 0x51}),
         {}},
        {"an empty file gives no lines", Bytes{}, {}},
    };
}

TEST(EventLog, Lines) {
    for (const EventCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const DataLog log = ParseDataLog(c.file);
        const DecodedMemory d = DecodeDataMemory(log);
        EXPECT_EQ(EventLogLines(d, log), c.lines);

        // The written logs, from the decoded events and straight from the file, hold the
        // same lines.
        std::string joined;
        // Every line, the last included, ends in a newline, so a row with no lines expects empty
        // output.
        for (const std::string& l : c.lines) joined += l + "\n";
        std::ostringstream fromEvents, fromFile;
        WriteEventLog(fromEvents, d, log);
        WriteEventLog(fromFile, log);
        EXPECT_EQ(fromEvents.str(), joined);
        EXPECT_EQ(fromFile.str(), joined);
    }
}

}  // namespace
}  // namespace tw::viewer
