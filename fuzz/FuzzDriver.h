// A box driver for the reply fuzzers: it answers every written request with the same reply
// bytes, handed out in read calls of a chosen size, and is silent before the first write and
// after the reply. Each read advances the fake clock by the 200 ms read window, as a real box
// read does, so a silent line ends the read at the link's time-out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/BoxDriver.h"
#include "link/Clock.h"
#include "link/Link.h"

namespace tw::fuzz {

class FuzzDriver : public BoxDriver {
  public:
    FuzzDriver(FakeClock& clock, const uint8_t* reply, size_t size, uint32_t chunk, size_t repeatTo)
        : clock_(clock), reply_(reply, reply + size), chunk_(chunk == 0 ? 10000 : chunk) {
        // Repeating the reply up to `repeatTo` bytes makes replies longer than the link's
        // 10000-byte buffers.
        if (!reply_.empty()) {
            while (reply_.size() < repeatTo) {
                reply_.insert(reply_.end(), reply,
                              reply + std::min(size, repeatTo - reply_.size()));
            }
        }
    }

    std::string Name() const override { return "Fuzz"; }
    bool Load() override { return true; }
    void Free() override {}
    bool ListDescription(uint32_t index, std::string& d) override {
        if (index != 0) return false;
        d = kBoxDescription;
        return true;
    }
    bool CreateByDescription(const std::string&) override { return open_ = true; }
    bool SetCommTimeouts(const FtCommTimeouts&) override { return true; }
    bool SetupComm(uint32_t, uint32_t) override { return true; }
    bool GetCommState(Ftdcb&) override { return true; }
    bool SetCommState(const Ftdcb&) override { return true; }
    uint32_t Write(const uint8_t*, uint32_t count) override {
        pos_ = 0;
        sending_ = true;
        return count;
    }
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override {
        clock_.Advance(200);
        if (!sending_ || pos_ >= reply_.size()) return 0;
        const size_t n = std::min<size_t>({chunk_, capacity, reply_.size() - pos_});
        std::memcpy(buffer, reply_.data() + pos_, n);
        pos_ += n;
        return static_cast<uint32_t>(n);
    }
    void CloseHandle() override { open_ = false; }
    bool IsOpen() const override { return open_; }

  private:
    FakeClock& clock_;
    std::vector<uint8_t> reply_;
    size_t chunk_;
    size_t pos_ = 0;
    bool sending_ = false;
    bool open_ = false;
};

// An open link over a FuzzDriver. The first input byte is the caller's (command code or letter);
// the second chooses how the reply arrives: bits 0-6 the read size in units of 8 bytes (0: all
// in one read; a real box delivers about 190 bytes a read), bit 7 repeats the reply to 12000
// bytes. The rest is the reply. The read time-out is one second.
struct FuzzLink {
    FakeClock clock{{2024, 3, 5, 14, 3, 27, 0}};
    std::unique_ptr<BoxLink> link;
    std::vector<std::string> log;

    FuzzLink(const uint8_t* data, size_t size) {
        const uint8_t mode = size > 0 ? data[0] : 0;
        const uint32_t chunk = (mode & 0x7Fu) * 8u;
        const size_t repeatTo = (mode & 0x80) ? 12000 : 0;
        const uint8_t* reply = size > 0 ? data + 1 : data;
        const size_t replySize = size > 0 ? size - 1 : 0;
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::make_unique<FuzzDriver>(clock, reply, replySize, chunk, repeatTo));
        link = std::make_unique<BoxLink>(std::move(drivers), clock, EventPump{},
                                         [this](const std::string& l) { log.push_back(l); });
        link->ReadTimeoutMs = 1000;
        link->LoadBoxDriver();
        link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription);
    }
};

// Aborts (a finding for the fuzzer) when a condition the code promises does not hold.
inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace tw::fuzz
