/*
 * Decides where the settings file and the "Work" and "DataLog" folders go, reading the system only
 * through the FolderEnvironment callbacks. ChooseAppFolders picks the portable layout when the
 * program's folder is writable; otherwise it searches SettingsCandidates in order and puts data in
 * UserDataFolder. The config and data folder helpers build paths either POSIX-style (XDG
 * variables, home fallback) or Windows-style (%APPDATA%, %LOCALAPPDATA%), as windowsLayout
 * selects. SystemFolderEnvironment supplies the real callbacks, and SystemAppFolders joins the
 * two.
 */
#include "platform/AppFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ProgramFolder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cctype>

// The folder `cmake --install` puts the programs into; set by the build.
#ifndef TW_INSTALL_BINDIR
#define TW_INSTALL_BINDIR ""
#endif

namespace tw {
namespace {

// The installed layout's folders are POSIX paths on every platform.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// An empty folder yields the bare name, and no second slash is added: "/etc/tarnwick/" and
// "/etc/tarnwick" both give "/etc/tarnwick/tarnwick.ini".
std::string PosixJoin(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string XdgBase(const FolderEnvironment& env, const char* variable, const char* fallback) {
    // A missing getEnv counts as unset. A relative value such as "cfg" is ignored, so home
    // "/home/a" gives "/home/a/.config".
    const std::string value = env.getEnv ? env.getEnv(variable) : std::string();
    if (IsAbsolute(value)) return value;
    const std::string home = env.homeFolder ? env.homeFolder() : std::string();
    if (home.empty()) return {};
    return PosixJoin(home, fallback);
}

std::string WithoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

// Windows paths: a drive ("C:\...") or a share ("\\server\...").
bool IsWindowsAbsolute(const std::string& path) {
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/'))
        return true;
    // A share needs two equal leading separators: "\\\\srv" or "//srv", but not a mixed "\\/".
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && path[0] == path[1];
}

std::string WindowsJoin(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '\\' || last == '/' ? folder + name : folder + '\\' + name;
}

// %VARIABLE%\Tarnwick when the variable holds an absolute Windows path.
std::string WindowsBase(const FolderEnvironment& env, const char* variable) {
    const std::string value = env.getEnv ? env.getEnv(variable) : std::string();
    if (!IsWindowsAbsolute(value)) return {};
    return WindowsJoin(value, kWindowsAppFolderName);
}

// Lower case, "/" as "\", no trailing separator: for comparing Windows folders.
std::string ComparableWindowsFolder(const std::string& folder) {
    // For example, "C:/Program Files/" becomes "c:\\program files", so differently written forms
    // of one folder compare equal.
    std::string out = WithoutTrailingSeparators(folder);
    for (char& c : out) {
        if (c == '/') c = '\\';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string AppFolders::WorkFolder() const { return JoinPath(dataFolder, "Work"); }

std::string AppFolders::DataLogFolder() const { return JoinPath(dataFolder, "DataLog"); }

std::string UserConfigFolder(const FolderEnvironment& env) {
    // No home-folder fallback on Windows: an unset or relative %APPDATA% gives "".
    if (env.windowsLayout) return WindowsBase(env, "APPDATA");
    const std::string base = XdgBase(env, "XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : PosixJoin(base, kAppFolderName);
}

std::string UserDataFolder(const FolderEnvironment& env) {
    if (env.windowsLayout) return WindowsBase(env, "LOCALAPPDATA");
    const std::string base = XdgBase(env, "XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : PosixJoin(base, kAppFolderName);
}

std::vector<std::string> SettingsCandidates(const std::string& programFolder,
                                            const FolderEnvironment& env) {
    std::vector<std::string> candidates;
    if (!programFolder.empty()) candidates.push_back(JoinPath(programFolder, kSettingsFileName));
    const std::string user = UserConfigFolder(env);
    if (env.windowsLayout) {
        if (!user.empty()) candidates.push_back(WindowsJoin(user, kSettingsFileName));
        return candidates;
    }
    if (!user.empty()) candidates.push_back(PosixJoin(user, kSettingsFileName));
    // The system file is always appended last in the POSIX layout, so that list is never empty.
    candidates.push_back(PosixJoin(kSystemConfigFolder, kSettingsFileName));
    return candidates;
}

AppFolders ChooseAppFolders(const std::string& programFolder, const FolderEnvironment& env) {
    AppFolders folders;
    // A missing isWritableFolder callback means the installed layout.
    if (!programFolder.empty() && env.isWritableFolder && env.isWritableFolder(programFolder)) {
        folders.portable = true;
        folders.settingsPath = JoinPath(programFolder, kSettingsFileName);
        folders.dataFolder = programFolder;
        return folders;
    }

    folders.portable = false;
    const std::vector<std::string> candidates = SettingsCandidates(programFolder, env);
    // None there: name the per-user file, the one a user would create (the defaults apply).
    const std::string user = UserConfigFolder(env);
    // The default when no candidate exists: the per-user file, else the last candidate. With
    // neither, settingsPath stays "".
    if (!user.empty())
        folders.settingsPath = env.windowsLayout ? WindowsJoin(user, kSettingsFileName)
                                                 : PosixJoin(user, kSettingsFileName);
    else if (!candidates.empty())
        folders.settingsPath = candidates.back();
    // The first existing file in lookup order wins. Without a fileExists callback, the default
    // above stays.
    for (const std::string& candidate : candidates) {
        if (env.fileExists && env.fileExists(candidate)) {
            folders.settingsPath = candidate;
            break;
        }
    }
    const std::string data = UserDataFolder(env);
    // Without a user data folder, data goes beside the program, which may itself be "".
    folders.dataFolder = data.empty() ? programFolder : data;
    return folders;
}

bool IsSystemProgramFolder(const std::string& folder) {
    static const char* const kSystemFolders[] = {"/usr/bin",       "/usr/local/bin",  "/bin",
                                                 "/usr/sbin",      "/usr/local/sbin", "/sbin",
                                                 TW_INSTALL_BINDIR};
    const std::string plain = WithoutTrailingSeparators(folder);
    if (plain.empty()) return false;
    for (const char* system : kSystemFolders) {
        // An empty TW_INSTALL_BINDIR entry is skipped rather than compared.
        if (*system != '\0' && plain == WithoutTrailingSeparators(system)) return true;
    }
    return false;
}

bool IsUnderWindowsProgramFiles(const std::string& folder,
                                const std::function<std::string(const std::string&)>& getEnv) {
    if (!getEnv) return false;
    const std::string plain = ComparableWindowsFolder(folder);
    if (plain.empty()) return false;
    for (const char* variable : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const std::string root = ComparableWindowsFolder(getEnv(variable));
        // Variables that are unset or hold a relative path are skipped.
        if (!IsWindowsAbsolute(root)) continue;
        if (plain == root) return true;
        // The prefix must end at a separator, so "c:\\program files2" does not match the root
        // "c:\\program files".
        if (plain.size() > root.size() && plain.compare(0, root.size(), root) == 0 &&
            plain[root.size()] == '\\')
            return true;
    }
    return false;
}

FolderEnvironment SystemFolderEnvironment() {
    FolderEnvironment env;
    env.getEnv = [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::string(value) : std::string();
    };
    env.homeFolder = [] {
#if defined(_WIN32)
        return std::string();
#else
        const char* home = std::getenv("HOME");
        // An empty $HOME is treated like an unset one.
        if (home && *home) return std::string(home);
        // Services and some sudo set-ups run without $HOME; the password database knows it.
        const passwd* entry = ::getpwuid(::getuid());
        return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
#endif
    };
    // Captures its own copy of the getEnv callback for the Windows Program Files check.
    env.isWritableFolder = [getEnv = env.getEnv](const std::string& folder) {
#if defined(_WIN32)
        if (IsUnderWindowsProgramFiles(folder, getEnv)) return false;
        // Permissions on Windows are access control lists: creating a file is the one sure test.
        const std::wstring probe =
            PathFromUtf8(WindowsJoin(folder, ".tarnwick-write-test")).wstring();
        // CREATE_NEW fails if the probe already exists, and FILE_FLAG_DELETE_ON_CLOSE removes it
        // when the handle closes, so no file is left behind.
        const HANDLE h =
            ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return true;
        }
        // Another program may be probing at the same moment: the name being taken proves it.
        return ::GetLastError() == ERROR_FILE_EXISTS;
#else
        (void)getEnv;
        if (IsSystemProgramFolder(folder)) return false;
        // Creating entries in a directory needs both write and search permission.
        return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
    };
    env.fileExists = [](const std::string& path) {
        std::error_code ec;
        // The error_code overload returns false on errors instead of throwing.
        return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
    };
    return env;
}

AppFolders SystemAppFolders() {
    return ChooseAppFolders(ProgramFolder(), SystemFolderEnvironment());
}

}  // namespace tw
