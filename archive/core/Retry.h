// Running a transaction again when another writer got in the way of it: a busy or locked SQLite
// file, a deadlock or a serialization failure on PostgreSQL. Such a failure says nothing about
// the work itself; the same transaction, run again from its beginning a moment later, goes
// through.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace tw::archive {

struct RetryPolicy {
    int attempts = 8;  // runs in all, the first one included
    std::chrono::milliseconds firstPause{100};
    std::chrono::milliseconds longestPause{4000};
};

// Told, one line each time, that a transaction is run again and why.
using RetryLog = std::function<void(const std::string&)>;

enum class Attempt {
    Done,      // it went through (or failed for a reason that running it again does not change)
    Conflict,  // another writer got in the way: nothing of it was kept, run it again
};

// Runs `attempt` until it is Done or has met a conflict `policy.attempts` times; returns the
// last answer. Before each new run it waits, the pause doubling from `firstPause` up to
// `longestPause`, with a random share so that writers that collided do not meet again in step.
// `attempt` sets `reason` when it meets a conflict; `what` names the work in the log's lines.
Attempt RunRetrying(const std::function<Attempt(std::string& reason)>& attempt,
                    const RetryPolicy& policy, const RetryLog& log, const std::string& what);

// The pause before run `run` (2, 3, ...), without its random share.
std::chrono::milliseconds RetryPause(const RetryPolicy& policy, int run);

// What a result says once the attempts are used up: "REASON (N runs, each held up by another
// writer)".
std::string GaveUp(const std::string& reason, const RetryPolicy& policy);

}  // namespace tw::archive
