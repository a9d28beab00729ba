/*
 * Runs a transaction callback again after conflicts, with pauses that grow and carry a random
 * share. RunRetrying calls the attempt and stops on Done or once policy.attempts runs are used up.
 * Otherwise it takes RetryPause for the next run, adds up to half of it at random, logs the line
 * and sleeps.
 */
#include "archive/core/Retry.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

namespace tw::archive {

// With the defaults, run 2 waits 100 ms, run 3 waits 200 ms and run 7 waits 3200 ms. For run 8 the
// pause doubles to 6400 ms and is capped at 4000 ms. Run 1 or less gets firstPause.
std::chrono::milliseconds RetryPause(const RetryPolicy& policy, int run) {
    std::chrono::milliseconds pause = policy.firstPause;
    for (int i = 2; i < run && pause < policy.longestPause; ++i) pause *= 2;
    return std::min(pause, policy.longestPause);
}

std::string GaveUp(const std::string& reason, const RetryPolicy& policy) {
    return reason + " (" + std::to_string(policy.attempts) +
           " runs, each held up by another writer)";
}

Attempt RunRetrying(const std::function<Attempt(std::string& reason)>& attempt,
                    const RetryPolicy& policy, const RetryLog& log, const std::string& what) {
    // One generator per thread, seeded from the thread id and the clock, so that threads that
    // collided draw different pauses; thread_local keeps it across calls.
    thread_local std::minstd_rand random(static_cast<unsigned>(
        std::hash<std::thread::id>()(std::this_thread::get_id()) ^
        static_cast<std::size_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    for (int run = 1;; ++run) {
        std::string reason;
        const Attempt a = attempt(reason);
        // A conflict on the last run is returned as it is, and the caller can word it with GaveUp.
        // An attempts value of 1 or less runs once.
        if (a == Attempt::Done || run >= policy.attempts) return a;
        const std::chrono::milliseconds base = RetryPause(policy, run + 1);
        // Between the pause and half as much again.
        const auto pause =
            base + std::chrono::milliseconds(std::uniform_int_distribution<long long>(
                       0, std::max<long long>(0, base.count() / 2))(random));
        if (log) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f",
                          static_cast<double>(pause.count()) / 1000);
            log(what + " met another writer (" + reason + "); run again in " + seconds + " s (" +
                std::to_string(run + 1) + " of " + std::to_string(policy.attempts) + ")");
        }
        std::this_thread::sleep_for(pause);
    }
}

}  // namespace tw::archive
