// Time sources for the device link: a steady millisecond tick for time-outs and the local
// wall-clock time for log lines. The real program uses SystemClock; tests and the simulator use
// FakeClock, which only moves when told, so a ten-second time-out runs in microseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/DateTime.h"

namespace tw {

class Clock {
public:
    virtual ~Clock() = default;
    // Steady milliseconds since an arbitrary start; never goes backwards.
    virtual int64_t NowMs() = 0;
    // Waits the given time: a real sleep for SystemClock, an advance for FakeClock.
    virtual void SleepMs(int64_t ms) = 0;
    // The local wall-clock time.
    virtual LocalDateTime LocalNow() = 0;
};

class SystemClock final : public Clock {
public:
    int64_t NowMs() override;
    void SleepMs(int64_t ms) override;
    LocalDateTime LocalNow() override;
};

// A clock that moves only through SleepMs/Advance. Its wall-clock time moves with it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(LocalDateTime wallStart = {2024, 3, 5, 14, 7, 0, 0}) : wallStart_(wallStart) {}
    int64_t NowMs() override { return now_; }
    void SleepMs(int64_t ms) override {
        if (ms > 0) now_ += ms;
    }
    void Advance(int64_t ms) { SleepMs(ms); }
    LocalDateTime LocalNow() override;
    void SetWallStart(const LocalDateTime& t) {
        wallStart_ = t;
        wallBaseMs_ = now_;
    }

private:
    int64_t now_ = 0;
    int64_t wallBaseMs_ = 0;
    LocalDateTime wallStart_;
};

// Lets pending user-interface events run while the link waits (QCoreApplication::processEvents
// in the program, nothing in the command line and the tests).
using EventPump = std::function<void()>;
// Receives the link's debug log lines (the main window's log panel, stderr, or a test vector).
using LogSink = std::function<void(const std::string&)>;


}  // namespace tw
