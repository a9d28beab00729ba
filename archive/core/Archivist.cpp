/*
 * Archives queued entries on a worker thread of its own. Callers append each file or audit record
 * to the queue file under queueFile_ and wake the worker. The worker loads the whole queue, opens
 * the database when needed, archives entries in order and removes each from the front of the queue
 * once it is in. mutex_ guards the flags pending_, retryAsked_, busy_ and stop_ that Run waits on,
 * and waiting_ is resynced from the queue file on every pass. A failed open or write keeps the
 * entries queued and sets unreachable_, after which Run wakes by itself every retryEvery_.
 */
#include "archive/core/Archivist.h"

#include <filesystem>
#include <utility>
#include <system_error>

namespace tw::archive {

namespace {

// The last path component, for notices: "logs/a.dlg" gives "a.dlg".
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A reason as the first part of a sentence: without the full stop some libraries end it with.
std::string Clause(std::string text) {
    // Strips trailing full stops, spaces and newlines, so "disk full.\n" becomes "disk full"
    // before ". " is appended; a text of only those characters becomes empty.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

std::string Entries(std::size_t n) {
    // "1 entry waits", "3 entries wait", and 0 also takes the plural: "0 entries wait".
    return std::to_string(n) + (n == 1 ? " entry waits" : " entries wait");
}

}  // namespace

// Wraps the fixed location in a Locate that never sets error and always returns it, so both
// constructors share one path.
Archivist::Archivist(ArchiveLocation location, std::string queuePath, Notify notify,
                     std::chrono::milliseconds retryEvery)
    : Archivist([location = std::move(location)](
                    std::string&) -> std::optional<ArchiveLocation> { return location; },
                std::move(queuePath), std::move(notify), retryEvery) {}

Archivist::Archivist(Locate locate, std::string queuePath, Notify notify,
                     std::chrono::milliseconds retryEvery)
    : locate_(std::move(locate)),
      queue_(std::move(queuePath)),
      notify_(std::move(notify)),
      retryEvery_(retryEvery) {
    // The thread starts last, after every member it reads is set; pending_ starts true, so its
    // first pass drains whatever the queue file already holds.
    worker_ = std::thread([this] { Run(); });
}

Archivist::~Archivist() {
    {
        const std::lock_guard lock(mutex_);
        // Set under mutex_ so the predicates in Run cannot miss it between their check and their
        // sleep; join then waits for at most the entry in progress, since Drain checks stop_
        // before each one.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool Archivist::ArchiveFile(const std::string& path, DownloadSource source) {
    return Queue(QueuedFile{path, source});
}

bool Archivist::Record(const AuditRecord& record) { return Queue(record); }

bool Archivist::Queue(const QueueEntry& entry) {
    std::string error;
    bool appended = false;
    {
        // Serialises appends with the worker's Load and RemoveFirst; waiting_ is raised only once
        // the entry is on disk.
        const std::lock_guard lock(queueFile_);
        appended = queue_.Append(entry, error);
        if (appended) ++waiting_;
    }
    if (!appended) {
        // Not even kept for later: the worker still tries what else waits, the user is told.
        Tell(ArchiveNotice::Kind::QueueFailed, error);
    }
    // Woken even after a failed append, so entries queued earlier are still tried.
    Wake();
    return appended;
}

void Archivist::Retry() {
    {
        const std::lock_guard lock(mutex_);
        // Run takes this with std::exchange, so several Retry calls before the worker gets to it
        // count as one.
        retryAsked_ = true;
    }
    Wake();
}

void Archivist::Wake() {
    {
        const std::lock_guard lock(mutex_);
        // pending_ is set under the lock before notifying, so a worker between its predicate check
        // and its wait cannot lose the wakeup.
        pending_ = true;
    }
    wake_.notify_all();
}

void Archivist::WaitIdle() {
    std::unique_lock lock(mutex_);
    // A Wake that arrives during a drain leaves pending_ true, so the waiter sleeps through that
    // next pass as well.
    idle_.wait(lock, [this] { return stop_ || (!pending_ && !busy_); });
}

void Archivist::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!pending_) {
            // Entries kept back by a database that did not answer are tried again after a while.
            if (unreachable_ && waiting_ > 0) {
                // wait_for gives false only when retryEvery_ ran out with neither stop_ nor
                // pending_ set; pending_ is then set so the loop drains again on its own.
                if (!wake_.wait_for(lock, retryEvery_, [this] { return stop_ || pending_; })) {
                    pending_ = true;
                }
            } else {
                wake_.wait(lock, [this] { return stop_ || pending_; });
            }
            continue;
        }
        pending_ = false;
        const bool retryAsked = std::exchange(retryAsked_, false);
        busy_ = true;
        // The lock is released for the drain so callers can Queue, Wake or Retry meanwhile; busy_
        // keeps WaitIdle waiting until it ends.
        lock.unlock();
        Drain(retryAsked);
        lock.lock();
        busy_ = false;
        // Idle is announced only when no wakeup came in during the drain; otherwise another pass
        // follows first.
        if (!pending_) idle_.notify_all();
    }
    idle_.notify_all();
}

bool Archivist::Open() {
    // The open connection is reused; only a failed entry in Drain drops it.
    if (db_) return true;
    std::string error;
    const std::optional<ArchiveLocation> location = locate_(error);
    if (!location) {
        // With entries waiting, unreachable_ makes Run try again on its timer.
        unreachable_ = true;
        Tell(ArchiveNotice::Kind::NotInUse,
             "The archive is not in use: " + Clause(error) + ". " + Entries(waiting_) +
                 " and will be archived once the setting is right (then Retry).");
        return false;
    }
    db_ = OpenArchive(*location, error);
    if (!db_) {
        unreachable_ = true;
        Tell(ArchiveNotice::Kind::Unreachable,
             "The archive cannot be reached: " + Clause(error) + ". " + Entries(waiting_) +
                 " and will be archived when it answers again.");
        return false;
    }
    return true;
}

void Archivist::Drain(bool retryAsked) {
    std::vector<QueueEntry> entries;
    std::string error;
    {
        const std::lock_guard lock(queueFile_);
        // The whole queue is read each pass, and waiting_ is reset to its true size, whatever the
        // counter said before.
        if (!queue_.Load(entries, error)) {
            Tell(ArchiveNotice::Kind::QueueFailed, error);
            return;
        }
        waiting_ = entries.size();
    }
    if (entries.empty()) {
        // Asked to try again with nothing waiting: say whether the archive answers now.
        if (retryAsked && Open()) {
            Tell(ArchiveNotice::Kind::Ready, "The archive answers; nothing waits.");
        }
        // unreachable_ stays set only when a Retry found the archive still unreachable.
        if (!retryAsked || db_) unreachable_ = false;
        return;
    }
    // Open has already told the user why it failed.
    if (!Open()) return;
    for (const QueueEntry& entry : entries) {
        {
            const std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        ArchiveNotice notice;
        if (!ArchiveEntry(entry, notice)) {
            // A connection that failed once is not trusted again: the next try opens a new one.
            db_.reset();
            unreachable_ = true;
            Tell(ArchiveNotice::Kind::Unreachable,
                 Clause(notice.text) + ". " + Entries(waiting_) +
                     " and will be archived when the archive answers again.");
            return;
        }
        {
            const std::lock_guard lock(queueFile_);
            // Callers only append, so the entry just archived is still the first in the file even
            // if others were queued meanwhile.
            if (!queue_.RemoveFirst(1, error)) {
                // Archived, but still queued: archiving it again later changes nothing for a
                // file; the worker stops here so that a record is not added twice now.
                Tell(ArchiveNotice::Kind::QueueFailed, error);
                return;
            }
            if (waiting_ > 0) --waiting_;
        }
        notice.waiting = waiting_;
        if (notify_) notify_(notice);
    }
    // Reached only when every loaded entry went in; entries appended during the pass are drained
    // next, since Queue set pending_.
    unreachable_ = false;
}

bool Archivist::ArchiveEntry(const QueueEntry& entry, ArchiveNotice& notice) {
    // False only when the database failed; a file the import refuses still returns true with
    // Refused, so it leaves the queue.
    if (const auto* record = std::get_if<AuditRecord>(&entry)) {
        std::string error;
        if (!AppendAudit(*db_, *record, error)) {
            notice.text = "The audit record of " + record->operation + " was not archived: " + error;
            return false;
        }
        notice.kind = ArchiveNotice::Kind::Recorded;
        notice.text = "Recorded in the archive: " + record->operation +
                      (record->serial.empty() ? std::string() : ", " + record->serial) + ".";
        return true;
    }
    const auto& file = std::get<QueuedFile>(entry);
    ImportOptions options;
    options.source = file.source;
    const ImportResult r = ImportDataLogFile(*db_, file.path, options);
    // Only a database failure keeps the file queued; any other failure of the import is the file's
    // own.
    if (!r.ok && r.databaseFailed) {
        notice.text = FileName(file.path) + " was not archived: " + r.error;
        return false;
    }
    if (!r.ok) {
        notice.kind = ArchiveNotice::Kind::Refused;
        notice.text = FileName(file.path) + " cannot be archived: " + r.error;
        return true;
    }
    notice.kind = ArchiveNotice::Kind::Archived;
    notice.text = "Archived " + FileName(file.path) + ": " + std::to_string(r.newSessions) +
                  (r.newSessions == 1 ? " new session, " : " new sessions, ") +
                  std::to_string(r.alreadyArchived) + " already archived.";
    return true;
}

void Archivist::Tell(ArchiveNotice::Kind kind, std::string text) {
    // Carries waiting_ as it stands when the notice is given.
    if (notify_) notify_(ArchiveNotice{kind, std::move(text), waiting_});
}

}  // namespace tw::archive
