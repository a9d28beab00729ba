// Writing a whole file so that its final name never carries half-written contents: the bytes go
// to a temporary file in the same folder (created anew, never one that already exists), are
// flushed to the disk, and the temporary file is then renamed over the final name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::instrument {

// Returns nullopt on success, else the file system's error text (and no file of `path` was
// created or changed; the temporary file is removed).
std::optional<std::string> WriteFileAtomically(const std::string& path,
                                               const std::vector<uint8_t>& bytes);

}  // namespace tw::instrument
