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
#include <io.h>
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

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path,
                                               const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const fs::path target = PathFromUtf8(path);
    fs::path temp;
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
    std::error_code ec;
    if (!ok) {
        fs::remove(temp, ec);
        return WriteError(path, ErrnoText(err ? err : EIO));
    }

    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return CreateError(path, ec.message());
    }
    return std::nullopt;
}

}  // namespace tw::instrument
