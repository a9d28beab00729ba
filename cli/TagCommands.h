// The command "tag" of tarnwick-cli: read the ID tag on the interface box, or write a name, team /
// truck or base-station tag and show what the tag holds afterwards.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tw::cli {

bool IsTagCommand(const std::string& name);

// Runs "tag read" or "tag write --name TEXT | --team TEXT | --base NNNNNNNN". `args` holds the
// sub-command and its options and the global options (--simulator, --settings FILE). Exit
// status: 0 success, 1 box failure (the tag writer's message on `err`), 2 wrong usage or a text
// that cannot be written.
int RunTagCommand(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

void PrintTagCommandsHelp(std::ostream& out);

}  // namespace tw::cli
