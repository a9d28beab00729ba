/*
 * Reads one minute record's four bytes as figures: temperature from byte 1 through a table built
 * once from RawToFahrenheit, pressure from bit 0 of byte 2 and byte 3, and seven status bits from
 * byte 2, high bit first. The text data line and the chart point both read through these same
 * accessors, so the two views cannot disagree.
 */
#include "viewer/core/MinuteData.h"

#include "link/TempTable.h"
#include "viewer/core/DateText.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

const char* const kStatusLineNames[kStatusLineCount] = {
    "Radio Link",        "Evacuation confirmed", "Evacuation",   "Low Battery Alarm",
    "Temperature Alarm", "Manual Alarm",         "Motion Alarm",
};

namespace {

// The temperature table for every raw byte, looked up once.
struct FahrenheitTable {
    // Filled on the first call of Fahrenheit(), as a function-local static, so every byte value
    // 0..255 has an entry.
    int32_t f[256];
    FahrenheitTable() {
        for (int i = 0; i < 256; ++i) f[i] = RawToFahrenheit(i);
    }
};

const FahrenheitTable& Fahrenheit() {
    static const FahrenheitTable table;
    return table;
}

}  // namespace

int32_t MinuteTemperatureF(const MinuteRecord& m) { return Fahrenheit().f[m.bytes[1]]; }

int32_t MinutePressurePsi(const MinuteRecord& m) {
    // A 9-bit raw value times 10: bytes 00 E1 give (0 * 256 + 225) * 10 = 2250, and the largest is
    // 511 * 10 = 5110.
    return ((m.bytes[2] & 1) * 256 + m.bytes[3]) * 10;
}

bool MinuteFlagBit(const MinuteRecord& m, int i) { return (m.bytes[2] >> (7 - i)) & 1; }

std::string MinuteDataLine(const MinuteRecord& m) {
    char buf[64];
    char* dst = PutDecimal(buf, m.index);
    *dst++ = ';';
    const int32_t f = MinuteTemperatureF(m);
    // PutDecimal is given the unsigned magnitude, so the sign is written here; widening to int64
    // before negating keeps the most negative int32 from overflowing.
    if (f < 0) *dst++ = '-';
    dst = PutDecimal(dst, static_cast<uint64_t>(f < 0 ? -int64_t{f} : f));
    *dst++ = ';';
    for (int i = 0; i < kStatusLineCount; ++i) {
        *dst++ = MinuteFlagBit(m, i) ? '1' : '0';
        *dst++ = ';';
    }
    dst = PutDecimal(dst, static_cast<uint64_t>(MinutePressurePsi(m)));
    *dst++ = ';';
    return std::string(buf, dst);
}

std::vector<std::string> MinuteDataLines(const Session& s) {
    std::vector<std::string> lines;
    lines.reserve(s.minutes.size());
    for (const MinuteRecord& m : s.minutes) lines.push_back(MinuteDataLine(m));
    return lines;
}

ChartPoint MinuteChartPoint(uint32_t sessionStartMinutes, const MinuteRecord& m) {
    ChartPoint p;
    // Widened before adding the index so that start plus index cannot wrap as a uint32.
    p.xMinutes = int64_t{sessionStartMinutes} + m.index;
    p.x = InstrumentTime(p.xMinutes);
    p.minuteIndex = m.index;
    p.pressurePsi = MinutePressurePsi(m);
    p.temperatureF = MinuteTemperatureF(m);
    p.flags = m.bytes[2];
    for (int i = 0; i < kStatusLineCount; ++i) {
        const bool bit = MinuteFlagBit(m, i);
        const bool drawn = i == 0 ? !bit : bit;
        if (drawn) p.status[i] = i + 1;
    }
    return p;
}

std::vector<ChartPoint> SessionChartPoints(const Session& s) {
    std::vector<ChartPoint> points;
    points.reserve(s.minutes.size());
    for (const MinuteRecord& m : s.minutes) points.push_back(MinuteChartPoint(s.startMinutes, m));
    return points;
}

}  // namespace tw::viewer
