/*
 * Converts queue entries to escaped, tab-separated lines and back, and keeps them in a file one
 * per line. ParseQueueLine is the one test of what counts as an entry: Load returns the lines it
 * accepts in file order, and RemoveFirst counts the same lines, so a count taken from Load drops
 * exactly those entries. Append only adds at the end, and RemoveFirst rewrites the file through a
 * copy renamed over it.
 */
#include "archive/core/ArchiveQueue.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "archive/core/TimeText.h"

namespace tw::archive {

namespace {

constexpr const char* kFileEntry = "file";
constexpr const char* kAuditEntry = "audit";

// Only backslash, tab, LF and CR are escaped, so an escaped field holds no raw tab or line end and
// splitting on tabs in Fields is unambiguous.
std::string Escaped(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// The fields of a line; nullopt when an escape is broken.
std::optional<std::vector<std::string>> Fields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one field and "a\tb\t" gives three, the
    // last empty; f[0] therefore always exists.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c != '\\') {
            fields.back() += c;
        } else if (++i < line.size()) {
            switch (line[i]) {
                case '\\': fields.back() += '\\'; break;
                case 't': fields.back() += '\t'; break;
                case 'n': fields.back() += '\n'; break;
                case 'r': fields.back() += '\r'; break;
                // An unknown escape such as "\x", or a backslash at the very end of the line,
                // rejects the whole line.
                default: return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

std::string Reason(const std::string& path, const char* what) {
    std::error_code ec(errno, std::generic_category());
    return std::string("cannot ") + what + " the archive's queue " + path + ": " + ec.message();
}

}  // namespace

std::string QueueLine(const QueueEntry& entry) {
    if (const auto* file = std::get_if<QueuedFile>(&entry)) {
        return std::string(kFileEntry) + '\t' +
               (file->source == DownloadSource::Download ? "download" : "import") + '\t' +
               Escaped(file->path);
    }
    const auto& r = std::get<AuditRecord>(entry);
    std::string line = kAuditEntry;
    // The order here must match the indexes ParseQueueLine reads, f[1] to f[9].
    for (const std::string& field :
         {SecondText(r.at), r.workstation, r.osUser, std::to_string(r.accessLevel), r.serial,
          r.operation, r.valueBefore, r.valueAfter, r.outcome}) {
        line += '\t' + Escaped(field);
    }
    return line;
}

std::optional<QueueEntry> ParseQueueLine(const std::string& line) {
    const auto fields = Fields(line);
    if (!fields) return std::nullopt;
    const std::vector<std::string>& f = *fields;
    if (f[0] == kFileEntry && f.size() == 3 && !f[2].empty() &&
        (f[1] == "download" || f[1] == "import")) {
        return QueuedFile{f[2], f[1] == "download" ? DownloadSource::Download
                                                   : DownloadSource::Import};
    }
    if (f[0] != kAuditEntry || f.size() != 10) return std::nullopt;
    const auto at = ParseSecondText(f[1]);
    // The level must be one to three digits, so std::stoi cannot throw: "12" gives 12, while "-1",
    // "" and "1000" reject the line.
    if (!at || f[4].empty() || f[4].size() > 3 ||
        f[4].find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return AuditRecord{*at,   f[2], f[3], std::stoi(f[4]), f[5], f[6],
                       f[7], f[8], f[9]};
}

bool ArchiveQueue::Load(std::vector<QueueEntry>& entries, std::string& error,
                        std::vector<std::string>* skipped) const {
    entries.clear();
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, is an empty queue.
    if (!std::filesystem::exists(path_, ec)) return true;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        error = Reason(path_, "read");
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Lines ending in CR LF are read like lines ending in LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (auto entry = ParseQueueLine(line)) {
            entries.push_back(std::move(*entry));
        } else if (skipped != nullptr) {
            skipped->push_back(line);
        }
    }
    // Reaching the end sets failbit and eofbit, which is normal; only badbit means the read
    // failed.
    if (in.bad()) {
        error = Reason(path_, "read");
        return false;
    }
    return true;
}

bool ArchiveQueue::Append(const QueueEntry& entry, std::string& error) const {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    // A folder that cannot be made shows up as the stream failing to open.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << QueueLine(entry) << '\n';
    out.flush();
    if (!out) {
        error = Reason(path_, "write");
        return false;
    }
    return true;
}

bool ArchiveQueue::RemoveFirst(std::size_t count, std::string& error) const {
    // Lines as they are, so that a line this program cannot read is carried over untouched.
    std::vector<std::string> lines;
    {
        std::ifstream in(path_, std::ios::binary);
        // Unlike Load, a missing file is an error here.
        if (!in) {
            error = Reason(path_, "read");
            return false;
        }
        std::string line;
        std::size_t entries = 0;
        while (std::getline(in, line)) {
            std::string bare = line;
            if (!bare.empty() && bare.back() == '\r') bare.pop_back();
            if (bare.empty()) continue;
            // Only lines that parse are counted, so with count 2 and the lines A, junk, B, C the
            // kept lines are junk and C; blank lines are dropped and a trailing CR is not written
            // back.
            if (entries < count && ParseQueueLine(bare)) {
                ++entries;
                continue;
            }
            lines.push_back(bare);
        }
    }
    std::error_code ec;
    // With nothing left the file is removed rather than left empty.
    if (lines.empty()) {
        std::filesystem::remove(path_, ec);
        if (ec) error = "cannot remove the archive's queue " + path_ + ": " + ec.message();
        return !ec;
    }
    const std::string temporary = path_ + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        out.flush();
        if (!out) {
            error = Reason(temporary, "write");
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // If the rename fails the old queue stays as it was and only the copy is removed.
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        error = "cannot replace the archive's queue " + path_ + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace tw::archive
