// A fleet of simulated instruments' DataLog files, as large as a test or benchmark asks: file k
// is download k / instruments of instrument k % instruments, a memory of four sessions with name
// tags, alarms, logons, errors and calibrations, downloaded a week after the one before. Named
// as the program names its downloads, sorted by name (instrument after instrument, each one's
// downloads by date), as a folder listing gives them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "instrument/core/DataLogWriter.h"
#include "sim/DataMemoryGenerator.h"

namespace tw::archive::test {

struct GeneratedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::string GeneratedSerial(int instrument) {
    return "FW" + std::to_string(100000 + instrument);
}

inline std::vector<GeneratedFile> GenerateFleet(int files, int instruments) {
    std::vector<GeneratedFile> out;
    out.reserve(static_cast<std::size_t>(files));
    for (int k = 0; k < files; ++k) {
        sim::DataMemoryConfig config;
        config.seed = static_cast<uint32_t>(k + 1);
        config.pages = 256;
        config.pageSize = 32;
        config.sessions = 4;
        const sim::GeneratedMemory memory = sim::GenerateDataMemory(config);
        const int download = k / instruments;
        const LocalDateTime at{2024 + download / 48, 1 + download / 4 % 12, 1 + download % 4 * 7,
                               8 + k % 9, k % 60};
        const std::string serial = GeneratedSerial(k % instruments);
        const auto header = instrument::BuildDataLogHeader(at, serial);
        GeneratedFile f{instrument::DataLogFileName(serial, at), {header.begin(), header.end()}};
        f.bytes.insert(f.bytes.end(), memory.image.begin(), memory.image.end());
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(),
              [](const GeneratedFile& a, const GeneratedFile& b) { return a.name < b.name; });
    return out;
}

}  // namespace tw::archive::test
