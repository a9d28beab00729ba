/*
 * Fills a ChartModel for one session's chart and draws nothing. SetupSessionChart must run first:
 * it resets the model and appends the nine series in kSeries order, so the index constants name
 * them. SetupAxes stacks custom axes in bands of the plot's height and attaches the series to
 * them. SelectSession gives every series one point per minute, nulls included, so all nine share
 * indices, and NearestMinute and ReadOutLines read them back by that shared index.
 */
#include "viewer/chart/SessionChart.h"

#include <string>

#include "platform/DateFormat.h"
#include "viewer/core/DateText.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer::chart {

namespace {

// The name and title go to the series, the colour and width to its line.
struct SeriesLook {
    const char* name;
    const char* title;
    Rgb colour;
    int width;
};

// "Evacuation" has no colour of its own in the design; green keeps it apart from the others.
const SeriesLook kSeries[kSessionSeriesCount] = {
    {"Series1", "Pressure psi", colours::kBlue, 3},
    {"Series2", "Temperature \u00B0F", colours::kBlack, 3},
    {"Series3", "Radio Link", {207, 182, 78}, 5},
    {"Series4", "Evacuation confirmed", colours::kMaroon, 5},
    {"Series5", "Evacuation", colours::kGreen, 5},
    {"Series6", "Low Battery Alarm", colours::kPurple, 5},
    {"Series7", "Temperature Alarm", {182, 99, 105}, 5},
    {"Series8", "Manual Alarm", colours::kNavy, 5},
    {"Series9", "Motion Alarm", colours::kRed, 5},
};

}  // namespace

// Assigning a fresh model first drops every earlier setting and series, so calling this again
// starts over.
void SetupSessionChart(ChartModel& chart) {
    chart = ChartModel{};
    chart.frame = Frame{};
    chart.frame.marginLeft = 15;
    chart.frame.marginTop = 5;
    chart.leftAxis = LeftAxis{};
    chart.leftAxis.minimum = 1;
    chart.leftAxis.maximum = 300;
    chart.leftAxis.increment = 1;
    chart.leftAxis.gridColour = colours::kLime;
    chart.leftAxis.title = "Pressure psi";
    chart.bottomAxis.tickLength = 5;
    chart.printMargins = PrintMargins{15, 26, 15, 26};
    for (const SeriesLook& look : kSeries) {
        Series s;
        s.name = look.name;
        s.title = look.title;
        s.colour = look.colour;
        s.lineWidth = look.width;
        chart.series.push_back(std::move(s));
    }
}

void PrepareSessionChart(ChartModel& chart, int versionSetting) {
    chart.ClearAllSeries();
    chart.titleLines.clear();
    chart.UndoZoom();
    // The size check leaves a model without that series untouched. An inactive temperature series
    // is also left out of ReadOutLines.
    if (versionSetting == 2 && chart.series.size() > kTemperatureSeries) {
        chart.series[kTemperatureSeries].active = false;
    }
}

void SetupAxes(ChartModel& chart, int versionSetting) {
    chart.ClearCustomAxes();
    const bool withTemperature = versionSetting != 2;
    // When these series are missing, the axes fall back to blue and black.
    const Rgb pressureColour = chart.series.size() > kPressureSeries
                                   ? chart.series[kPressureSeries].colour
                                   : colours::kBlue;
    const Rgb temperatureColour = chart.series.size() > kTemperatureSeries
                                      ? chart.series[kTemperatureSeries].colour
                                      : colours::kBlack;

    CustomAxis pressure;
    // Bands are percents of the plot's height. With temperature, status takes 0–20, temperature
    // 25–60 and pressure 65–100; without it, pressure widens to 25–100.
    pressure.startPercent = withTemperature ? 65 : 25;
    pressure.endPercent = 100;
    pressure.minimum = 0;
    pressure.maximum = 4500;
    pressure.lineColour = pressureColour;
    pressure.title = "Pressure psi";
    const int pressureAxis = chart.AddCustomAxis(pressure);
    if (chart.series.size() > kPressureSeries) chart.series[kPressureSeries].axis = pressureAxis;

    if (withTemperature) {
        CustomAxis temperature;
        temperature.startPercent = 25;
        temperature.endPercent = 60;
        temperature.minimum = 0;
        temperature.maximum = 180;
        temperature.lineColour = temperatureColour;
        temperature.title = "Temperature \u00B0F";
        const int axis = chart.AddCustomAxis(temperature);
        if (chart.series.size() > kTemperatureSeries) chart.series[kTemperatureSeries].axis = axis;
    }

    CustomAxis status;
    status.startPercent = 0;
    status.endPercent = 20;
    status.minimum = 0;
    status.maximum = 8;
    status.lineColour = pressureColour;
    // Status line i sits at value i + 1 with its name as the label, so the lines stand clear of
    // both 0 and the top of the axis.
    for (int i = 0; i < kStatusLineCount; ++i) {
        status.labels.push_back({static_cast<double>(i + 1), kStatusLineNames[i]});
    }
    const int statusAxis = chart.AddCustomAxis(status);
    for (int i = kFirstStatusSeries; i < kSessionSeriesCount; ++i) {
        if (static_cast<int>(chart.series.size()) > i) chart.series[i].axis = statusAxis;
    }
}

std::string SessionTitleLine(const Session& s) {
    std::string line =
        "Session: " + FormatDateTime("dd mmm yyyy hh:mm", InstrumentTime(s.startMinutes)) +
        " - Duration: " + std::to_string(s.duration) + " minutes";
    // A name shows only when the session has one and DisplayName gives non-empty text.
    const std::string name = s.hasName ? DisplayName(s.name) : std::string();
    if (!name.empty()) line += " - Name: " + name;
    return line;
}

void SelectSession(ChartModel& chart, const Session* selected) {
    chart.UndoZoom();
    chart.ClearAllSeries();
    if (selected == nullptr) {
        chart.titleLines.clear();
        chart.ClearAllSeries();
        return;
    }
    chart.titleLines.assign(1, SessionTitleLine(*selected));
    // With fewer than nine series only the title is set, since the loop below indexes all nine.
    if (chart.series.size() < static_cast<std::size_t>(kSessionSeriesCount)) return;

    const std::size_t n = selected->minutes.size();
    for (Series& s : chart.series) s.points.reserve(n);
    for (const MinuteRecord& m : selected->minutes) {
        // Pressure and temperature points carry a label with seconds; status points carry one with
        // minutes only.
        const ChartPoint p = MinuteChartPoint(selected->startMinutes, m);
        const double x = static_cast<double>(p.xMinutes);
        const std::string withSeconds = FormatDateTime("hh:nn:ss", p.x);
        chart.series[kPressureSeries].Add(x, p.pressurePsi, withSeconds);
        chart.series[kTemperatureSeries].Add(x, p.temperatureF, withSeconds);
        const std::string clock = FormatDateTime("hh:nn", p.x);
        for (int i = 0; i < kStatusLineCount; ++i) {
            Series& s = chart.series[static_cast<std::size_t>(kFirstStatusSeries + i)];
            if (p.status[static_cast<std::size_t>(i)]) {
                s.Add(x, *p.status[static_cast<std::size_t>(i)], clock);
            } else {
                // A status line that is off still gets a point, a null at 0, so index k is the
                // same minute in every series.
                s.AddNull(x, 0, clock);
            }
        }
    }
}

std::optional<std::size_t> NearestMinute(const ChartModel& chart, double xMinutes) {
    if (chart.series.empty()) return std::nullopt;
    const std::vector<DataPoint>& points = chart.series[kPressureSeries].points;
    if (points.empty()) return std::nullopt;
    // E.g. with points at 10 and 11, 10.5 gives the point at 10 and 10.6 the one at 11. A minute
    // before the first point or past the last gives the nearer end.
    const std::size_t after = LowerBoundX(points, xMinutes);
    if (after == 0) return 0;
    if (after >= points.size()) return points.size() - 1;
    // The nearer of the two neighbours; on a tie the earlier minute.
    return xMinutes - points[after - 1].x <= points[after].x - xMinutes ? after - 1 : after;
}

std::vector<std::string> ReadOutLines(const ChartModel& chart, std::size_t index) {
    std::vector<std::string> lines;
    if (chart.series.size() < static_cast<std::size_t>(kSessionSeriesCount)) return lines;
    const Series& pressure = chart.series[kPressureSeries];
    if (index >= pressure.points.size()) return lines;
    const DataPoint& p = pressure.points[index];
    lines.push_back(ProgramDateTime(static_cast<int64_t>(p.x)));
    // The cast truncates, so 2215.7 psi reads "Pressure: 2215 psi".
    lines.push_back("Pressure: " + std::to_string(static_cast<int>(p.y)) + " psi");
    const Series& temperature = chart.series[kTemperatureSeries];
    if (temperature.active && index < temperature.points.size()) {
        lines.push_back("Temperature: " +
                        std::to_string(static_cast<int>(temperature.points[index].y)) +
                        " \u00b0F");
    }
    for (int i = kFirstStatusSeries; i < kSessionSeriesCount; ++i) {
        const Series& s = chart.series[static_cast<std::size_t>(i)];
        // Only a non-null status point means the line is on; an off line adds no text.
        if (s.active && index < s.points.size() && !s.points[index].isNull) lines.push_back(s.title);
    }
    return lines;
}

std::vector<std::string> PrintTitleLines(const PrintIdentification& id) {
    return {"Serial #: " + id.serial, "Cumulative pressurizations: " + id.cumulativePressurizations,
            "Cumulative Time: " + id.cumulativeTime};
}

}  // namespace tw::viewer::chart
