// Choosing a session in the session list fills the chart: title line, points and null points of
// the nine series; the axes follow the "Version" setting.
#include <gtest/gtest.h>

#include <optional>

#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/chart/SessionChart.h"

namespace tw::viewer::test {
namespace {

// Marks a record at which a status series is broken; the loop below expects such a point to have
// isNull set and y equal to 0.
constexpr std::optional<int> kNull = std::nullopt;

TEST_F(ViewerTest, SelectingASessionFillsTheNineSeries) {
    // The 3 passed to Open is the version setting, which AxesFollowTheVersionSetting shows decides
    // whether a temperature axis is added.
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
    ASSERT_EQ(form->glist()->topLevelItemCount(), 2);
    // Row 0 is the earlier session although it comes second in the file.
    EXPECT_EQ(form->glist()->topLevelItem(0)->text(0), QStringLiteral("2010-03-15 12:30 - 3 min."));
    // Selecting the row is what fills the chart; before this the model holds no points for the
    // session.
    SelectRow(form->glist(), 0);
    const chart::ChartModel& c = ChartOf(*form);

    // The title is a single line holding start, duration and, when the session has one, the name.
    ASSERT_EQ(c.titleLines.size(), 1u);
    EXPECT_EQ(c.titleLines[0],
              "Session: 15 Mar 2010 12:30 - Duration: 3 minutes - Name: ANNA SMITH");

    // Four records; the repeated minute index 1 gives two points at the same x.
    const double x0 = kMarch15;
    // Each x is kMarch15 plus the record's minute index, so the indices 0, 1, 1, 2 give x0, x0 +
    // 1, x0 + 1, x0 + 2.
    const double xs[] = {x0, x0 + 1, x0 + 1, x0 + 2};
    // Pressure readings of the four records in file order, expected on series 0.
    const int pressure[] = {2250, 3000, 160, 320};
    // Levels of the status series per record, null where the line is broken.
    const std::optional<int> status[7][4] = {
        {1, kNull, 1, 1},          // Radio Link: drawn while bit 7 is 0
        {kNull, kNull, 2, 2},      // Evacuation confirmed: bit 6
        {kNull, kNull, 3, kNull},  // Evacuation: bit 5
        {kNull, kNull, 4, kNull},  // Low Battery Alarm: bit 4
        {kNull, kNull, 5, kNull},  // Temperature Alarm: bit 3
        {kNull, kNull, 6, kNull},  // Manual Alarm: bit 2
        {kNull, 7, 7, kNull},      // Motion Alarm: bit 1
    };
    // Series 0 and 1 label their points with seconds, while the seven status series use hours and
    // minutes only.
    const char* const labelsWithSeconds[] = {"12:30:00", "12:31:00", "12:31:00", "12:32:00"};
    const char* const labels[] = {"12:30", "12:31", "12:31", "12:32"};
    // Nine series: pressure, a second value series expected at 101 for every record, then the
    // seven status series in the order of the table above.
    ASSERT_EQ(c.series.size(), 9u);
    for (std::size_t s = 0; s < 9; ++s) {
        // Tags any failure with the series name so a wrong value can be traced to its series.
        SCOPED_TRACE(c.series[s].name);
        ASSERT_EQ(c.series[s].points.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const chart::DataPoint& p = c.series[s].points[i];
            EXPECT_EQ(p.x, xs[i]) << i;
            // Pressure points are never null, even for the record that repeats a minute index.
            if (s == 0) {
                EXPECT_EQ(p.y, pressure[i]) << i;
                EXPECT_FALSE(p.isNull);
                EXPECT_EQ(p.label, labelsWithSeconds[i]);
            } else if (s == 1) {
                // The second series has the same y of 101 at all four records of this session.
                EXPECT_EQ(p.y, 101) << i;
                EXPECT_FALSE(p.isNull);
                EXPECT_EQ(p.label, labelsWithSeconds[i]);
            } else {
                // Series 2 to 8 map to table rows 0 to 6; each status series sits at its own level
                // 1 to 7, so the seven lines stack without overlapping.
                const std::optional<int>& level = status[s - 2][i];
                EXPECT_EQ(p.isNull, !level.has_value()) << i;
                // A null point still carries y 0, so value_or(0) covers both cases in one check.
                EXPECT_EQ(p.y, level.value_or(0)) << i;
                EXPECT_EQ(p.label, labels[i]);
            }
        }
    }
}

// The chart reference is taken once, before any selection, and read after every step, so ChartOf
// must keep returning the same model object, rebuilt in place.
TEST_F(ViewerTest, ChangingTheSelectionRebuildsOrClearsTheChart) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()));
    const chart::ChartModel& c = ChartOf(*form);
    struct Step {
        // The step's row; -1 means clear the selection.
        int row;  // -1: clear the selection
        const char* title;
        // Point count expected in every series after the step: four records for row 0, two for row
        // 1, none when nothing is selected.
        std::size_t points;
    };
    // The last step selects row 0 again after the clear, showing that clearing leaves nothing
    // behind that would alter the rebuilt chart.
    const Step steps[] = {
        {0, "Session: 15 Mar 2010 12:30 - Duration: 3 minutes - Name: ANNA SMITH", 4},
        // Without a name the line ends with " minutes".
        {1, "Session: 16 Mar 2010 08:00 - Duration: 2 minutes", 2},
        {-1, nullptr, 0},
        {0, "Session: 15 Mar 2010 12:30 - Duration: 3 minutes - Name: ANNA SMITH", 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        if (step.row < 0) {
            form->glist()->clearSelection();
        } else {
            SelectRow(form->glist(), step.row);
        }
        if (step.title) {
            ASSERT_EQ(c.titleLines.size(), 1u);
            EXPECT_EQ(c.titleLines[0], step.title);
        } else {
            // With no session selected, the chart shows no title at all rather than an empty line.
            EXPECT_TRUE(c.titleLines.empty());
        }
        for (const auto& s : c.series) EXPECT_EQ(s.points.size(), step.points) << s.name;
    }
}

TEST_F(ViewerTest, SelectingASessionUndoesTheZoom) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()));
    SelectRow(form->glist(), 0);
    // Sets an x zoom range inside the first session directly on the chart's model, as a user's
    // zoom would.
    form->Chart1()->Model().zoom.x = chart::Range{kMarch15 + 0.5, kMarch15 + 1.5};
    SelectRow(form->glist(), 1);
    // Choosing another session must drop the zoom, or the new session's points could fall outside
    // the visible range.
    EXPECT_FALSE(ChartOf(*form).zoom.Active());
}

TEST_F(ViewerTest, AxesFollowTheVersionSetting) {
    struct AxisCase {
        int version;
        bool temperature;
        double pressureStart;
    };
    // Version 2 drops the temperature axis and pressure takes the band from 25 to 100 percent;
    // versions 3 and 0 both add temperature, at 25 to 60, and pressure moves to 65 to 100.
    const AxisCase cases[] = {{2, false, 25}, {3, true, 65}, {0, true, 65}};
    const QString file = WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile());
    for (const AxisCase& ac : cases) {
        SCOPED_TRACE(ac.version);
        auto form = Open(file, ac.version);
        SelectRow(form->glist(), 0);
        const chart::ChartModel& c = ChartOf(*form);
        // Two axes, pressure and status, without temperature; a third one when temperature is
        // shown.
        ASSERT_EQ(c.customAxes.size(), ac.temperature ? 3u : 2u);

        const chart::Series& pressure = c.series[chart::kPressureSeries];
        // A negative axis index would mean the series has no axis, so it is checked before it is
        // cast to an index.
        ASSERT_GE(pressure.axis, 0);
        const chart::CustomAxis& p = c.customAxes[static_cast<std::size_t>(pressure.axis)];
        EXPECT_EQ(p.startPercent, ac.pressureStart);
        EXPECT_EQ(p.endPercent, 100);
        EXPECT_EQ(p.maximum, 4500);

        const chart::Series& temperature = c.series[chart::kTemperatureSeries];
        EXPECT_EQ(temperature.active, ac.temperature);
        // The temperature points are added to the inactive series too.
        EXPECT_EQ(temperature.points.size(), 4u);
        if (ac.temperature) {
            ASSERT_GE(temperature.axis, 0);
            const chart::CustomAxis& t = c.customAxes[static_cast<std::size_t>(temperature.axis)];
            EXPECT_EQ(t.startPercent, 25);
            EXPECT_EQ(t.endPercent, 60);
            EXPECT_EQ(t.maximum, 180);
        }

        // All seven status series share one axis in the band from 0 to 20 percent, with one label
        // per series.
        const int statusAxis = c.series[chart::kFirstStatusSeries].axis;
        ASSERT_GE(statusAxis, 0);
        const chart::CustomAxis& st = c.customAxes[static_cast<std::size_t>(statusAxis)];
        EXPECT_EQ(st.startPercent, 0);
        EXPECT_EQ(st.endPercent, 20);
        ASSERT_EQ(st.labels.size(), 7u);
        EXPECT_EQ(st.labels[0].text, "Radio Link");
        EXPECT_EQ(st.labels[6].text, "Motion Alarm");
        for (int i = chart::kFirstStatusSeries; i < chart::kSessionSeriesCount; ++i) {
            EXPECT_EQ(c.series[static_cast<std::size_t>(i)].axis, statusAxis) << i;
        }
    }
}

}  // namespace
}  // namespace tw::viewer::test
