/*
 * Checks and writes files the commands create at paths the user names. CheckOutputFile refuses an
 * empty name, a folder, or anything already there unless forced; WriteOutputFile then writes
 * atomically, refusing without force a file that appeared after the check.
 */
#include "cli/OutputFile.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "instrument/core/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace tw::cli {

std::optional<int> CheckOutputFile(const std::string& command, const std::string& path, bool force,
                                   std::ostream& err) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        Message(err, command) << "the output file name is empty\n";
        return kExitUsage;
    }
    const fs::path target = PathFromUtf8(path);
    std::error_code ec;
    // status follows links, so a link to a folder counts as a folder; symlink_status does not, so
    // a dangling link still counts as existing.
    if (fs::is_directory(fs::status(target, ec))) {
        Message(err, command) << "\"" << path << "\" is a folder; name the file to write\n";
        return kExitUsage;
    }
    if (!force && fs::exists(fs::symlink_status(target, ec))) {
        Message(err, command) << instrument::FileExistsMessage(path)
                              << "\nUse --force to replace it.\n";
        return kExitUsage;
    }
    return std::nullopt;
}

int WriteOutputFile(const std::string& command, const std::string& path,
                    const std::vector<uint8_t>& bytes, bool force, std::ostream& err) {
    std::optional<std::string> error;
    if (force) {
        error = instrument::WriteFileAtomically(path, bytes);
    } else {
        error =
            instrument::WriteNewFileAtomically(path, bytes, instrument::WhenTaken::Refuse).error;
    }
    if (!error) return kExitOk;
    Message(err, command) << *error << "\n";
    return kExitFailure;
}

}  // namespace tw::cli
