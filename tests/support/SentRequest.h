// The instrument requests the simulated box received, decoded for comparison in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "sim/SimBox.h"

namespace tw::test {

// One instrument request as the box received it.
struct SentRequest {
    uint8_t address;
    uint8_t command;
    uint8_t arg1, arg2, arg3;
    friend bool operator==(const SentRequest&, const SentRequest&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentRequest& r) {
    return os << "{addr " << int(r.address) << ", cmd " << int(r.command) << ", " << int(r.arg1)
              << ", " << int(r.arg2) << ", " << int(r.arg3) << "}";
}

// The instrument requests (14-byte frames) among the box's requests from index `from` on.
inline std::vector<SentRequest> InstrumentRequests(const sim::SimBox& box, size_t from = 0) {
    std::vector<SentRequest> r;
    const auto& all = box.Requests();
    for (size_t i = from; i < all.size(); ++i) {
        const auto& f = all[i];
        if (f.size() == 14) r.push_back({f[4], f[5], f[6], f[7], f[8]});
    }
    return r;
}

}  // namespace tw::test
