// The commands of tarnwick-cli that talk to the interface box and the instrument: identity, box
// firmware version, reading and writing the settings, the service functions, the data memory
// download, and the password hash line for the settings file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tw::cli {

struct Console;

bool IsDeviceCommand(const std::string& name);

// Runs a device command. `args` holds everything after the command name that main did not take,
// global options (--simulator, --settings FILE, --password-file FILE) included. Exit status:
// 0 success, 1 device or file failure (the window's message on `err`), 2 wrong usage or access
// refused (also: an output file that exists without --force, clear-log or reset without --yes
// when the input is no terminal); 1 also when the question before clear-log or reset is not
// answered yes. Passwords and answers are read from standard input.
int RunDeviceCommand(const std::string& name, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);
// The same, reading passwords and answers from `console`.
int RunDeviceCommand(const std::string& name, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err, const Console& console);

void PrintDeviceCommandsHelp(std::ostream& out);

}  // namespace tw::cli
