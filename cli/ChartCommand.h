// The chart command of tarnwick-cli: draws the session chart of a DataLog file, with the title
// lines of a print, into a PNG, PDF or SVG file. Needs no window system: without a display it
// renders through Qt's offscreen platform.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tw::cli {

bool IsChartCommand(const std::string& name);
// Runs the command; `args` are the words after the command name. Returns the exit status: 0
// done (the output path is printed on `out`), 1 the file could not be read or the picture not
// written, 2 wrong usage. "--help" prints the usage on `out` and returns 0.
int RunChartCommand(const std::string& name, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);
// One line per command, for the program's --help.
void PrintChartCommandsHelp(std::ostream& out);

}  // namespace tw::cli
