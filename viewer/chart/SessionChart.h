// The session chart of the data memory viewer: nine series (pressure, temperature and the seven
// status lines) on stacked custom axes, filled from one session's minutes, and the title lines
// of the screen and of a print. No drawing here: this only fills a ChartModel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "viewer/chart/ChartModel.h"
#include "viewer/core/RecordDecoder.h"

namespace tw::viewer::chart {

inline constexpr int kPressureSeries = 0;     // Series1
inline constexpr int kTemperatureSeries = 1;  // Series2
inline constexpr int kFirstStatusSeries = 2;  // Series3 ("Radio Link") .. Series9
inline constexpr int kSessionSeriesCount = 9;

// The design-time set-up: frame, title font colours, legend, left axis, grid band, print
// margins and the nine empty series with their titles, colours and widths.
void SetupSessionChart(ChartModel& chart);

// The start of the show sequence: empties the series and the title and, when the "Version"
// setting is 2 (a layout without temperature), makes the temperature series inactive.
void PrepareSessionChart(ChartModel& chart, int versionSetting);

// Rebuilds the custom axes (pressure; temperature unless the "Version" setting is 2; status
// with the seven line names) and attaches the series to them.
void SetupAxes(ChartModel& chart, int versionSetting);

// A change of the session list's selection: undoes the zoom, clears the series, and when a
// session is selected fills the title line and the points of all nine series from it.
void SelectSession(ChartModel& chart, const Session* selected);

// The minute of the session under the cursor: the index of the pressure point nearest to
// `xMinutes` (the points of all nine series share their indices); none without points.
std::optional<std::size_t> NearestMinute(const ChartModel& chart, double xMinutes);
// The read-out of that minute: its date and time as the windows show dates (ProgramDateTime),
// "Pressure: N psi", "Temperature: N °F" while
// the temperature series is shown, and the title of each status line that is on.
std::vector<std::string> ReadOutLines(const ChartModel& chart, std::size_t index);

// "Session: 15 Mar 2010 12:30 - Duration: 42 minutes" and, with a name, " - Name: " and the
// name.
std::string SessionTitleLine(const Session& s);

// The three lines a print adds below the session line.
struct PrintIdentification {
    std::string serial;                     // lSerial
    std::string cumulativePressurizations;  // lCumPressure
    std::string cumulativeTime;             // LCumTime
};
std::vector<std::string> PrintTitleLines(const PrintIdentification& id);

}  // namespace tw::viewer::chart
