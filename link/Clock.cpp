/*
 * Implements the real clock with the standard library, and the fake clock's wall time.
 */
#include "link/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tw {

int64_t SystemClock::NowMs() {
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so only differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

LocalDateTime SystemClock::LocalNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t tt = system_clock::to_time_t(now);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &tt);
#else
    localtime_r(&tt, &tm);
#endif
    LocalDateTime r;
    r.year = tm.tm_year + 1900;
    r.month = tm.tm_mon + 1;
    r.day = tm.tm_mday;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    // The millisecond comes from the same system_clock reading as the seconds, so the two agree.
    r.millisecond =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return r;
}

// Wall time is the start time plus the fake milliseconds passed since SetWallStart, so Advance
// moves it too.
LocalDateTime FakeClock::LocalNow() { return AddMilliseconds(wallStart_, now_ - wallBaseMs_); }

}  // namespace tw
