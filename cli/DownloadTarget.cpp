#include "cli/DownloadTarget.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/ExitStatus.h"
#include "instrument/core/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace tw::cli {

std::optional<int> CheckDownloadTarget(const std::string& path, bool replace, std::ostream& err) {
    namespace fs = std::filesystem;
    constexpr const char* kCommand = "tarnwick-cli download: ";
    if (path.empty()) {
        err << kCommand << "the output file name is empty\n";
        return kExitUsage;
    }
    const fs::path target = PathFromUtf8(path);
    std::error_code ec;
    if (const fs::path folder = target.parent_path(); !folder.empty()) {
        const fs::file_status status = fs::status(folder, ec);
        if (!fs::exists(status)) {
            err << kCommand << "the folder \"" << PathToUtf8(folder) << "\" does not exist\n";
            return kExitFailure;
        }
        if (!fs::is_directory(status)) {
            err << kCommand << "\"" << PathToUtf8(folder) << "\" is not a folder\n";
            return kExitFailure;
        }
    }
    // A folder that cannot take a file fails now rather than after the whole download: a
    // probe file is created there and removed again.
    {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        const instrument::NewFileResult probe = instrument::WriteNewFileAtomically(
            PathToUtf8(folder / ".tarnwick-write-check"), {}, instrument::WhenTaken::Number);
        if (probe.error) {
            err << kCommand << "cannot write into the folder \"" << PathToUtf8(folder)
                << "\": " << *probe.error << "\n";
            return kExitFailure;
        }
        fs::remove(PathFromUtf8(probe.path), ec);
    }
    if (fs::is_directory(fs::status(target, ec))) {
        err << kCommand << "\"" << path << "\" is a folder; name the file to write\n";
        return kExitUsage;
    }
    // A symbolic link counts as a file of that name, also when it points nowhere.
    if (!replace && fs::exists(fs::symlink_status(target, ec))) {
        err << kCommand << instrument::FileExistsMessage(path) << "\nUse --force to replace it.\n";
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace tw::cli
