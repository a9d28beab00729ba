// Where the programs keep their settings file and their "Work" and "DataLog" folders.
//
// Portable layout: when the program's folder is writable (an unpacked build, a USB stick), the
// settings file, "Work" and "DataLog" sit beside the program.
// Installed layout: when it is not (a package in /usr/bin), the settings file is the first that
// exists of the one beside the program, $XDG_CONFIG_HOME/tarnwick/tarnwick.ini and
// /etc/tarnwick/tarnwick.ini, and "Work" and "DataLog" live in $XDG_DATA_HOME/tarnwick/.
// On Windows the installed layout is that of a program under Program Files (or any folder it may
// not write to): the settings file beside the program (the installer puts one there) or else
// %APPDATA%\Tarnwick\tarnwick.ini, and "Work" and "DataLog" in %LOCALAPPDATA%\Tarnwick\.
// Everything the choice looks at comes through FolderEnvironment, so tests can set it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {

inline constexpr const char* kSettingsFileName = "tarnwick.ini";
// The per-user and system folders of the installed layout are named after the package.
inline constexpr const char* kAppFolderName = "tarnwick";
inline constexpr const char* kSystemConfigFolder = "/etc/tarnwick";
// On Windows the per-user folders carry the program's name as Windows users see it.
inline constexpr const char* kWindowsAppFolderName = "Tarnwick";

// What the folder choice looks at. The running programs use SystemFolderEnvironment().
struct FolderEnvironment {
    // An environment variable's value; "" when it is not set.
    std::function<std::string(const std::string& name)> getEnv;
    // The user's home folder; "" when unknown.
    std::function<std::string()> homeFolder;
    // True when the program may create its files and folders in this folder.
    std::function<bool(const std::string& folder)> isWritableFolder;
    // True when a file (not a folder) exists at this path.
    std::function<bool(const std::string& path)> fileExists;
    // Windows folders (%APPDATA%, %LOCALAPPDATA%, no /etc) instead of the XDG ones.
#if defined(_WIN32)
    bool windowsLayout = true;
#else
    bool windowsLayout = false;
#endif
};

struct AppFolders {
    // True when everything sits beside the program.
    bool portable = true;
    // The settings file to read; it need not exist (a missing file gives the defaults).
    std::string settingsPath;
    // The folder that holds "Work" and "DataLog".
    std::string dataFolder;

    std::string WorkFolder() const;
    std::string DataLogFolder() const;
};

// $XDG_CONFIG_HOME/tarnwick (or ~/.config/tarnwick); "" when neither is known. A relative
// $XDG_* value is ignored, as the XDG base directory rules ask. Windows: %APPDATA%\Tarnwick.
std::string UserConfigFolder(const FolderEnvironment& env);
// $XDG_DATA_HOME/tarnwick (or ~/.local/share/tarnwick); "" when neither is known.
// Windows: %LOCALAPPDATA%\Tarnwick.
std::string UserDataFolder(const FolderEnvironment& env);

// The settings files of the installed layout, in the order they are looked up (the one beside
// the program only when its folder is known).
std::vector<std::string> SettingsCandidates(const std::string& programFolder,
                                            const FolderEnvironment& env);

// The layout for a program in programFolder ("" when the system cannot tell where it is).
// Without a home folder the installed layout keeps its data beside the program, where writing
// then fails with the system's reason.
AppFolders ChooseAppFolders(const std::string& programFolder, const FolderEnvironment& env);

// The process environment, the password database for the home folder, and the file system.
// The folders the package installs programs into count as not writable, so that a program
// started there by root (sudo) does not litter /usr/bin with "Work" and "DataLog".
// On Windows a folder under Program Files counts as not writable (an installed program, even
// where the user happens to have the right to write there, as under Wine); any other folder is
// writable when a file can be created in it.
FolderEnvironment SystemFolderEnvironment();

// ChooseAppFolders(ProgramFolder(), SystemFolderEnvironment()).
AppFolders SystemAppFolders();

// True for the folders programs are installed into (/usr/bin, /usr/local/bin, /bin and the
// folder this build installs its programs into); a trailing separator is ignored.
bool IsSystemProgramFolder(const std::string& folder);

// True when `folder` is, or lies under, one of the Windows program folders named by the
// variables ProgramFiles, ProgramW6432 and ProgramFiles(x86) (letter case and / or \ ignored).
bool IsUnderWindowsProgramFiles(const std::string& folder,
                                const std::function<std::string(const std::string&)>& getEnv);

}  // namespace tw
