// Where the program lives, and the folders and files beside it. Paths are UTF-8 strings.
#pragma once

#include <filesystem>
#include <string>

namespace tw {

// Full path of the running executable; "" when the system cannot tell.
std::string ProgramPath();
// The folder of ProgramPath(); "" when unknown (paths joined to it then stay relative).
std::string ProgramFolder();
// The settings file that both programs read: tarnwick.ini beside the program, or in the
// installed layout the first that exists of the user's and the system's (platform/AppFolders.h).
std::string DefaultSettingsPath();
// folder + the platform's separator + name; just name when folder is empty, and no second
// separator when folder already ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);
// Creates the folder with any missing parents. True when it exists as a folder afterwards.
bool EnsureFolder(const std::string& path);

// UTF-8 text to a filesystem path and back (on Windows a plain std::string would be taken in
// the ANSI code page).
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace tw
