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

// What to do when a file of the wanted name exists already.
enum class WhenTaken {
    Number,  // write "<stem>_2<ext>", "<stem>_3<ext>", ... : the first name that is free
    Refuse,  // write nothing and report that the file exists
};

struct NewFileResult {
    std::string path;                  // the name the bytes were written to (on success)
    std::optional<std::string> error;  // the reason nothing was written
};

// Writes `bytes` as a new file, atomically like WriteFileAtomically, but never replaces an
// existing file: the final name is taken in one step that fails when the name exists (also when
// another process creates it in the meantime).
NewFileResult WriteNewFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                     WhenTaken whenTaken);

// "<stem><suffix><ext>" ("a/b.DataLog", "_partial" -> "a/b_partial.DataLog"; a name without an
// extension gets the suffix at its end).
std::string NameWithSuffix(const std::string& path, const std::string& suffix);

// "<stem>_<n><ext>" for n >= 2, the name itself for n = 1 ("a/b.DataLog", 3 -> "a/b_3.DataLog").
std::string NumberedName(const std::string& path, int n);

// The text for a file that is not replaced.
std::string FileExistsMessage(const std::string& path);

}  // namespace tw::instrument
