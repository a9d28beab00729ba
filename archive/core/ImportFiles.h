// Importing many files at once (the command line's "archive import"): folders walked with
// nothing skipped, the files read and decoded before the database is touched, then archived in
// batches (ImportBatch), each run again as a whole when another writer got in the way of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "archive/core/Database.h"
#include "archive/core/Import.h"
#include "archive/core/Retry.h"

namespace tw::archive {

// A file to import, or a path whose failure is known already (a folder that cannot be read, an
// operand that is not there).
struct FileToImport {
    std::string path;
    std::string error;  // empty: import the file
};

struct ImportList {
    std::vector<FileToImport> files;
    std::vector<std::string> emptyFolders;  // folders named that hold no DataLog file
};

// What `operands` name: a file as it is named; a folder's *.DataLog files (any letter case) and
// those of its sub-folders, sorted by path. A sub-folder or entry that cannot be read (no
// permission, a link that leads nowhere) is listed with its own path and the system's reason,
// and the rest of the folder is listed all the same. A folder reached again through a link is
// listed once.
ImportList ListImportFiles(const std::vector<std::string>& operands);

struct ImportFilesOptions {
    ImportOptions import;
    // Files per batch: one transaction each (a flush to the disk per batch, not per file), short
    // enough not to hold other importers up for long.
    std::size_t batchFiles = 500;
    RetryPolicy retry;
    RetryLog retryLog;
};

// Archives `files` in batches. A batch adds its sessions' names first (AddSessionNames), locks
// its instruments in key order and writes its files sorted by serial number, each in a savepoint
// of its own (a file that fails takes back only its own writes). A batch that meets another
// writer's conflict is rolled back and run again from its beginning, as often as options.retry
// allows; a file that still fails says why. Each file's result goes to `done` in the order of
// `files` once its batch has ended. False when any file failed.
bool ImportFiles(Database& db, const std::vector<FileToImport>& files,
                 const ImportFilesOptions& options,
                 const std::function<void(const FileToImport&, const ImportResult&)>& done);

}  // namespace tw::archive
