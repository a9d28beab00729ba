/*
 * Reduces a session's minute records to its summary figures in one pass and writes summaries as a
 * JSON array. Each minute is read through MinuteChartPoint, so the figures match the chart. The
 * JSON of each session is built in one string and handed to a ChunkedWriter, which flushes its
 * rest when destroyed at the end of WriteSummariesJson.
 */
#include "viewer/core/SessionSummary.h"

#include <algorithm>
#include <optional>

#include "viewer/core/DateText.h"
#include "viewer/core/TextEscape.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

SessionSummary Summarise(const Session& session) {
    SessionSummary sum;
    sum.caption = SessionCaption(session);
    sum.startMinutes = session.startMinutes;
    // Without minute records, the end stays at the start and every figure stays 0.
    sum.endMinutes = session.startMinutes;
    sum.durationMinutes = session.duration;
    sum.name = session.hasName ? DisplayName(session.name) : std::string();

    // The minute index each line was last counted in: a minute stored twice counts once.
    std::array<std::optional<uint32_t>, kStatusLineCount> countedIndex;
    bool first = true;
    for (const MinuteRecord& m : session.minutes) {
        const ChartPoint p = MinuteChartPoint(session.startMinutes, m);
        // The first minute only seeds the start, lowest and highest values; no air is counted for
        // it.
        if (first) {
            sum.pressureStartPsi = p.pressurePsi;
            sum.pressureLowestPsi = p.pressurePsi;
            sum.temperatureHighestF = p.temperatureF;
            first = false;
        } else {
            // pressureEndPsi still holds the previous minute's pressure here, until it is
            // overwritten below. For example, 300, 280, 320, 310 adds 20, then nothing, then 10,
            // for 30 psi.
            if (p.pressurePsi < sum.pressureEndPsi)
                sum.airUsedPsi += sum.pressureEndPsi - p.pressurePsi;
            sum.pressureLowestPsi = std::min(sum.pressureLowestPsi, p.pressurePsi);
            sum.temperatureHighestF = std::max(sum.temperatureHighestF, p.temperatureF);
        }
        sum.pressureEndPsi = p.pressurePsi;
        sum.endMinutes = p.xMinutes;
        for (std::size_t i = 0; i < p.status.size(); ++i) {
            // Compares only with the minute index last counted for this line, so a minute index
            // repeated directly after itself is not counted again.
            if (!p.status[i] || countedIndex[i] == p.minuteIndex) continue;
            StatusLineSummary& line = sum.statuses[i];
            // The first counted minute sets firstOnMinutes.
            if (line.minutesOn == 0) line.firstOnMinutes = p.xMinutes;
            ++line.minutesOn;
            countedIndex[i] = p.minuteIndex;
        }
    }
    return sum;
}

SessionSummary Summarise(const SessionModel& model, std::size_t index) {
    return Summarise(model.SessionAt(index));
}

void WriteSummariesJson(std::ostream& out, std::span<const SessionSummary> summaries) {
    ChunkedWriter w(out);
    // An empty list gives [] with no line breaks inside.
    if (summaries.empty()) {
        w.Append("[]\n");
        return;
    }
    const auto time = [](int64_t minutes) {
        return JsonString(IsoMinute(InstrumentTime(minutes)));
    };
    std::string text = "[";
    for (std::size_t k = 0; k < summaries.size(); ++k) {
        const SessionSummary& s = summaries[k];
        // A comma goes before every object but the first, so none trails the last.
        text += k == 0 ? "\n  {\n" : ",\n  {\n";
        text += "    \"caption\": " + JsonString(s.caption) + ",\n";
        text += "    \"start\": " + time(s.startMinutes) + ",\n";
        text += "    \"end\": " + time(s.endMinutes) + ",\n";
        text += "    \"duration_minutes\": " + std::to_string(s.durationMinutes) + ",\n";
        text += "    \"name\": " + JsonString(s.name) + ",\n";
        text += "    \"pressure_start_psi\": " + std::to_string(s.pressureStartPsi) + ",\n";
        text += "    \"pressure_end_psi\": " + std::to_string(s.pressureEndPsi) + ",\n";
        text += "    \"pressure_lowest_psi\": " + std::to_string(s.pressureLowestPsi) + ",\n";
        text += "    \"air_used_psi\": " + std::to_string(s.airUsedPsi) + ",\n";
        text += "    \"temperature_highest_f\": " + std::to_string(s.temperatureHighestF) + ",\n";
        text += "    \"statuses\": {";
        bool any = false;
        for (int i = 0; i < kStatusLineCount; ++i) {
            const StatusLineSummary& line = s.statuses[static_cast<std::size_t>(i)];
            if (!line.WasOn()) continue;
            text += any ? ",\n      " : "\n      ";
            AppendJsonString(text, StatusLineTitle(i));
            text += ": {\"minutes\": " + std::to_string(line.minutesOn) +
                    ", \"first\": " + time(line.firstOnMinutes) + "}";
            any = true;
        }
        // An empty statuses object closes as {} on the same line; a filled one puts its closing
        // brace on its own line.
        text += any ? "\n    }\n  }" : "}\n  }";
        // Each session's text is handed to the writer and then cleared, so only one object's text
        // is held at a time.
        w.Append(text);
        text.clear();
    }
    w.Append("\n]\n");
}

}  // namespace tw::viewer
