// The DataLog file commands of tarnwick-cli: events, sessions, minutes, hexdump, header,
// export, summary. They print what the viewer window shows, one item a line, UTF-8, and need no
// box.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tw::cli {

bool IsFileCommand(const std::string& name);
// Runs a file command; `args` are the words after the command name. Returns the exit status:
// 0 done, 1 the file could not be read or is empty (the reason on `err`), 2 wrong usage (with a
// usage line on `err`). "--help" prints the command's usage on `out` and returns 0. A file that
// does not look sound (viewer/core/FileCheck.h) is still printed as it decodes, with exit status
// 0; each warning goes to `err` as "tarnwick-cli COMMAND: warning: " and its text. export and
// summary write into a file with -o OUT (an existing one only with --force, else exit status 2).
int RunFileCommand(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);
// One line per command, for the program's --help.
void PrintFileCommandsHelp(std::ostream& out);

}  // namespace tw::cli
