/*
 * Finds the running executable by the method each platform offers and builds folder paths beside
 * it. Paths cross into std::filesystem through PathFromUtf8 and PathToUtf8, which carry the bytes
 * as UTF-8 rather than the native narrow encoding. A failure yields an empty string or false,
 * never an exception from these functions.
 */
#include "platform/ProgramFolder.h"

#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/AppFolders.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#include <stdlib.h>
#endif

namespace tw {
namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool IsSeparator(char c) {
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    // Copying into a u8string makes path read the bytes as UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string ProgramPath() {
#if defined(_WIN32)
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A result equal to the buffer size means the name was cut off.
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        // Doubling from MAX_PATH (260) reaches 33280, at which point a still-truncated name gives
        // up with "".
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
    // The first call only measures; the explicit length means no terminating null is counted.
    const int bytes = WideCharToMultiByte(
        CP_UTF8, 0, buffer.data(), static_cast<int>(buffer.size()), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.data(), static_cast<int>(buffer.size()), result.data(),
                        bytes, nullptr, nullptr);
    return result;
#elif defined(__APPLE__)
    uint32_t size = 0;
    // With a null buffer this call only writes the needed size.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
    // Resolves symbolic links and relative parts; if that fails, the unresolved path is returned.
    if (char* resolved = realpath(buffer.data(), nullptr)) {
        std::string result(resolved);
        free(resolved);
        return result;
    }
    return std::string(buffer.data());
#else
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : PathToUtf8(p);
#endif
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    if (path.empty()) return {};
    // For a path such as /opt/x/bin/prog this gives /opt/x/bin.
    return PathToUtf8(PathFromUtf8(path).parent_path());
}

std::string DefaultSettingsPath() { return SystemAppFolders().settingsPath; }

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // On Windows a trailing "/" counts as a separator too, so "C:/a/" + "b" stays "C:/a/b".
    if (IsSeparator(folder.back())) return folder + name;
    return folder + kSeparator + name;
}

bool EnsureFolder(const std::string& path) {
    if (path.empty()) return false;
    try {
        const std::filesystem::path p = PathFromUtf8(path);
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        // create_directories reports false for a folder that already exists, so the result is
        // judged by is_directory instead.
        return std::filesystem::is_directory(p, ec);
    } catch (...) {
        // Allocation failures inside the filesystem library; report, never throw.
        return false;
    }
}

}  // namespace tw
