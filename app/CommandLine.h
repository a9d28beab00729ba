// The desktop program's command line: its own options, the files to open, and the options Qt
// reads itself (-style, -platformtheme, -platform, ...), which are handed to QApplication as they
// were given, so a technician can choose a style or a desktop theme the way every Qt program
// takes it. Read before Qt starts (help, version and option errors need no display); holds no
// Qt class.
#pragma once

#include <string>
#include <vector>

namespace tw::app {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool simulator = false;
    // Whether a Qt platform is named (-platform): the program then needs no desktop session.
    bool platformChosen = false;
    std::vector<int> files;        // places in argv of the files to open
    std::vector<int> qtArguments;  // places in argv of Qt's options and their values, in order
    std::string error;             // the one-line complaint about a wrong argument, or empty
};

// Reads argv[1..argc-1], up to --help or --version or the first wrong argument. After "--" every
// argument is a file; "-" is a file too. Qt's options are written with one dash or two, a value
// after a space, or after "=" for -style and -stylesheet as Qt takes them.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace tw::app
