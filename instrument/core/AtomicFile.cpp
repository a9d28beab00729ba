#include "instrument/core/AtomicFile.h"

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

// Paths are UTF-8; on Windows they go through the wide-character API.
std::FILE* OpenForWriting(const std::filesystem::path& p) {
#ifdef _WIN32
    return _wfopen(p.c_str(), L"wb");
#else
    return std::fopen(p.c_str(), "wb");
#endif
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
    const fs::path temp = PathFromUtf8(path + ".tmp");

    errno = 0;
    std::FILE* f = OpenForWriting(temp);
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
