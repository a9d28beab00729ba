// The file named with "download -o", checked before anything is sent to the instrument, so that
// a download of several seconds is not made for a file that cannot or must not be written.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace tw::cli {

// The folder of `path` must exist, `path` must not be a folder, and an existing file of that
// name is replaced only when `replace` (--force) is given. Returns the exit status of a refusal,
// its message written to `err`, or nullopt when the download may start. The download itself still
// refuses a file that appears meanwhile.
std::optional<int> CheckDownloadTarget(const std::string& path, bool replace, std::ostream& err);

}  // namespace tw::cli
