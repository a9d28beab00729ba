// The desktop program's command line: its own options, the files, and Qt's options, which are
// handed to QApplication in their order with their values (-style fusion, -style=fusion,
// --platformtheme qt6ct), so that a style or a desktop theme can be chosen there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using tw::app::CommandLine;
using tw::app::ParseCommandLine;

struct Parsed {
    CommandLine line;
    std::vector<std::string> qt;     // the arguments handed to Qt
    std::vector<std::string> files;  // the files to open
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tarnwick");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed p{ParseCommandLine(static_cast<int>(argv.size()), argv.data()), {}, {}};
    for (int i : p.line.qtArguments) p.qt.push_back(args[static_cast<std::size_t>(i)]);
    for (int i : p.line.files) p.files.push_back(args[static_cast<std::size_t>(i)]);
    return p;
}

TEST(CommandLineTest, QtOptionsGoToQtOwnOptionsAndFilesStay) {
    using V = std::vector<std::string>;
    struct Case {
        V args;
        V qt;
        V files;
        bool simulator;
        bool platform;
    };
    const Case cases[] = {
        {{"--simulator", "a.DataLog"}, {}, {"a.DataLog"}, true, false},
        {{"-style", "fusion", "a.DataLog"}, {"-style", "fusion"}, {"a.DataLog"}, false, false},
        {{"-style=fusion", "--simulator"}, {"-style=fusion"}, {}, true, false},
        {{"--platformtheme", "qt6ct", "-style", "Fusion"},
         {"--platformtheme", "qt6ct", "-style", "Fusion"},
         {},
         false,
         false},
        {{"-platform", "offscreen", "-reverse"},
         {"-platform", "offscreen", "-reverse"},
         {},
         false,
         true},
        // After "--" everything is a file, a name like an option too; "-" is a file.
        {{"--", "-style", "-"}, {}, {"-style", "-"}, false, false},
        {{"-", "b.DataLog"}, {}, {"-", "b.DataLog"}, false, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE("tarnwick" + line);
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.line.error, "");
        EXPECT_EQ(p.qt, c.qt);
        EXPECT_EQ(p.files, c.files);
        EXPECT_EQ(p.line.simulator, c.simulator);
        EXPECT_EQ(p.line.platformChosen, c.platform);
        EXPECT_FALSE(p.line.help);
        EXPECT_FALSE(p.line.version);
    }
}

TEST(CommandLineTest, WrongArgumentsHelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
        bool help;
        bool version;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "unknown option '--no-such-option'", false, false},
        {{"-platform=xcb"}, "unknown option '-platform=xcb'", false, false},
        {{"-stylefusion"}, "unknown option '-stylefusion'", false, false},
        {{"a.DataLog", "-style"}, "option '-style' needs a value", false, false},
        {{"-style", "fusion", "--help", "--bad"}, "", true, false},
        {{"--version", "-style"}, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.line.error, c.error);
        EXPECT_EQ(p.line.help, c.help);
        EXPECT_EQ(p.line.version, c.version);
    }
}

}  // namespace
