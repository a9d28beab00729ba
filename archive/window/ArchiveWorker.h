// The archive window's worker: one thread of its own that holds the window's connection to the
// archive and runs its queries and imports one after another, so the window never waits for the
// database. An SQLite or libpq connection belongs to the thread that opened it: it is opened,
// used and closed on the worker thread only.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "archive/core/Database.h"

namespace tw::archive::window {

class ArchiveWorker final : public QObject {
    Q_OBJECT
  public:
    // Opens the archive (on the worker thread); null with `error` set when it cannot.
    using Opener = std::function<std::unique_ptr<Database>(std::string& error)>;
    // What a job hands back to the window's thread, run there when the job has ended.
    using Then = std::function<void()>;
    // A job runs on the worker thread with the archive (null when it cannot be opened; then
    // `openError` says why). It sets `failed` when the database failed it: the connection is
    // closed then and the next job opens it afresh (a server that went away and came back).
    using Job = std::function<Then(Database* db, const std::string& openError, bool& failed)>;

    explicit ArchiveWorker(Opener opener, QObject* parent = nullptr);
    // Lets the job that runs end, drops the jobs not started and closes the connection.
    ~ArchiveWorker() override;

    void Post(Job job);
    // Runs `fn` on the window's thread soon (progress of a job that runs); thread-safe.
    void Deliver(std::function<void()> fn);
    // Jobs posted whose results the window has not had yet.
    int Pending() const { return pending_; }
    bool Busy() const { return pending_ > 0; }

  signals:
    void busyChanged(bool busy);

  private:
    void Loop();
    void Finished(const Then& then);

    Opener opener_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    int pending_ = 0;  // window's thread only
    std::thread thread_;
};

}  // namespace tw::archive::window
