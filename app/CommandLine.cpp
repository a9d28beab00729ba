/*
 * Sorts argv into the program's own options, the files to open and Qt's options, keeping each as
 * its index in argv rather than its text. ParseCommandLine reads the arguments once, left to
 * right; a dashed argument it does not handle itself is looked up by FindQtOption in kQtOptions,
 * which also reports whether the value came joined with '='. A Qt option that takes a value and
 * has none joined takes the next argument as well.
 */
#include "app/CommandLine.h"

#include <cstring>
#include <string_view>

namespace tw::app {

namespace {

// The options QApplication and its platform plugins read from the command line.
struct QtOption {
    std::string_view name;  // with one dash
    bool takesValue;
    // Only -style and -stylesheet accept a joined value; "-platform=xcb" matches no entry and is
    // reported as an unknown option.
    bool valueAfterEquals;  // also "-name=value"
};

constexpr QtOption kQtOptions[] = {
    {"-style", true, true},
    {"-stylesheet", true, true},
    {"-platform", true, false},
    {"-platformtheme", true, false},
    {"-platformpluginpath", true, false},
    {"-plugin", true, false},
    {"-qwindowgeometry", true, false},
    {"-qwindowtitle", true, false},
    {"-qwindowicon", true, false},
    {"-session", true, false},
    {"-display", true, false},
    {"-name", true, false},
    {"-geometry", true, false},
    {"-title", true, false},
    {"-visual", true, false},
    {"-reverse", false, false},
    {"-widgetcount", false, false},
    {"-nograb", false, false},
    {"-dograb", false, false},
    {"-sync", false, false},
};

const QtOption* FindQtOption(std::string_view arg, bool& withValue) {
    // Two dashes become one, so "--style" is looked up as "-style".
    if (arg.rfind("--", 0) == 0) arg.remove_prefix(1);
    const std::size_t equals = arg.find('=');
    for (const QtOption& o : kQtOptions) {
        if (arg == o.name) {
            withValue = false;
            return &o;
        }
        // For "-style=fusion", equals is 6 and the part before it is "-style", so the value is
        // inside the argument and no further argument is taken.
        if (o.valueAfterEquals && equals != std::string_view::npos &&
            arg.substr(0, equals) == o.name) {
            withValue = true;
            return &o;
        }
    }
    return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            c.files.push_back(i);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            c.help = true;  // what follows is not read, as it is not used
            return c;
        } else if (arg == "--version") {
            c.version = true;
            return c;
        } else if (arg == "--simulator") {
            c.simulator = true;
        } else {
            bool withValue = false;
            const QtOption* qt = FindQtOption(arg, withValue);
            if (qt == nullptr) {
                c.error = "unknown option '" + std::string(arg) + "'";
                return c;
            }
            c.qtArguments.push_back(i);
            if (qt->name == "-platform") c.platformChosen = true;
            // For "-platform offscreen" at i = 1, indexes 1 and 2 are kept and the loop goes on at
            // 3.
            if (qt->takesValue && !withValue) {
                if (i + 1 >= argc) {
                    c.error = "option '" + std::string(arg) + "' needs a value";
                    return c;
                }
                c.qtArguments.push_back(++i);
            }
        }
    }
    return c;
}

}  // namespace tw::app
