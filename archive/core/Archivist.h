// Archives what the program does, in the background and without losing anything: every DataLog
// file it saves and every audit record of its operations is first written to the queue file
// (ArchiveQueue.h), then archived by a worker thread of its own and taken out of the queue once
// the database has it. A database that cannot be reached holds up nobody: the entries wait in
// the queue and go in at the next start, with the next entry, on Retry(), or by themselves a
// while later.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/ArchiveQueue.h"
#include "archive/core/Audit.h"
#include "archive/core/Database.h"
#include "archive/core/Import.h"

namespace tw::archive {

struct ArchiveNotice {
    enum class Kind {
        Archived,     // a file went in (or was archived already)
        Recorded,     // an audit record went in
        Refused,      // a file that cannot be archived (gone, unreadable, no serial number):
                      // taken out of the queue; the file itself is left as it is
        Unreachable,  // the database could not be opened or failed: the entries wait
        NotInUse,     // the archive's setting is refused: the entries wait until it is right
        Ready,        // asked to try again: the archive answers, and nothing waits
        QueueFailed,  // the queue file cannot be read or written
    };
    Kind kind = Kind::Archived;
    std::string text;         // one line for the user
    std::size_t waiting = 0;  // entries still waiting in the queue
};

class Archivist {
  public:
    // Called on the worker thread, once for each entry and each failure.
    using Notify = std::function<void(const ArchiveNotice&)>;
    // Where the archive is, asked each time the worker opens it (the settings file as it is
    // then); nullopt with `error` set while the setting is refused.
    using Locate = std::function<std::optional<ArchiveLocation>(std::string& error)>;

    // Starts the worker, which goes through what an earlier run left in the queue at once.
    // `retryEvery`: how long entries wait for a database that could not be reached before the
    // worker tries again by itself.
    Archivist(ArchiveLocation location, std::string queuePath, Notify notify,
              std::chrono::milliseconds retryEvery = std::chrono::seconds(60));
    // The same, with the archive found by `locate`: entries are queued even while it finds none,
    // and archived once it does.
    Archivist(Locate locate, std::string queuePath, Notify notify,
              std::chrono::milliseconds retryEvery = std::chrono::seconds(60));
    // Ends the worker after the entry it is archiving; whatever is left stays in the queue.
    ~Archivist();
    Archivist(const Archivist&) = delete;
    Archivist& operator=(const Archivist&) = delete;

    // Queues a DataLog file the program saved (or imports) and has it archived. False, with a
    // QueueFailed notice, when even the queue cannot be written.
    bool ArchiveFile(const std::string& path, DownloadSource source = DownloadSource::Download);
    // Queues an audit record and has it archived.
    bool Record(const AuditRecord& record);
    // Tries the waiting entries again now (with nothing waiting: finds and opens the archive,
    // and says whether it answers).
    void Retry();
    // Waits until the worker has done everything it can do now (for the command line, which
    // ends right after, and for tests).
    void WaitIdle();

    std::size_t Waiting() const { return waiting_; }

  private:
    bool Queue(const QueueEntry& entry);
    void Wake();
    void Run();
    void Drain(bool retryAsked);
    // Opens the archive unless the connection is there. False, with the notice given, when it
    // cannot be found or opened.
    bool Open();
    // Archives one entry. False when the database failed (the entry stays queued).
    bool ArchiveEntry(const QueueEntry& entry, ArchiveNotice& notice);
    void Tell(ArchiveNotice::Kind kind, std::string text);

    const Locate locate_;
    const ArchiveQueue queue_;
    const Notify notify_;
    const std::chrono::milliseconds retryEvery_;

    std::unique_ptr<Database> db_;  // the worker's own connection
    std::mutex queueFile_;          // the queue file: appended by callers, rewritten by the worker
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool pending_ = true;  // go through the queue (at the start: what an earlier run left)
    bool retryAsked_ = false;
    bool busy_ = false;
    bool stop_ = false;
    bool unreachable_ = false;
    std::atomic<std::size_t> waiting_{0};
    std::thread worker_;
};

}  // namespace tw::archive
