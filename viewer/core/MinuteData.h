// What one accepted minute data record says, as the minute data line of ten ";"-closed fields
// and as the points the session chart draws for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "viewer/core/RecordDecoder.h"

namespace tw::viewer {

inline constexpr int kStatusLineCount = 7;
// Names of the status lines in chart order; line i is drawn at level i + 1.
extern const char* const kStatusLineNames[kStatusLineCount];

int32_t MinuteTemperatureF(const MinuteRecord& m);  // byte 1 through the temperature table
int32_t MinutePressurePsi(const MinuteRecord& m);   // (bit 0 of byte 2 * 256 + byte 3) * 10
// Bit 7 - i of byte 2 (i = 0 for bit 7 ... 6 for bit 1), as field 3 + i of the data line.
bool MinuteFlagBit(const MinuteRecord& m, int i);

// "index;°F;b7;b6;b5;b4;b3;b2;b1;psi;" — e.g. 80 5A 00 E1 as minute 0 gives
// "0;101;0;0;0;0;0;0;0;2250;".
std::string MinuteDataLine(const MinuteRecord& m);
std::vector<std::string> MinuteDataLines(const Session& s);

// The points of one minute on the session chart.
struct ChartPoint {
    int64_t xMinutes;  // session start + minute index, in minutes since 2000-01-01 00:00
    LocalDateTime x;
    uint32_t minuteIndex;
    int32_t pressurePsi;
    int32_t temperatureF;
    uint8_t flags;  // byte 2 of the record as stored
    // Level (1..7) of each status line while it is drawn; empty for a null point at y 0, which
    // is not drawn and breaks the line. "Radio Link" is drawn while bit 7 is 0, the others
    // while their bit is 1.
    std::array<std::optional<int>, kStatusLineCount> status;
};

ChartPoint MinuteChartPoint(uint32_t sessionStartMinutes, const MinuteRecord& m);
std::vector<ChartPoint> SessionChartPoints(const Session& s);

}  // namespace tw::viewer
