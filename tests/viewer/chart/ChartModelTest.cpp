// The chart's arithmetic without drawing: point order, ranges, panning, label steps, the
// bottom-axis label points and the per-pixel-column decimation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/DateFormat.h"
#include "viewer/chart/ChartDecimate.h"
#include "viewer/chart/ChartModel.h"
#include "viewer/chart/ChartScale.h"

namespace tw::viewer::chart {
namespace {

// Points at x = from, from+1, … with y 0, not null, each labelled with its index, so labels reveal
// the order the points end up in.
std::vector<DataPoint> PerMinute(double from, int count) {
    std::vector<DataPoint> pts;
    for (int i = 0; i < count; ++i) pts.push_back({from + i, 0, std::to_string(i), false});
    return pts;
}

// Add and AddNull insert by x. A point with an x equal to existing points goes behind all of them,
// so the additions a, b, c, d, e end up as a e c d b.
TEST(ChartSeries, KeepsXAscendingAndEqualXInArrivalOrder) {
    Series s;
    s.Add(10, 1, "a");
    s.Add(12, 2, "b");
    s.Add(11, 3, "c");      // late: goes between
    s.Add(11, 4, "d");      // equal x: behind "c"
    s.AddNull(10, 0, "e");  // equal x to the first: behind "a"
    std::string order;
    for (const DataPoint& p : s.points) order += p.label;
    EXPECT_EQ(order, "aecdb");
    EXPECT_TRUE(s.points[1].isNull);
}

// With no points the range is 0..1, and a single x is widened by half a minute on each side.
// Otherwise the range is min..max over the active series, null points included.
TEST(ChartModelRanges, DataXRangeCoversActiveSeriesOnly) {
    ChartModel m;
    EXPECT_EQ(m.DataXRange(), (Range{0, 1}));  // nothing to show
    m.series.resize(2);
    m.series[0].Add(100, 1, "");
    EXPECT_EQ(m.DataXRange(), (Range{99.5, 100.5}));  // one minute gets room around it
    m.series[0].AddNull(130, 0, "");                  // a null point holds its minute's place
    m.series[1].Add(50, 1, "");
    m.series[1].active = false;
    EXPECT_EQ(m.DataXRange(), (Range{100, 130}));
    EXPECT_EQ(m.LabelSeries(), &m.series[0]);
}

TEST(ChartModelRanges, PanStaysInsideTheDataAndUndoRestores) {
    ChartModel m;
    m.series.resize(1);
    m.series[0].points = PerMinute(0, 101);  // 0..100
    // PanX shifts an existing zoom window and clamps it so that its width stays inside the data.
    // 20..40 shifted by 15 gives 35..55, -1000 stops at 0..20 and +1000 stops at 80..100. With no
    // zoom it does nothing.
    m.PanX(10);
    EXPECT_FALSE(m.zoom.Active()) << "nothing to pan while all is in view";
    m.zoom.x = Range{20, 40};
    m.PanX(15);
    EXPECT_EQ(*m.zoom.x, (Range{35, 55}));
    m.PanX(-1000);
    EXPECT_EQ(*m.zoom.x, (Range{0, 20}));
    m.PanX(1000);
    EXPECT_EQ(*m.zoom.x, (Range{80, 100}));
    m.UndoZoom();
    EXPECT_FALSE(m.zoom.Active());
    EXPECT_EQ(m.VisibleXRange(), (Range{0, 100}));
}

// A custom axis runs from 0 to its maximum, its percentages become the span 0.1..0.5, and a custom
// zoom overrides its visible range. ClearCustomAxes moves series back to the left axis, which here
// is 1..300 over the full span.
TEST(ChartModelRanges, CustomAxesReplaceAndDetach) {
    ChartModel m;
    m.series.resize(1);
    CustomAxis axis;
    axis.startPercent = 10;
    axis.endPercent = 50;
    axis.maximum = 200;
    const int a = m.AddCustomAxis(axis);
    m.series[0].axis = a;
    EXPECT_EQ(m.SeriesAxisRange(m.series[0]), (Range{0, 200}));
    EXPECT_EQ(m.AxisSpanFraction(a), (Range{0.1, 0.5}));
    m.zoom.custom = {Range{20, 30}};
    EXPECT_EQ(m.VisibleAxisRange(a), (Range{20, 30}));
    m.ClearCustomAxes();
    EXPECT_EQ(m.series[0].axis, kLeftAxis);
    EXPECT_EQ(m.SeriesAxisRange(m.series[0]), (Range{1, 300}));
    EXPECT_EQ(m.AxisSpanFraction(kLeftAxis), (Range{0, 1}));
}

// NiceStep rounds up to 1, 2, 2.5 or 5 times a power of ten, for example 11→20, 24→25 and 26→50.
// Zero, negative and NaN inputs give 1.
TEST(ChartScale, NiceSteps) {
    const struct {
        double in, out;
    } cases[] = {{1, 1},
                 {0.3, 0.5},
                 {3, 5},
                 {7, 10},
                 {11, 20},
                 {24, 25},
                 {26, 50},
                 {250, 250},
                 {0, 1},
                 {-4, 1},
                 {std::numeric_limits<double>::quiet_NaN(), 1},
                 {0.0002, 0.0002}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NiceStep(c.in), c.out) << c.in;
}

// Ticks are the step's multiples inside the range, so 1..300 by 20 runs from 20 to 300 in 15
// ticks. An end a hair below a multiple still counts, and the optional third argument caps the
// count.
TEST(ChartScale, TicksAreMultiplesOfTheStepInsideTheRange) {
    const struct {
        Range r;
        double step;
        std::size_t count;
        double first, last;
    } cases[] = {
        {{0, 4500}, 500, 10, 0, 4500},
        {{1, 300}, 20, 15, 20, 300},
        {{-0.25, 0.25}, 0.1, 5, -0.2, 0.2},
        {{0.1, 0.2999999999999}, 0.1, 3, 0.1, 0.3},  // ends kept within rounding
    };
    for (const auto& c : cases) {
        const std::vector<double> t = TicksInRange(c.r, c.step);
        ASSERT_EQ(t.size(), c.count) << c.r.min << ".." << c.r.max;
        EXPECT_NEAR(t.front(), c.first, 1e-9);
        EXPECT_NEAR(t.back(), c.last, 1e-9);
    }
    // A reversed range or a zero step gives no ticks.
    EXPECT_TRUE(TicksInRange({5, 1}, 1).empty());
    EXPECT_TRUE(TicksInRange({0, 1}, 0).empty());
    EXPECT_EQ(TicksInRange({0, 1e9}, 1, 50).size(), 50u);
}

// Labels drop needless decimals, print -0 as 0 and hide rounding noise. They take the decimal
// separator from the global settings, which are restored so later tests see the default.
TEST(ChartScale, NumberLabels) {
    EXPECT_EQ(NumberLabel(4500), "4500");
    EXPECT_EQ(NumberLabel(-0.0), "0");
    EXPECT_EQ(NumberLabel(2.5), "2.5");
    EXPECT_EQ(NumberLabel(0.1 + 0.2), "0.3");
    const FormatSettings saved = GlobalFormatSettings();
    GlobalFormatSettings().decimalSeparator = ',';
    EXPECT_EQ(NumberLabel(1.25), "1,25");
    GlobalFormatSettings() = saved;
}

// TimeStep rounds up to the next minute step in its set, for example 1.5→2, 12→15, 31→60 and
// 1500→2880.
TEST(ChartScale, TimeSteps) {
    const struct {
        double in, out;
    } cases[] = {{0.2, 1}, {1, 1},    {1.5, 2},   {3, 5},     {12, 15},
                 {31, 60}, {61, 120}, {200, 240}, {700, 720}, {1500, 2880}};
    for (const auto& c : cases) EXPECT_EQ(TimeStep(c.in), c.out) << c.in;
}

TEST(ChartScale, BottomLabelsSitAtRoundTimesAndSkipGaps) {
    // Minutes 753..800 and, after a gap, 900..905, with minute 760 twice.
    std::vector<DataPoint> pts = PerMinute(753, 48);
    pts.insert(pts.begin() + 8, DataPoint{760, 0, "again", false});
    for (int i = 0; i < 6; ++i) pts.push_back({900.0 + i, 0, "", false});
    // Maps the returned indexes back to their minutes.
    auto xs = [&](Range visible, double step) {
        std::vector<double> out;
        for (std::size_t i : BottomLabelPoints(pts, visible, step)) out.push_back(pts[i].x);
        return out;
    };
    // Only round minutes that have a point get a label. With step 60 that gives 780 and 900,
    // because minute 840 lies in the gap and has no point.
    EXPECT_EQ(xs({753, 905}, 10), (std::vector<double>{760, 770, 780, 790, 800, 900}));
    EXPECT_EQ(xs({775, 795}, 5), (std::vector<double>{775, 780, 785, 790, 795}));
    EXPECT_EQ(xs({753, 905}, 60), (std::vector<double>{780, 900}));
    // The first of two points with the same minute carries the label.
    const auto at760 = BottomLabelPoints(pts, {753, 905}, 10).front();
    // The duplicate was inserted at index 8, so label "7" shows that the original point, which
    // comes first, was chosen.
    EXPECT_EQ(pts[at760].label, "7");
    // A point not at a round time labels its step when the round minute is missing.
    std::vector<DataPoint> sparse = {{3, 0, "", false}, {14, 0, "", false}, {27, 0, "", false}};
    // Minutes 3, 14 and 27 stand in for the steps 0, 10 and 20, which have no points of their own.
    EXPECT_EQ(BottomLabelPoints(sparse, {0, 30}, 10), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(BottomLabelPoints({}, {0, 30}, 10).empty());
}

TEST(ChartDecimation, VisibleSpanReachesOnePointBeyondEachEdge) {
    const std::vector<DataPoint> pts = PerMinute(0, 100);
    // The half-open span includes one point beyond each edge so lines reach the border. The view
    // 10.5..20.5 gives points 10 through 21, so last is 22. A wider view clamps to 0..size.
    const IndexSpan s = VisibleSpan(pts, {10.5, 20.5});
    EXPECT_EQ(s.first, 10u);  // minute 10, left of the view
    EXPECT_EQ(s.last, 22u);   // up to and including minute 21
    const IndexSpan all = VisibleSpan(pts, {-5, 500});
    EXPECT_EQ(all.first, 0u);
    EXPECT_EQ(all.last, 100u);
}

TEST(ChartDecimation, DenseSeriesKeepsEveryColumnsExtremes) {
    // 10,000 minutes of a noisy curve across 100 pixel columns.
    std::vector<DataPoint> pts;
    for (int i = 0; i < 10000; ++i) {
        pts.push_back(
            {static_cast<double>(i), 1000 + 800 * std::sin(i * 0.37) + (i % 7) * 3, "", false});
    }
    const AxisMap xMap{{0, 10000}, 0, 100};
    // Device y runs from 500 down to 0, so larger values are drawn higher.
    const AxisMap yMap{{0, 2000}, 500, 0};
    const auto lines = DecimatedPolylines(pts, {0, pts.size()}, xMap, yMap);
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    // The bound allows four points for each of 101 columns.
    EXPECT_LE(line.size(), 4u * 101u);
    EXPECT_EQ(line.front(), (DevicePoint{xMap(0), yMap(pts[0].y)}));
    EXPECT_EQ(line.back(), (DevicePoint{xMap(9999), yMap(pts[9999].y)}));
    // Each column's highest and lowest point survive.
    for (int col = 0; col < 100; ++col) {
        double lo = 1e9, hi = -1e9, dlo = 1e9, dhi = -1e9;
        for (const DataPoint& p : pts) {
            if (std::floor(xMap(p.x)) != col) continue;
            lo = std::min(lo, yMap(p.y));
            hi = std::max(hi, yMap(p.y));
        }
        for (const DevicePoint& d : line) {
            if (std::floor(d.x) != col) continue;
            dlo = std::min(dlo, d.y);
            dhi = std::max(dhi, d.y);
        }
        ASSERT_DOUBLE_EQ(dlo, lo) << "column " << col;
        ASSERT_DOUBLE_EQ(dhi, hi) << "column " << col;
    }
}

TEST(ChartDecimation, NullPointsBreakTheLineAndSparsePointsStay) {
    std::vector<DataPoint> pts = PerMinute(0, 10);
    for (std::size_t i = 0; i < pts.size(); ++i) pts[i].y = static_cast<double>(i);
    pts[3].isNull = true;
    pts[5].isNull = true;
    // At 100 device units a minute every point has a column of its own.
    const AxisMap xMap{{0, 9}, 0, 900};  // 100 px a minute: nothing to reduce
    const AxisMap yMap{{0, 10}, 100, 0};
    const auto lines = DecimatedPolylines(pts, {0, pts.size()}, xMap, yMap);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 3u);  // minutes 0..2
    EXPECT_EQ(lines[1].size(), 1u);  // minute 4 alone between two nulls
    EXPECT_EQ(lines[2].size(), 4u);  // minutes 6..9
    // Minute 4 maps to x 400, and the value 4 maps to y = 100 - 4·10 = 60.
    EXPECT_EQ(lines[1][0], (DevicePoint{400, 60}));
    // All null: nothing to draw.
    for (DataPoint& p : pts) p.isNull = true;
    EXPECT_TRUE(DecimatedPolylines(pts, {0, pts.size()}, xMap, yMap).empty());
}

TEST(ChartDecimation, ColumnWidthFollowsTheDeviceResolution) {
    // The same 1,000 minutes over 100 units: per unit on a screen, per tenth on a printer.
    std::vector<DataPoint> pts = PerMinute(0, 1000);
    for (std::size_t i = 0; i < pts.size(); ++i) pts[i].y = (i % 2) ? 1 : 0;
    const AxisMap xMap{{0, 1000}, 0, 100};
    const AxisMap yMap{{0, 1}, 10, 0};
    // The last argument is the column width in device units. At 1.0, ten alternating minutes share
    // a column, giving at most 400 points over 100 columns. At 0.1 each column holds one minute.
    const auto screen = DecimatedPolylines(pts, {0, pts.size()}, xMap, yMap, 1.0);
    const auto printer = DecimatedPolylines(pts, {0, pts.size()}, xMap, yMap, 0.1);
    EXPECT_LE(screen[0].size(), 400u);
    EXPECT_EQ(printer[0].size(), 1000u);  // one minute a column: every point stays
}

}  // namespace
}  // namespace tw::viewer::chart
