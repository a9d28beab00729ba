// The session chart as the viewer fills it: nine series from a session's minutes, null points
// for the status lines, the title line, and the axes by the "Version" setting.
#include <gtest/gtest.h>

#include <optional>

#include "platform/DateFormat.h"
#include "tests/viewer/chart/ChartFixtures.h"
#include "viewer/core/DataLog.h"

namespace tw::viewer::chart {
namespace {

using test::FileBuilder;
using test::kMarch15;

// Minute 0: radio link up, no alarm, 2250 psi. Minute 1: radio link lost, every alarm on,
// 440 psi. Minute 1 again (the counter repeats): link up, only "Evacuation confirmed", 3000 psi.
SessionModel Model(bool named) {
    // FileBuilder records in call order. The second and third Minute calls both use counter 1, so
    // two records fall on the same minute.
    FileBuilder b = FileBuilder::WithHeader();
    b.Start(kMarch15);
    if (named) b.Name("MUSTERMANN KARL");
    b.Minute(0, 0x5A, 0x00, 0xE1).Minute(1, 0x5A, 0xFE, 0x2C).Minute(1, 0x5A, 0x41, 0x2C);
    return SessionModel(b.Build());
}

// Checks the series titles in index order, which the other tests rely on: pressure, temperature,
// then the seven status rows.
TEST(SessionChart, NineSeriesWithTitlesColoursAndWidths) {
    ChartModel c;
    SetupSessionChart(c);
    const struct {
        const char* title;
        Rgb colour;
        int width;
    } expected[] = {
        {"Pressure psi", colours::kBlue, 3},      {"Temperature \u00B0F", colours::kBlack, 3},
        {"Radio Link", {207, 182, 78}, 5},        {"Evacuation confirmed", colours::kMaroon, 5},
        {"Evacuation", colours::kGreen, 5},       {"Low Battery Alarm", colours::kPurple, 5},
        {"Temperature Alarm", {182, 99, 105}, 5}, {"Manual Alarm", colours::kNavy, 5},
        {"Motion Alarm", colours::kRed, 5},
    };
    ASSERT_EQ(c.series.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        // Names run Series1 to Series9, one past the zero-based index.
        EXPECT_EQ(c.series[i].name, "Series" + std::to_string(i + 1));
        EXPECT_EQ(c.series[i].title, expected[i].title);
        EXPECT_EQ(c.series[i].colour, expected[i].colour) << i;
        EXPECT_EQ(c.series[i].lineWidth, expected[i].width) << i;
        EXPECT_TRUE(c.series[i].pointerVisible);
    }
    // The automatic colour of "Evacuation" differs from every other line.
    for (std::size_t i = 0; i < 9; ++i) {
        // Index 4 is "Evacuation", and it is compared against the other eight.
        if (i != 4) {
            EXPECT_FALSE(c.series[i].colour == c.series[4].colour) << i;
        }
    }
    EXPECT_EQ(c.frame.border, (Rgb{2, 204, 143}));
    EXPECT_EQ(c.frame.borderWidth, 7);
    EXPECT_EQ(c.leftAxis.gridColour, colours::kLime);
    EXPECT_EQ(c.gridBand.band1.a, 20);  // 92 % transparent
    EXPECT_EQ(c.printMargins.top, 26);
}

TEST(SessionChart, PointsNullPointsAndRepeatedMinute) {
    const SessionModel model = Model(false);
    ASSERT_EQ(model.SessionCount(), 1u);
    const ChartModel c = test::SessionChartOf(model, 3);
    const double x0 = kMarch15;
    // Expected y of each series for the three records; nullopt = null point.
    using Y = std::optional<double>;
    // A null point must still store y as 0, so value_or(0) gives the expected y for both kinds of
    // point.
    const std::vector<std::vector<Y>> expected = {
        {2250, 440, 3000},  // pressure
        {101, 101, 101},    // temperature
        {1, Y(), 1},        // Radio Link: drawn while bit 7 is 0
        {Y(), 2, 2},        // Evacuation confirmed (bit 6)
        {Y(), 3, Y()},      // Evacuation (bit 5)
        {Y(), 4, Y()},      // Low Battery Alarm (bit 4)
        {Y(), 5, Y()},      // Temperature Alarm (bit 3)
        {Y(), 6, Y()},      // Manual Alarm (bit 2)
        {Y(), 7, Y()},      // Motion Alarm (bit 1)
    };
    for (std::size_t s = 0; s < 9; ++s) {
        const std::vector<DataPoint>& pts = c.series[s].points;
        ASSERT_EQ(pts.size(), 3u) << s;
        // The repeated counter gives the third record the same x as the second rather than the
        // next minute.
        const double xs[] = {x0, x0 + 1, x0 + 1};  // the repeated minute: same x twice
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(pts[i].x, xs[i]) << s << "/" << i;
            EXPECT_EQ(pts[i].isNull, !expected[s][i].has_value()) << s << "/" << i;
            EXPECT_EQ(pts[i].y, expected[s][i].value_or(0)) << s << "/" << i;
        }
        // Only the pressure and temperature labels carry seconds; the status rows show hours and
        // minutes.
        const bool seconds = s < 2;
        EXPECT_EQ(pts[0].label, seconds ? "12:30:00" : "12:30") << s;
        EXPECT_EQ(pts[2].label, seconds ? "12:31:00" : "12:31") << s;
    }
}

TEST(SessionChart, LongSessionAcrossCounterWraps) {
    const SessionModel model(test::SessionFile(300));
    // Version 2 still fills all nine series, temperature included, with one point per record.
    const ChartModel c = test::SessionChartOf(model, 2);
    for (const Series& s : c.series) ASSERT_EQ(s.points.size(), 300u) << s.title;
    const auto& radio = c.series[2].points;
    const auto& motion = c.series[8].points;
    int radioNulls = 0, motionDrawn = 0;
    for (std::size_t i = 0; i < 300; ++i) {
        // The x values rise by exactly one per record across the whole 300 minutes, even where the
        // minute counter wraps.
        EXPECT_EQ(radio[i].x, kMarch15 + static_cast<double>(i));
        radioNulls += radio[i].isNull;
        motionDrawn += !motion[i].isNull;
    }
    // The fixture's lost and motion stretches are half-open ranges, so their point counts are to
    // minus from.
    EXPECT_EQ(radioNulls, test::kRadioLostTo - test::kRadioLostFrom);
    EXPECT_EQ(motionDrawn, test::kMotionTo - test::kMotionFrom);
    EXPECT_EQ(c.series[0].points[150].y, test::kPressurePsi);
}

TEST(SessionChart, TitleLineWithAndWithoutName) {
    const ChartModel named = test::SessionChartOf(Model(true), 2);
    EXPECT_EQ(named.titleLines,
              std::vector<std::string>{
                  "Session: 15 Mar 2010 12:30 - Duration: 2 minutes - Name: MUSTERMANN KARL"});
    const ChartModel plain = test::SessionChartOf(Model(false), 2);
    EXPECT_EQ(plain.titleLines,
              std::vector<std::string>{"Session: 15 Mar 2010 12:30 - Duration: 2 minutes"});

    // Month names and the time separator are the process-wide ones.
    const FormatSettings saved = GlobalFormatSettings();
    // Index 2 is the third month, the session's month.
    GlobalFormatSettings().shortMonthNames[2] = "M\u00E4r";
    GlobalFormatSettings().timeSeparator = '.';
    const ChartModel german = test::SessionChartOf(Model(false), 2);
    GlobalFormatSettings() = saved;
    EXPECT_EQ(german.titleLines.front(), "Session: 15 M\u00E4r 2010 12.30 - Duration: 2 minutes");
    EXPECT_EQ(german.series[0].points[0].label, "12.30.00");
}

TEST(SessionChart, DeselectingAndReselectingRebuildFromScratch) {
    const SessionModel model = Model(true);
    ChartModel c = test::SessionChartOf(model, 3);
    c.zoom.x = Range{1, 2};
    // Reselecting the same session rebuilds the series, so there are 3 points rather than 6, and
    // it also clears the zoom.
    SelectSession(c, &model.SessionAt(0));
    EXPECT_FALSE(c.zoom.Active());
    for (const Series& s : c.series) EXPECT_EQ(s.points.size(), 3u) << "no doubled points";
    // A null session empties the title and every series.
    SelectSession(c, nullptr);
    EXPECT_TRUE(c.titleLines.empty());
    for (const Series& s : c.series) EXPECT_TRUE(s.points.empty());
}

TEST(SessionChart, AxesByVersionSetting) {
    const struct {
        int version;
        bool temperature;
        double pressureStart;
    } cases[] = {{2, false, 25}, {3, true, 65}, {0, true, 65}, {-1, true, 65}};
    const SessionModel model = Model(false);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.version);
        const ChartModel c = test::SessionChartOf(model, tc.version);
        ASSERT_EQ(c.customAxes.size(), tc.temperature ? 3u : 2u);

        const Series& pressure = c.series[kPressureSeries];
        ASSERT_NE(pressure.axis, kLeftAxis);
        // A series' axis indexes customAxes; kLeftAxis means the series has no custom axis.
        const CustomAxis& p = c.customAxes[static_cast<std::size_t>(pressure.axis)];
        EXPECT_EQ(p.startPercent, tc.pressureStart);
        EXPECT_EQ(p.endPercent, 100);
        EXPECT_EQ(p.minimum, 0);
        EXPECT_EQ(p.maximum, 4500);
        EXPECT_EQ(p.title, "Pressure psi");
        EXPECT_EQ(p.titleAngle, 90);
        EXPECT_EQ(p.lineColour, colours::kBlue);

        const Series& temperature = c.series[kTemperatureSeries];
        EXPECT_EQ(temperature.active, tc.temperature);
        // The points are added to the temperature series whether it is drawn or not.
        EXPECT_EQ(temperature.points.size(), 3u);
        if (tc.temperature) {
            ASSERT_NE(temperature.axis, kLeftAxis);
            const CustomAxis& t = c.customAxes[static_cast<std::size_t>(temperature.axis)];
            EXPECT_EQ(t.startPercent, 25);
            EXPECT_EQ(t.endPercent, 60);
            EXPECT_EQ(t.maximum, 180);
            EXPECT_EQ(t.title, "Temperature \u00B0F");
            EXPECT_EQ(t.lineColour, colours::kBlack);
        } else {
            EXPECT_EQ(temperature.axis, kLeftAxis);
        }

        const int statusAxis = c.series[kFirstStatusSeries].axis;
        ASSERT_NE(statusAxis, kLeftAxis);
        // Every status series from kFirstStatusSeries up to kSessionSeriesCount shares the first
        // one's axis.
        for (int i = kFirstStatusSeries; i < kSessionSeriesCount; ++i) {
            EXPECT_EQ(c.series[static_cast<std::size_t>(i)].axis, statusAxis);
        }
        const CustomAxis& st = c.customAxes[static_cast<std::size_t>(statusAxis)];
        EXPECT_EQ(st.startPercent, 0);
        EXPECT_EQ(st.endPercent, 20);
        // The maximum of 8 leaves room above the top status row at 7.
        EXPECT_EQ(st.maximum, 8);
        EXPECT_TRUE(st.title.empty());
        // Seven labels, one per status row: values 1 to 7 in series order.
        ASSERT_EQ(st.labels.size(), 7u);
        EXPECT_EQ(st.labels[0].value, 1);
        EXPECT_EQ(st.labels[0].text, "Radio Link");
        EXPECT_EQ(st.labels[6].value, 7);
        EXPECT_EQ(st.labels[6].text, "Motion Alarm");
    }
}

TEST(SessionChart, SetupAxesTwiceLeavesOneSet) {
    ChartModel c;
    SetupSessionChart(c);
    SetupAxes(c, 3);
    // A second call with the same version replaces the axes rather than appending; here there are
    // still three.
    SetupAxes(c, 3);
    EXPECT_EQ(c.customAxes.size(), 3u);
    // Switching to version 2 removes the temperature axis and puts the temperature series back on
    // the left axis.
    SetupAxes(c, 2);
    EXPECT_EQ(c.customAxes.size(), 2u);
    EXPECT_EQ(c.series[kTemperatureSeries].axis, kLeftAxis);
}

TEST(SessionChart, PrintTitleLinesFromTheHeaderLabels) {
    const struct {
        test::Bytes file;
        const char* serial;
    } cases[] = {
        {test::SessionFile(5), "Serial #: 12345678"},
        {FileBuilder::Bare().Start(kMarch15).Minute(0).Build(), "Serial #: ----"},
    };
    for (const auto& tc : cases) {
        const SessionModel model(tc.file);
        const std::vector<std::string> lines = PrintTitleLines(
            {SerialText(model.Log()), CumulativePressurizationsText(model.Settings()),
             CumulativeTimeText(model.Settings())});
        EXPECT_EQ(lines, (std::vector<std::string>{tc.serial, "Cumulative pressurizations: 0",
                                                   "Cumulative Time: 0 minutes"}));
    }
}

}  // namespace
}  // namespace tw::viewer::chart
