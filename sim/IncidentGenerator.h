// The data memories of several apparatus after one incident, for demonstrations, tests and the
// benchmark: crews going in a few minutes apart, sessions that overlap (one crew goes in twice
// with a fresh cylinder), an evacuation ordered for everyone still inside at the same moment,
// alarms (temperature, manual, motion, low battery) and a spell without the radio link. Each
// apparatus also holds an earlier session (a training days before). One apparatus' clock may be
// set off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/DataMemoryGenerator.h"

namespace tw::sim {

struct IncidentConfig {
    uint32_t seed = 1;
    int instruments = 6;  // 1 to 12
    // When the first crew went in, by the true clock; the default runs across midnight.
    uint32_t startMinute = MinutesSince2000(2026, 3, 14, 23, 40);
    // The last apparatus' clock runs this many minutes off the true time (0: every clock right).
    int32_t clockOffMinutes = 0;
    int pages = 256;
    int pageSize = 32;
};

struct IncidentInstrument {
    std::string serial;
    std::string name;  // the name tag of its crew member (ASCII)
    int32_t clockOffMinutes = 0;
    // Its sessions as recorded, by its own clock, in memory order (the training first).
    std::vector<GeneratedSession> sessions;
    // When its memory was downloaded, by the true clock (the workstation's).
    uint32_t downloadMinute = 0;
    Bytes image;
};

struct GeneratedIncident {
    uint32_t evacuationMinute = 0;  // when the evacuation was ordered, by the true clock
    std::vector<IncidentInstrument> instruments;
};

// Deterministic for a given configuration on every platform.
GeneratedIncident GenerateIncident(const IncidentConfig& config);

}  // namespace tw::sim
