// The real link over a simulated box on a fake clock, with the link's log collected.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "sim/SimBox.h"

namespace tw::sim::test {

// Test fixture that builds the real BoxLink over one simulated box on a fake clock, keeps every
// log line the link emits, and sends single requests through it. Members are used in declaration
// order: `clock` is built first because the constructor hands it to both the box and the link.
class SimLink {
  public:
    explicit SimLink(SimConfig config = {}, LocalDateTime wall = {2024, 3, 5, 14, 7, 0, 0})
        : clock(wall) {
        auto box = MakeSimBox(clock, config);
        // Keep a plain pointer before the box is moved into the driver list. From here on the link
        // owns the box, so `sim` stays valid only while `link` lives.
        sim = box.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(box));
        link = std::make_unique<BoxLink>(std::move(drivers), clock, EventPump{},
                                         [this](const std::string& l) { log.push_back(l); });
        // Loading must succeed before opening is tried, because `&&` skips the open otherwise. A
        // failure is kept in `opened` instead of stopping construction, so a test can check it and
        // report it.
        opened = link->LoadBoxDriver() && link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription);
    }

    // Runs an instrument request; the record is kept in `record`.
    TCQelMsgRecord& Instrument(uint8_t code, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0,
                               uint8_t address = 0x01) {
        *record = TCQelMsgRecord{};
        record->Address = address;
        record->Command = code;
        record->Arg1 = a1;
        record->Arg2 = a2;
        record->Arg3 = a3;
        RunInstrumentRequest(*link, *record);
        return *record;
    }

    // Sends a box request whose command is `letter`, with the bytes of `payload` copied in and
    // counted in PayloadCount. Like Instrument, it clears and reuses the one `record`, so a
    // reference returned by an earlier call then shows the newer request.
    TCQelMsgRecord& Box(uint8_t letter, const std::string& payload = {}) {
        *record = TCQelMsgRecord{};
        record->Command = letter;
        std::copy(payload.begin(), payload.end(), record->Payload.begin());
        record->PayloadCount = static_cast<uint8_t>(payload.size());
        RunBoxRequest(*link, *record);
        return *record;
    }

    // The reply data of the last request: only the first DataLen bytes of DataBuf count.
    Bytes Data() const {
        return Bytes(record->DataBuf.begin(), record->DataBuf.begin() + record->DataLen);
    }

    // True when any log line starts with `prefix`. An rfind that starts at position 0 can only
    // match at the beginning of the line.
    bool Logged(const std::string& prefix) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    FakeClock clock;
    SimBox* sim = nullptr;
    std::unique_ptr<BoxLink> link;
    std::vector<std::string> log;
    std::unique_ptr<TCQelMsgRecord> record = std::make_unique<TCQelMsgRecord>();
    bool opened = false;
};

// `count` bytes of `b` starting at `from`. The caller must keep from + count within b.size().
inline Bytes Slice(const Bytes& b, size_t from, size_t count) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

}  // namespace tw::sim::test
