// What waits to be archived: DataLog files the program saved and audit records of its
// operations, kept in a small text file in the data folder from the moment they arise until the
// archive has taken them. So a database that cannot be reached, a program that is closed or a
// computer that goes down loses nothing: the entries are archived at the next start, or as soon
// as the database answers again.
//
// The file holds one entry per line, its fields separated by tabs ("\\", "\t", "\n" and "\r"
// within a field written as \\, \t, \n and \r):
//   file<TAB>download|import<TAB>PATH
//   audit<TAB>yyyy-mm-dd hh:mm:ss<TAB>workstation<TAB>user<TAB>level<TAB>serial<TAB>operation
//        <TAB>before<TAB>after<TAB>outcome
// A new entry is appended; an entry that was archived is taken out by writing the rest to a new
// file that then replaces the old one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/core/Audit.h"
#include "archive/core/Import.h"

namespace tw::archive {

inline constexpr const char* kArchiveQueueFileName = "archive-queue.txt";

struct QueuedFile {
    std::string path;
    DownloadSource source = DownloadSource::Download;
    friend bool operator==(const QueuedFile&, const QueuedFile&) = default;
};

using QueueEntry = std::variant<QueuedFile, AuditRecord>;

// One entry as its line (without the line end), and back; nullopt for a line that is no entry.
std::string QueueLine(const QueueEntry& entry);
std::optional<QueueEntry> ParseQueueLine(const std::string& line);

class ArchiveQueue {
  public:
    explicit ArchiveQueue(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // Reads the file; a missing file is an empty queue. Lines that are no entry are skipped
    // (and kept in `skipped`, for a message). False with `error` when the file cannot be read.
    bool Load(std::vector<QueueEntry>& entries, std::string& error,
              std::vector<std::string>* skipped = nullptr) const;
    // Appends an entry (creating the file and its folder). False with `error` when it cannot.
    bool Append(const QueueEntry& entry, std::string& error) const;
    // Takes the first `count` entries out, keeping whatever follows them, also entries appended
    // since they were loaded. False with `error` when the file cannot be rewritten.
    bool RemoveFirst(std::size_t count, std::string& error) const;

  private:
    std::string path_;
};

}  // namespace tw::archive
