// The files the commands write where the user names them (-o FILE, incident-demo's folder): a
// file that exists is replaced only with --force, and a file is written under a temporary name and
// renamed when complete, so its name never carries half-written contents.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tw::cli {

// Checks `path` before anything is made: it must be a name, not a folder, and not an existing
// file (nor a symbolic link, also one that points nowhere) unless `force`. Returns the exit status
// of a refusal, its message of `command` written to `err`, or nullopt when the file may be written.
std::optional<int> CheckOutputFile(const std::string& command, const std::string& path, bool force,
                                   std::ostream& err);

// Writes `bytes` as `path` atomically: with `force` over an existing file, else never over one
// (also not over a file that appeared since the check). Returns the exit status, a failure's
// message of `command` written to `err`.
int WriteOutputFile(const std::string& command, const std::string& path,
                    const std::vector<uint8_t>& bytes, bool force, std::ostream& err);

}  // namespace tw::cli
