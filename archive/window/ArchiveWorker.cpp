/*
 * Runs the window's jobs in order on one thread: Post queues a job and counts it pending, Loop
 * opens the archive lazily and runs each job, and Finished runs the job's Then on the window's
 * thread, signalling busyChanged(false) once none remain.
 */
#include "archive/window/ArchiveWorker.h"

#include <QMetaObject>

namespace tw::archive::window {

// thread_ is declared last, so Loop starts only after the mutex, queue and opener exist.
ArchiveWorker::ArchiveWorker(Opener opener, QObject* parent)
    : QObject(parent), opener_(std::move(opener)), thread_([this] { Loop(); }) {}

ArchiveWorker::~ArchiveWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void ArchiveWorker::Post(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // Only the first of a run of jobs signals busy; pending_ falls again in Finished.
    if (pending_++ == 0) emit busyChanged(true);
    wake_.notify_one();
}

void ArchiveWorker::Deliver(std::function<void()> fn) {
    // Queued to this object: dropped by Qt when the worker (and so the window) is gone.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void ArchiveWorker::Finished(const Then& then) {
    --pending_;
    if (then) then();
    if (pending_ == 0) emit busyChanged(false);
}

void ArchiveWorker::Loop() {
    std::unique_ptr<Database> db;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string openError;
        // A failed open leaves db null, so the next job tries opening again.
        if (!db) db = opener_(openError);
        bool failed = false;
        Then then = job(db.get(), openError, failed);
        if (failed) db.reset();
        // Delivered even when `then` is empty, so pending_ still drops.
        Deliver([this, then = std::move(then)] { Finished(then); });
    }
    // Closes the connection on the worker thread that opened it.
    db.reset();
}

}  // namespace tw::archive::window
