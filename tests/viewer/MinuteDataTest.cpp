/*
 * Checks how one minute data record becomes a semicolon line and a chart point, and how a
 * session's records become chart points and lines. Each case gives a record with its index, the
 * expected line and the level of each of the seven status lines. The test also requires the
 * point's temperature and pressure to equal the line's second and tenth fields. A second test
 * decodes a session that crosses midnight and checks each point's local time.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/viewer/Fixtures.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer {
namespace {

using test::FileBuilder;
using test::kMarch15;

// The fields of a minute data line, each closed by ";".
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Only text closed by a ';' becomes a field, so "a;b;" gives {"a", "b"}.
    for (std::size_t semi; (semi = line.find(';', from)) != std::string::npos; from = semi + 1) {
        fields.push_back(line.substr(from, semi - from));
    }
    return fields;
}

struct MinuteCase {
    const char* what;
    MinuteRecord record;
    std::string line;
    // Levels of the seven status lines on the chart; 0 for a null point.
    std::array<int, kStatusLineCount> levels;
};

TEST(MinuteData, LineAndChartPoint) {
    const MinuteCase cases[] = {
        {"the worked example",
         {0, {0x80, 0x5A, 0x00, 0xE1}},
         "0;101;0;0;0;0;0;0;0;2250;",
         {1, 0, 0, 0, 0, 0, 0}},
        {"every flag set and pressure bit 8",
         {5, {0x85, 0xFF, 0xFF, 0xFF}},
         "5;171;1;1;1;1;1;1;1;5110;",
         {0, 2, 3, 4, 5, 6, 7}},
        {"bit 8 of the pressure alone",
         {7, {0x87, 19, 0x01, 0x00}},
         "7;32;0;0;0;0;0;0;0;2560;",
         {1, 0, 0, 0, 0, 0, 0}},
        {"single flags map to their lines",
         {300, {0x80, 44, 0x4A, 0x05}},
         "300;68;0;1;0;0;1;0;1;50;",
         {1, 2, 0, 0, 5, 0, 7}},
        {"radio link bit alone",
         {1, {0x81, 0x00, 0x80, 0x00}},
         "1;-11;1;0;0;0;0;0;0;0;",
         {0, 0, 0, 0, 0, 0, 0}},
        {"low battery, temperature and manual alarm",
         {2, {0x82, 131, 0x1C, 0x0A}},
         "2;122;0;0;0;1;1;1;0;100;",
         {1, 0, 0, 4, 5, 6, 0}},
    };
    for (const MinuteCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MinuteDataLine(c.record), c.line);
        const ChartPoint p = MinuteChartPoint(kMarch15, c.record);
        EXPECT_EQ(p.xMinutes, int64_t{kMarch15} + c.record.index);
        EXPECT_EQ(p.flags, c.record.bytes[2]);
        for (int i = 0; i < kStatusLineCount; ++i) {
            // value_or(0) lets an off line, which is a null point, compare with the 0 in levels.
            EXPECT_EQ(p.status[i].value_or(0), c.levels[i]) << kStatusLineNames[i];
        }
        // The chart's pressure and temperature are the line's fields 10 and 2.
        const std::vector<std::string> fields = Fields(c.line);
        ASSERT_EQ(fields.size(), 10u);
        EXPECT_EQ(std::to_string(p.temperatureF), fields[1]);
        EXPECT_EQ(std::to_string(p.pressurePsi), fields[9]);
    }
}

TEST(MinuteData, SessionChartPointsFollowTheMinuteIndexes) {
    // A repeated counter gives two points at the same x; times run from the session start.
    const SessionModel model(FileBuilder::Bare().Start(kMarch15 + 689).Minutes({0, 1, 1, 2}));
    ASSERT_EQ(model.SessionCount(), 1u);
    const auto points = SessionChartPoints(model.SessionAt(0));
    ASSERT_EQ(points.size(), 4u);
    const LocalDateTime expected[] = {
        {2010, 3, 15, 23, 59, 0, 0},
        {2010, 3, 16, 0, 0, 0, 0},
        {2010, 3, 16, 0, 0, 0, 0},
        {2010, 3, 16, 0, 1, 0, 0},
    };
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].x, expected[i]) << i;
    EXPECT_EQ(MinuteDataLines(model.SessionAt(0)),
              (std::vector<std::string>{"0;101;0;0;0;0;0;0;0;2250;", "1;101;0;0;0;0;0;0;0;2250;",
                                        "1;101;0;0;0;0;0;0;0;2250;", "2;101;0;0;0;0;0;0;0;2250;"}));
}

}  // namespace
}  // namespace tw::viewer
