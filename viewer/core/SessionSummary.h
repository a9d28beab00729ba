// The figures of one session at a glance: when it ran, who wore the apparatus, the pressures,
// the air used, the highest temperature and the status lines that came on. The viewer window,
// the command line and the tools that compare sessions read them from here; the minute values
// come from the same decoding the chart draws (MinuteChartPoint).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "viewer/core/MinuteData.h"
#include "viewer/core/RecordDecoder.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer {

// One status line of the chart over a session. A line is on in a minute when the chart draws
// it there: "Radio Link" while bit 7 of the flag byte is 0, the others while their bit is 1.
struct StatusLineSummary {
    // Minutes in which the line was on; a minute index stored twice counts once.
    uint32_t minutesOn = 0;
    // The first minute it was on, in minutes since 2000-01-01 00:00 of the instrument clock
    // (InstrumentTime turns it into a date-time); meaningless while minutesOn is 0.
    int64_t firstOnMinutes = 0;

    bool WasOn() const { return minutesOn > 0; }
};

struct SessionSummary {
    std::string caption;  // as the session list shows it: "dd.mm.yyyy hh:mm - N min."
    // Times in minutes since 2000-01-01 00:00 of the instrument clock.
    int64_t startMinutes = 0;      // the session start record
    int64_t endMinutes = 0;        // the session's last minute record
    uint32_t durationMinutes = 0;  // last minute index + 1, as the caption gives it
    std::string name;              // DisplayName of the name tag (UTF-8); empty without one

    // Pressures in psi.
    int32_t pressureStartPsi = 0;   // of the first minute record
    int32_t pressureEndPsi = 0;     // of the last minute record
    int32_t pressureLowestPsi = 0;  // lowest of all minute records
    // The drops from one minute record to the next added up; a rise (a cylinder change) adds
    // nothing, so the air used before a change stays counted.
    int64_t airUsedPsi = 0;
    int32_t temperatureHighestF = 0;  // highest of all minute records, in °F

    // Indexed like kStatusLineNames (chart order); those names are the series titles.
    std::array<StatusLineSummary, kStatusLineCount> statuses{};
};

// The title of status line `line` (0..kStatusLineCount - 1) as the chart's series shows it.
inline std::string_view StatusLineTitle(int line) { return kStatusLineNames[line]; }

// The summary of a decoded session. A session of the session model has at least one minute
// record; one without any gives the start and caption with every figure 0.
SessionSummary Summarise(const Session& session);
// The summary of session `index` (from 0, in session list order) of `model`; `index` must be
// below model.SessionCount().
SessionSummary Summarise(const SessionModel& model, std::size_t index);

// The summaries as a JSON array, one object per session: "caption", "start" and "end"
// ("yyyy-mm-dd hh:mm"), "duration_minutes", "name", "pressure_start_psi", "pressure_end_psi",
// "pressure_lowest_psi", "air_used_psi", "temperature_highest_f", and "statuses": an object
// keyed by the series title of each status line that was on, with its "minutes" and "first"
// ("yyyy-mm-dd hh:mm").
void WriteSummariesJson(std::ostream& out, std::span<const SessionSummary> summaries);

}  // namespace tw::viewer
