// What the user types for a command of the command line: passwords and the answer to a question
// before something is erased. The input is standard input for the program and a stream in tests.
#pragma once

#include <iosfwd>
#include <string>

namespace tw::cli {

struct Console {
    std::istream* in = nullptr;
    // The input is a terminal: a person is there to answer a question.
    bool isTerminal = false;
    // The input is this process's standard input, whose echo can be turned off for a password.
    bool isStandardInput = false;
    // Standard error is a terminal: a progress line that rewrites itself can be shown there.
    bool errorIsTerminal = false;
};

// Standard input, and whether it is a terminal (a console on Windows).
Console StandardConsole();

// Writes `prompt` to `err` and reads one line; a terminal does not echo what is typed. False at
// the end of the input.
bool ReadLineWithoutEcho(const char* prompt, const Console& console, std::string& line,
                         std::ostream& err);

// True for "y" and "yes" in any case, blanks around them allowed.
bool IsYes(const std::string& answer);

// Writes `question` and " [y/N] " to `err` and reads the answer; true only when it is yes. The end
// of the input is no.
bool AskYesNo(const std::string& question, const Console& console, std::ostream& err);

}  // namespace tw::cli
