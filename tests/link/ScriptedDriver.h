// A box driver for link tests: each read call returns the next scripted chunk (or nothing) and
// advances the fake clock by the 200 ms read window; writes are recorded.
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "link/BoxDriver.h"
#include "link/Clock.h"

namespace tw::test {

class ScriptedDriver : public BoxDriver {
public:
    explicit ScriptedDriver(FakeClock& clock) : clock_(clock) {}

    std::deque<std::vector<uint8_t>> chunks;  // one entry per read call; empty = silence
    bool endlessData = false;                 // every read brings one byte 0xAA
    std::vector<std::vector<uint8_t>> written;
    int reads = 0;

    std::string Name() const override { return "Scripted"; }
    bool Load() override { return true; }
    void Free() override {}
    bool ListDescription(uint32_t index, std::string& d) override {
        if (index != 0) return false;
        d = "QEL(R) Tx Reader / ID Tag Writer";
        return true;
    }
    bool CreateByDescription(const std::string&) override { return open_ = true; }
    bool SetCommTimeouts(const FtCommTimeouts&) override { return true; }
    bool SetupComm(uint32_t, uint32_t) override { return true; }
    bool GetCommState(Ftdcb&) override { return true; }
    bool SetCommState(const Ftdcb&) override { return true; }
    uint32_t Write(const uint8_t* data, uint32_t count) override {
        written.emplace_back(data, data + count);
        return count;
    }
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override {
        ++reads;
        clock_.Advance(200);
        if (endlessData) {
            buffer[0] = 0xAA;
            return 1;
        }
        if (chunks.empty()) return 0;
        std::vector<uint8_t> c = std::move(chunks.front());
        chunks.pop_front();
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(c.size(), capacity));
        if (n > 0) std::memcpy(buffer, c.data(), n);
        return n;
    }
    void CloseHandle() override { open_ = false; }
    bool IsOpen() const override { return open_; }

private:
    FakeClock& clock_;
    bool open_ = false;
};

}  // namespace tw::test
