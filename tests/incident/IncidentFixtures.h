// Small incidents with known minutes for the incident tests: two apparatus whose sessions meet
// at midnight, and sessions made directly for the window and clock rules.
#pragma once

#include <string>
#include <vector>

#include "sim/DataMemoryGenerator.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/core/Incident.h"

namespace tw::incident::test {

using viewer::test::FileBuilder;

inline uint32_t At(int year, int month, int day, int hour, int minute) {
    return sim::MinutesSince2000(year, month, day, hour, minute);
}

// The header and a whole memory of 256 pages of 32 bytes, as a download writes it.
inline constexpr std::size_t kWholeFile = 84 + 256 * 32;
// Where JonesFile's last minute record ends.
inline constexpr std::size_t kJonesRecordsEnd = 84 + 64 + 4 + 20 + 5 * 4 + 4 + 20 + 2 * 4;

// A100 (SMITH J) from 2026-03-14 23:58, six minutes: 2250, 2000 (Manual Alarm), 2100 (a rise:
// no air used), 1500 (radio link lost: no alarm), 1000 (Evacuation), 1250 psi. Air used
// 250 + 600 + 500 = 1350 psi; lowest 1000, end 1250; last minute 00:03.
inline std::vector<uint8_t> SmithFile() {
    return FileBuilder::WithHeader("A100", "15.03.2026", "01:10")
        .Start(At(2026, 3, 14, 23, 58))
        .Name("SMITH J")
        .Minute(0, 0x5A, 0x80, 0xE1)
        .Minute(1, 0x5A, 0x84, 0xC8)
        .Minute(2, 0x5A, 0x80, 0xD2)
        .Minute(3, 0x5A, 0x00, 0x96)
        .Minute(4, 0x5A, 0xA0, 0x64)
        .Minute(5, 0x5A, 0x80, 0x7D)
        .Truncate(kWholeFile);
}

// B200 (JONES K): a session the morning before, then one from 2026-03-15 00:00 of two minutes at
// 2250 psi with the radio link lost (no alarm).
inline std::vector<uint8_t> JonesFile() {
    return FileBuilder::WithHeader("B200", "15.03.2026", "01:20")
        .Start(At(2026, 3, 14, 10, 0))
        .Name("JONES K")
        .MinuteRun(0, 4)
        .Start(At(2026, 3, 15, 0, 0))
        .Name("JONES K")
        .MinuteRun(0, 1)
        .Truncate(kWholeFile);
}

// The table of the two files for the window 2026-03-14 23:55 to 2026-03-15 00:05, as the command
// line prints it.
inline constexpr const char kSmithJonesTable[] =
    "A100\tSMITH J\t23:58\t00:03\t2250\t1000\t1250\tManual Alarm,Evacuation\n"
    "B200\tJONES K\t00:00\t00:01\t2250\t2250\t2250\t-\n";

// A session of `minutes` minute records at 2250 psi, no alarm.
inline viewer::IncidentSession MadeSession(const std::string& serial, int64_t start, int minutes,
                                           const std::string& name = "") {
    viewer::IncidentSession s;
    s.serial = serial;
    s.name = name;
    s.session.startMinutes = static_cast<uint32_t>(start);
    s.session.duration = static_cast<uint32_t>(minutes);
    for (int i = 0; i < minutes; ++i) {
        const uint8_t counter = i == 0 ? 0 : static_cast<uint8_t>(((i - 1) % 127) + 1);
        s.session.minutes.push_back(
            {static_cast<uint32_t>(i), {static_cast<uint8_t>(0x80 | counter), 0x5A, 0x80, 0xE1}});
    }
    return s;
}

}  // namespace tw::incident::test
