// The instrument requests a run of tarnwick-cli sent, read back from the debug lines that the
// settings' Debug=True writes to the error output ("OUT TRUE : $10$02$03$06$01$0B$00...").
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/SentRequest.h"

namespace tw::test {

inline std::vector<SentRequest> RequestsInDebugLines(const std::string& err) {
    std::vector<SentRequest> requests;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(" : ");
        if (line.rfind("OUT ", 0) != 0 || colon == std::string::npos) continue;
        std::vector<uint8_t> frame;
        std::istringstream bytes(line.substr(colon + 3));
        std::string hex;
        while (std::getline(bytes, hex, '$')) {
            if (!hex.empty()) frame.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
        }
        // Instrument requests have 14 bytes; box requests (tags, version) differ.
        if (frame.size() == 14) {
            requests.push_back({frame[4], frame[5], frame[6], frame[7], frame[8]});
        }
    }
    return requests;
}

// Whether a request with this command code is among them.
inline bool SentCommand(const std::vector<SentRequest>& requests, uint8_t command) {
    for (const SentRequest& r : requests) {
        if (r.command == command) return true;
    }
    return false;
}

}  // namespace tw::test
