/*
 * Turns command-line operands into a list of files and archives that list in batches.
 * ListImportFiles calls Walk on each folder, which goes down the tree keeping the real path of
 * every folder walked in `seen`, and sorts what each operand gave by path. ImportFiles cuts the
 * list into runs of options.batchFiles and hands each to ImportOneBatch. That function reads and
 * decodes all of its files before it touches the database, then makes one retried attempt to write
 * them in a single ImportBatch. Results reach `done` in list order once each batch has ended.
 */
#include "archive/core/ImportFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "viewer/core/DataLog.h"

namespace tw::archive {

namespace {

namespace fs = std::filesystem;

// The extension is lowered first, so ".DATALOG" and ".DataLog" both match; a name with no
// extension gives "" and fails. The cast to unsigned char keeps std::tolower defined for bytes
// above 127.
bool IsDataLogName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".datalog";
}

// Lists the DataLog files of `folder` and its sub-folders into `found`; what cannot be read is
// listed with its reason and the walk goes on. `seen` holds the folders walked (by their real
// path), so that a link back up the tree is not followed round and round.
void Walk(const fs::path& folder, std::vector<FileToImport>& found, std::set<fs::path>& seen) {
    std::error_code ec;
    // When the real path cannot be found, `ec` is set and the folder is walked without being
    // recorded in `seen`.
    const fs::path real = fs::canonical(folder, ec);
    if (!ec && !seen.insert(real).second) return;
    // A folder that cannot be opened is listed once, with the reason, and nothing under it is
    // listed.
    fs::directory_iterator it(folder, ec);
    if (ec) {
        found.push_back({folder.string(), "cannot read the folder: " + ec.message()});
        return;
    }
    std::vector<fs::path> folders;
    // The loop stops at the first error while moving on; entries read before it are kept, and the
    // error is recorded after the loop.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code entry;
        const fs::file_status status = it->status(entry);  // a link: what it leads to
        // A link that leads nowhere shows as not_found, with or without an error code, and is
        // listed as unreadable under its own path.
        if (entry || status.type() == fs::file_type::not_found) {
            found.push_back(
                {p.string(), "cannot read it: " + (entry ? entry.message()
                                                         : std::string("no such file or folder"))});
        } else if (fs::is_directory(status)) {
            // Sub-folders are walked only after this folder's listing has ended, so only one
            // directory_iterator is open at each depth.
            folders.push_back(p);
        } else if (fs::is_regular_file(status) && IsDataLogName(p)) {
            // Regular files with other names, and entries that are neither folders nor regular
            // files, are left out without a word.
            found.push_back({p.string(), {}});
        }
    }
    if (ec) found.push_back({folder.string(), "cannot read the whole folder: " + ec.message()});
    for (const fs::path& sub : folders) Walk(sub, found, seen);
}

// A file read and decoded, or why it cannot be archived.
struct BatchFile {
    DecodedDataLog decoded;
    ImportResult result;
};

ImportResult BatchFailure(const std::string& error, const DecodedDataLog& file) {
    ImportResult r{false, error, file.serial, file.sha256};
    r.databaseFailed = true;
    return r;
}

// Archives files [first, last) as one batch; their results in `batch`.
void ImportOneBatch(Database& db, const std::vector<FileToImport>& files, std::size_t first,
                    std::size_t last, const ImportFilesOptions& options,
                    std::vector<BatchFile>& batch) {
    // `batch` is reused from the previous call, so every entry is reset to its defaults; its size
    // is last - first, with entry i standing for files[first + i].
    batch.assign(last - first, {});
    std::vector<std::size_t> order;  // the files to write, by serial number
    std::vector<std::string> names, serials;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const FileToImport& f = files[first + i];
        ImportResult& r = batch[i].result;
        r.error = f.error;
        std::vector<uint8_t> bytes;
        // Files that failed in listing or in reading keep that error as their result. They never
        // enter `order`, so failAll leaves their results alone.
        if (!r.error.empty() || !viewer::ReadDataLogFile(f.path, bytes, r.error)) continue;
        DecodedDataLog& d = batch[i].decoded;
        d = DecodeDataLog(std::move(bytes), fs::path(f.path).filename().string(), options.import);
        if (!d.content) {
            r.error = d.error;
            continue;
        }
        order.push_back(i);
        // The names and serials of every decoded file are gathered into one AddSessionNames call
        // and one LockInstruments call for the whole batch.
        names.insert(names.end(), d.names.begin(), d.names.end());
        serials.push_back(d.serial);
    }
    // No file decoded: no transaction is opened, and each file keeps the error already set.
    if (order.empty()) return;
    // The sort is stable, so files with the same serial stay in list order. For example, files
    // with serials 20, 10, 20 are written in the order 10, first 20, second 20.
    std::stable_sort(order.begin(), order.end(), [&batch](std::size_t a, std::size_t b) {
        return batch[a].decoded.serial < batch[b].decoded.serial;
    });

    const auto failAll = [&](const std::string& error) {
        for (const std::size_t i : order) batch[i].result = BatchFailure(error, batch[i].decoded);
    };
    const auto databaseError = [&db] { return db.Location() + ": " + db.LastError(); };
    // The attempt returns Conflict, with `reason`, to be run again, and Done once the batch is
    // finished either way. Per-file results are held in `results` and copied into `batch` only
    // after a commit, so an attempt cut short leaves no file marked as written.
    const Attempt outcome = RunRetrying(
        [&](std::string& reason) {
            if (!AddSessionNames(db, names)) {
                reason = db.LastError();
                if (db.LastErrorIsConflict()) return Attempt::Conflict;
                failAll(databaseError());
                return Attempt::Done;
            }
            ImportBatch tx(db);
            if (!tx.IsOpen() || !tx.LockInstruments(serials)) {
                reason = db.LastError();
                if (db.LastErrorIsConflict()) return Attempt::Conflict;
                failAll(databaseError());
                return Attempt::Done;
            }
            std::vector<ImportResult> results;
            for (const std::size_t i : order) {
                // A failure of Import that is not a conflict stays as that file's result, and the
                // remaining files are still written.
                results.push_back(tx.Import(batch[i].decoded, options.import));
                if (results.back().conflict) {
                    // The batch is rolled back (tx) and run again as a whole.
                    reason = results.back().error;
                    return Attempt::Conflict;
                }
            }
            std::string error;
            if (!tx.Commit(error)) {
                reason = db.LastError();
                if (db.LastErrorIsConflict()) return Attempt::Conflict;
                // A commit that fails for a reason other than a conflict marks every decoded file
                // failed, including those whose Import had succeeded.
                failAll(error);
                return Attempt::Done;
            }
            for (std::size_t k = 0; k < order.size(); ++k) batch[order[k]].result = results[k];
            return Attempt::Done;
        },
        options.retry, options.retryLog,
        db.Location() + ": the batch of files " + std::to_string(first + 1) + " to " +
            std::to_string(last));
    // Conflict here means the retries ran out; every decoded file gets the GaveUp message.
    if (outcome == Attempt::Conflict)
        failAll(db.Location() + ": " + GaveUp(db.LastError(), options.retry));
}

}  // namespace

ImportList ListImportFiles(const std::vector<std::string>& operands) {
    ImportList list;
    for (const std::string& operand : operands) {
        std::error_code ec;
        const fs::file_status status = fs::status(operand, ec);
        if (fs::is_directory(status)) {
            std::vector<FileToImport> found;
            std::set<fs::path> seen;
            Walk(operand, found, seen);
            // The sort runs within one operand only, so operands keep the order they were given
            // in. A folder holding only unreadable entries is not counted as empty, because those
            // entries are in `found`.
            std::sort(found.begin(), found.end(),
                      [](const FileToImport& a, const FileToImport& b) { return a.path < b.path; });
            if (found.empty()) list.emptyFolders.push_back(operand);
            list.files.insert(list.files.end(), found.begin(), found.end());
        } else if (fs::exists(status)) {
            // An existing operand that is not a folder is listed whatever its extension is.
            list.files.push_back({operand, {}});
        } else if (ec && ec != std::errc::no_such_file_or_directory) {
            list.files.push_back({operand, "cannot read it: " + ec.message()});
        } else {
            list.files.push_back({operand, "no such file or folder"});
        }
    }
    return list;
}

bool ImportFiles(Database& db, const std::vector<FileToImport>& files,
                 const ImportFilesOptions& options,
                 const std::function<void(const FileToImport&, const ImportResult&)>& done) {
    bool failed = false;
    // A batchFiles of 0 is taken as 1. With 1200 files and a step of 500, the batches are [0,500),
    // [500,1000) and [1000,1200).
    const std::size_t step = std::max<std::size_t>(1, options.batchFiles);
    std::vector<BatchFile> batch;
    for (std::size_t first = 0; first < files.size(); first += step) {
        const std::size_t last = std::min(files.size(), first + step);
        ImportOneBatch(db, files, first, last, options, batch);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Files that failed in listing or reading count as failures too.
            failed = failed || !batch[i].result.ok;
            if (done) done(files[first + i], batch[i].result);
        }
    }
    return !failed;
}

}  // namespace tw::archive
