/*
 * Runs queued calls one at a time on a worker thread started by the first Run. Run queues a Job,
 * wakes Loop, and waits on finished_ in slices of sliceMs_, running the pump between slices, until
 * Loop marks the job done.
 */
#include "link/BackgroundCalls.h"

#include <chrono>
#include <exception>

namespace tw {

BackgroundCalls::~BackgroundCalls() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundCalls::Run(const std::function<void()>& call, const EventPump& pump) {
    // The Job stays on this stack frame because Run returns only after Loop has set done.
    Job job{&call, false, nullptr};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) worker_ = std::thread([this] { Loop(); });
        jobs_.push_back(&job);
    }
    wake_.notify_one();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (finished_.wait_for(lock, std::chrono::milliseconds(sliceMs_),
                                   [&job] { return job.done; })) {
                break;
            }
        }
        if (pump) pump();
    }
    if (job.error) std::rethrow_exception(job.error);
}

void BackgroundCalls::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing is left to run
        Job* job = jobs_.front();
        // The lock is released during the call so that a Run made from inside the pump can queue
        // its job.
        lock.unlock();
        try {
            (*job->call)();
        } catch (...) {
            job->error = std::current_exception();
        }
        lock.lock();
        jobs_.pop_front();
        job->done = true;
        finished_.notify_all();
    }
}

}  // namespace tw
