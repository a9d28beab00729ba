// The download's progress line: on standard error when that is a terminal, one line that
// rewrites itself from the first page to the last; nothing with --quiet or without a terminal,
// so scripts and logs get only the path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/Console.h"
#include "cli/DeviceCommands.h"
#include "tests/support/TestFolder.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

TEST(DownloadProgressLine, OnlyOnATerminalAndNotWithQuiet) {
    const fs::path dir = tw::test::TestFolder("tw_cli_progress_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "test.ini") << "[Settings]\nReadPageCount=0\n";
    const struct {
        bool errorIsTerminal;
        bool quiet;
        bool shown;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const fs::path file = dir / ("d" + std::to_string(++n) + ".DataLog");
        std::vector<std::string> args = {"--simulator", "--settings", (dir / "test.ini").string(),
                                         "-o", file.string()};
        if (c.quiet) args.push_back("--quiet");
        std::istringstream none;
        const Console console{&none, false, false, c.errorIsTerminal};
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunDeviceCommand("download", args, out, err, console), 0) << err.str();
        EXPECT_EQ(out.str(), file.string() + "\n");
        const std::string e = err.str();
        if (c.shown) {
            EXPECT_EQ(e.rfind("\rPage 0 of 255 \u00b7 0 %", 0), 0u) << e;
            EXPECT_NE(e.find("\rPage 255 of 255 \u00b7 100 %\x1b[K\n"), std::string::npos) << e;
            EXPECT_GT(std::count(e.begin(), e.end(), '\r'), 10);
            EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1);
        } else {
            EXPECT_EQ(e, "");
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tw::cli
