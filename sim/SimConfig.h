// Everything that sets up a simulated interface box with its instrument.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimFaults.h"
#include "sim/SimInstrument.h"

namespace tw::sim {

inline constexpr size_t kTagSize = 30;

struct BoxConfig {
    std::array<uint8_t, 3> firmwareVersion = {1, 0, 5};
    // The tag on the writer at start, padded with spaces to 30 bytes.
    std::string tag = "N:JANE DOE";
};

struct TimingConfig {
    uint32_t baudRate = 9600;
    int bitsPerByte = 10;   // start bit, 8 data bits, stop bit
    int turnaroundMs = 10;  // from the end of the request to the first reply byte
    // Trailing stale bytes arrive this long after the reply's last byte, so that they are not
    // part of the read that ends the reply.
    int staleDelayMs = 300;
};

struct SimConfig {
    InstrumentConfig instrument;
    BoxConfig box;
    TimingConfig timing;
    std::vector<SimFault> faults;
};

}  // namespace tw::sim
