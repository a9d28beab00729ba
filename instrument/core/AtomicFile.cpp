#include "instrument/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ProgramFolder.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tw::instrument {
namespace {

std::string CreateError(const std::string& path, const std::string& reason) {
    return "Cannot create file \"" + path + "\". " + reason;
}

std::string WriteError(const std::string& path, const std::string& reason) {
    return "Error writing file \"" + path + "\". " + reason;
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Creates `p` for writing, failing when anything of that name exists: a file, a folder or a
// symbolic link planted there is never followed or overwritten. Paths are UTF-8; on Windows they
// go through the wide-character API.
std::FILE* CreateExclusively(const std::filesystem::path& p) {
#ifdef _WIN32
    const int fd =
        _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = _fdopen(fd, "wb");
    if (f == nullptr) _close(fd);
#else
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) ::close(fd);
#endif
    return f;
}

// The temporary file beside `path`: "<name>.tmp", or "<name>.<n>.tmp" when that name is taken
// (left over from an interrupted write, or in use by another instance of the program).
std::FILE* CreateTemporary(const std::string& path, std::filesystem::path& temp) {
    constexpr int kNames = 100;
    for (int n = 0; n < kNames; ++n) {
        temp = PathFromUtf8(n == 0 ? path + ".tmp" : path + "." + std::to_string(n) + ".tmp");
        errno = 0;
        if (std::FILE* f = CreateExclusively(temp)) return f;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

bool SyncToDisk(std::FILE* f) {
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// Writes the bytes into a new temporary file beside `path`, flushed to the disk and closed.
// Returns the error text, or nullopt with `temp` naming the file.
std::optional<std::string> WriteTemporary(const std::string& path,
                                          const std::vector<uint8_t>& bytes,
                                          std::filesystem::path& temp) {
    std::FILE* f = CreateTemporary(path, temp);
    if (f == nullptr) return CreateError(path, ErrnoText(errno ? errno : EIO));

    bool ok = true;
    int err = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        ok = false;
        err = errno;
    }
    if (ok && std::fflush(f) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && !SyncToDisk(f)) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return WriteError(path, ErrnoText(err ? err : EIO));
    }
    return std::nullopt;
}

struct PlaceResult {
    bool exists = false;  // the name was taken: nothing was changed
    std::error_code error;
};

// Gives the file `from` the name `to` unless that name exists, in one step where the file system
// allows it: a hard link (then the temporary name is removed) or, where the file system has no
// hard links, a rename that refuses to replace. A file system that offers neither gets a check
// followed by a rename.
PlaceResult PlaceWithoutReplacing(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
    PlaceResult r;
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return r;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        r.exists = true;
    } else {
        r.error = std::error_code(static_cast<int>(code), std::system_category());
    }
    return r;
#else
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return r;
    }
    int err = errno;
#ifdef __linux__
    if (err != EEXIST &&
        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return r;
    }
    if (err != EEXIST) err = errno;
#endif
    if (err == EEXIST) {
        r.exists = true;
        return r;
    }
    if (err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS ||
        err == EMLINK) {
        std::error_code ec;
        if (std::filesystem::exists(to, ec) || ec) {
            r.exists = !ec;
            r.error = ec;
            return r;
        }
        std::filesystem::rename(from, to, r.error);
        return r;
    }
    r.error = std::error_code(err, std::generic_category());
    return r;
#endif
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path,
                                               const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    fs::path temp;
    if (auto error = WriteTemporary(path, bytes, temp)) return error;

    std::error_code ec;
    fs::rename(temp, PathFromUtf8(path), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return CreateError(path, ec.message());
    }
    return std::nullopt;
}

std::string NameWithSuffix(const std::string& path, const std::string& suffix) {
    // The extension is what follows the last dot of the file name, not of a folder.
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    return path.substr(0, dot) + suffix + path.substr(dot);
}

std::string NumberedName(const std::string& path, int n) {
    if (n <= 1) return path;
    return NameWithSuffix(path, "_" + std::to_string(n));
}

std::string FileExistsMessage(const std::string& path) {
    return "The file \"" + path + "\" exists already; it is not replaced.";
}

NewFileResult WriteNewFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                     WhenTaken whenTaken) {
    namespace fs = std::filesystem;
    NewFileResult result;
    fs::path temp;
    if (auto error = WriteTemporary(path, bytes, temp)) {
        result.error = error;
        return result;
    }
    // Far more numbers than downloads of one instrument within one minute could ever need.
    constexpr int kMaxNumber = 1000;
    const int last = whenTaken == WhenTaken::Number ? kMaxNumber : 1;
    for (int n = 1; n <= last; ++n) {
        const std::string candidate = NumberedName(path, n);
        const PlaceResult placed = PlaceWithoutReplacing(temp, PathFromUtf8(candidate));
        if (!placed.exists && !placed.error) {
            result.path = candidate;
            return result;
        }
        if (placed.error) {
            result.error = CreateError(candidate, placed.error.message());
            break;
        }
    }
    if (!result.error) result.error = FileExistsMessage(NumberedName(path, last));
    std::error_code ignored;
    fs::remove(temp, ignored);
    return result;
}

}  // namespace tw::instrument
