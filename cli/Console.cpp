#include "cli/Console.h"

#include <cctype>
#include <iostream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace tw::cli {
namespace {

// Whether standard input (`input`) or standard error is a terminal (a console on Windows).
bool IsTerminal(bool input) {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(input ? STD_INPUT_HANDLE : STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(input ? STDIN_FILENO : STDERR_FILENO) != 0;
#endif
}

// Reads a line from standard input with the terminal's echo off; from a pipe it reads the line
// as it comes.
bool ReadStdinWithoutEcho(std::string& line, std::ostream& err) {
    bool ok = false;
#ifdef _WIN32
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(in, &mode) != 0;
    if (console) SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    ok = static_cast<bool>(std::getline(std::cin, line));
    if (console) {
        SetConsoleMode(in, mode);
        err << "\n";
    }
#else
    termios old{};
    const bool tty = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ok = static_cast<bool>(std::getline(std::cin, line));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        err << "\n";
    }
#endif
    return ok;
}

void DropCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

Console StandardConsole() {
    return Console{&std::cin, IsTerminal(/*input=*/true), true, IsTerminal(/*input=*/false)};
}

bool ReadLineWithoutEcho(const char* prompt, const Console& console, std::string& line,
                         std::ostream& err) {
    err << prompt << std::flush;
    bool ok = false;
    if (console.isStandardInput) {
        ok = ReadStdinWithoutEcho(line, err);
    } else {
        ok = static_cast<bool>(std::getline(*console.in, line));
        // The Enter key of the hidden line is not seen either.
        if (console.isTerminal) err << "\n";
    }
    // Input that is no terminal (a pipe, a file) shows no Enter key after the prompt either: the
    // prompt's line is ended here, so that what follows (the output on the same screen, a
    // message, the next prompt) does not run on after "Password: ". A terminal's line was ended
    // above.
    if (!console.isTerminal) err << "\n";
    DropCarriageReturn(line);
    return ok;
}

bool IsYes(const std::string& answer) {
    size_t first = 0;
    size_t last = answer.size();
    while (first < last && std::isspace(static_cast<unsigned char>(answer[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(answer[last - 1]))) --last;
    std::string word = answer.substr(first, last - first);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "y" || word == "yes";
}

bool AskYesNo(const std::string& question, const Console& console, std::ostream& err) {
    err << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(*console.in, answer)) {
        // End of input (Ctrl-D): the next message starts on a line of its own.
        err << "\n";
        return false;
    }
    return IsYes(answer);
}

}  // namespace tw::cli
