// A small fleet for the query tests: two instruments, four sessions, names that need care in a
// LIKE pattern, alarms and an evacuation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "archive/core/TimeText.h"
#include "tests/viewer/Fixtures.h"

namespace tw::archive::test {

inline uint32_t At(int year, int month, int day, int hour, int minute) {
    return static_cast<uint32_t>(InstrumentMinutes(LocalDateTime{year, month, day, hour, minute}));
}

struct FleetFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A100 downloaded on 2020-01-12 09:30: SMITH J on 2020-01-10 08:00 (3 minutes, Manual Alarm in
// the second, lowest 2000 psi) and JONES K on 2020-01-11 09:00 (2 minutes).
// B200 downloaded on 2020-02-02 07:00: smithers on 2020-01-10 08:00 (2 minutes, Evacuation and
// Low Battery Alarm, lowest 1000 psi) and 100%_x on 2020-02-01 12:15 (1 minute, no radio link:
// Radio Link is no alarm and is not listed).
inline std::vector<FleetFile> Fleet() {
    using viewer::test::FileBuilder;
    return {
        {"A100_20200112_0930.DataLog", FileBuilder::WithHeader("A100", "12.01.2020", "09:30")
                                           .Start(At(2020, 1, 10, 8, 0))
                                           .Name("SMITH J")
                                           .Minute(0, 0x5A, 0x00, 0xE1)
                                           .Minute(1, 0x5A, 0x04, 0xC8)
                                           .Minute(2, 0x5A, 0x00, 0xD2)
                                           .Start(At(2020, 1, 11, 9, 0))
                                           .Name("JONES K")
                                           .MinuteRun(0, 1)},
        {"B200_20200202_0700.DataLog", FileBuilder::WithHeader("B200", "02.02.2020", "07:00")
                                           .Start(At(2020, 1, 10, 8, 0))
                                           .Name("smithers")
                                           .Minute(0, 0x5A, 0x20, 0xE1)
                                           .Minute(1, 0x5A, 0x10, 0x64)
                                           .Start(At(2020, 2, 1, 12, 15))
                                           .Name("100%_x")
                                           .Minute(0, 0x5A, 0x80, 0xE1)},
    };
}

}  // namespace tw::archive::test
