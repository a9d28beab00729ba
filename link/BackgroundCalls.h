// Runs the blocking calls of the box on a worker thread of their own while the calling thread
// waits and lets its events run. A read call of the box takes up to its whole 200 ms window; made
// on the window's thread it would hold the window still for that long. Made here, the window
// thread runs the event pump every few milliseconds until the call has returned. The calls are
// the same, made in the same order, one at a time: only the thread that waits for them changes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "link/Clock.h"

namespace tw {

class BackgroundCalls {
  public:
    // `sliceMs`: how long the waiting thread waits for the call before it runs the pump again.
    explicit BackgroundCalls(int32_t sliceMs = 5) : sliceMs_(sliceMs) {}
    ~BackgroundCalls();
    BackgroundCalls(const BackgroundCalls&) = delete;
    BackgroundCalls& operator=(const BackgroundCalls&) = delete;

    // Runs `call` on the worker and returns when it has returned, running `pump` (when set)
    // between waits. A call made from inside the pump while another waits is queued behind it,
    // so two calls never run at once. An exception thrown by `call` is thrown here.
    void Run(const std::function<void()>& call, const EventPump& pump);

  private:
    struct Job {
        const std::function<void()>* call;
        bool done = false;
        std::exception_ptr error;
    };
    void Loop();

    const int32_t sliceMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job*> jobs_;
    bool stop_ = false;
    std::thread worker_;  // started by the first call
};

}  // namespace tw
