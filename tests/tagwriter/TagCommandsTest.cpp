// The "tag" command of tarnwick-cli with the simulated box: called in this process, and run as
// the program once the program dispatches it. Each run starts a fresh simulated box, whose tag
// holds "N:JANE DOE".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/TagCommands.h"
#include "tests/support/TestFolder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

// A folder of this test process's own, so that tests running side by side do not meet.
fs::path ScratchFolder() {
    // The name comes from the process and the running test, so every call within one test gives
    // the same folder. Creating a folder that already exists is not an error.
    const fs::path dir = tw::test::TestFolder("tw_tag_cli_");
    fs::create_directories(dir);
    return dir;
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Calls the command's entry point directly with "tag" as the command word and captures both
// streams. `status` is whatever RunTagCommand returns.
RunResult RunInProcess(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.status = RunTagCommand("tag", args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

#if defined(TW_TARNWICK_CLI) && !defined(_WIN32)
// Wraps `s` in single quotes so the shell takes it as one word. Each embedded quote closes the
// quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built program through the shell with each argument quoted. Output goes to "out" and
// "err" in the test's folder, and each run overwrites the files of the previous one. Standard
// input is /dev/null so the program cannot wait for typing.
RunResult RunProgram(const std::vector<std::string>& args) {
    const fs::path dir = ScratchFolder();
    std::string command = ShellQuote(TW_TARNWICK_CLI) + " tag";
    for (const auto& a : args) command += " " + ShellQuote(a);
    command += " >" + ShellQuote((dir / "out").string()) + " 2>" +
               ShellQuote((dir / "err").string()) + " </dev/null";
    // std::system gives a wait status, not an exit code. A program ended by a signal is reported
    // as -1.
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    return r;
}
#endif

// Settings files for the runs, in a fresh temporary folder.
class SettingsFiles {
  public:
    // Both files set ReadTimeout=2. debug.ini also turns Debug on, which makes the program log its
    // box exchange to the error output (see DebugLogsTheExchange).
    SettingsFiles() : dir_(ScratchFolder()) {
        std::ofstream(dir_ / "plain.ini") << "[Settings]\nReadTimeout=2\n";
        std::ofstream(dir_ / "debug.ini") << "[Settings]\nDebug=True\nReadTimeout=2\n";
    }
    // The error_code form of remove_all never throws, so a failed clean-up cannot end the test
    // program from a destructor.
    ~SettingsFiles() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    SettingsFiles(const SettingsFiles&) = delete;
    SettingsFiles& operator=(const SettingsFiles&) = delete;
    std::string Path(const char* name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

// Built once, on first use, and removed at program exit. Its folder is therefore named after
// whichever test first called it, and every later test shares those two files.
const SettingsFiles& Settings() {
    static const SettingsFiles files;
    return files;
}

struct CliCase {
    const char* label;
    // Each case runs both in process and as the program, so one set of expectations has to hold
    // for both paths.
    std::vector<std::string> args;  // "@plain" / "@debug" stand for --settings FILE
    int status;
    std::string out;  // expected standard output exactly, or "*" followed by a part of it
    std::string err;  // a part of the error output ("" when it must be empty)
};
// Makes gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.label; }

// Replaces each "@plain" or "@debug" with two arguments. Example: {"read", "@plain"} becomes
// {"read", "--settings", "<folder>/plain.ini"}. All other arguments are passed on unchanged and in
// order.
std::vector<std::string> Expand(const std::vector<std::string>& args) {
    std::vector<std::string> r;
    for (const auto& a : args) {
        if (a == "@plain" || a == "@debug") {
            r.push_back("--settings");
            r.push_back(Settings().Path(a == "@plain" ? "plain.ini" : "debug.ini"));
        } else {
            r.push_back(a);
        }
    }
    return r;
}

// An `out` starting with "*" only has to appear somewhere in the output. Any other `out`,
// including "", must match exactly. An empty `err` demands silence on the error output, while a
// non-empty one only has to be contained in it.
void Check(const CliCase& c, const RunResult& r) {
    EXPECT_EQ(r.status, c.status) << "out: " << r.out << "\nerr: " << r.err;
    if (!c.out.empty() && c.out[0] == '*') {
        EXPECT_NE(r.out.find(c.out.substr(1)), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.out, c.out);
    }
    if (c.err.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

class TagCommandTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(TagCommandTest, InProcess) { Check(GetParam(), RunInProcess(Expand(GetParam().args))); }

#if defined(TW_TARNWICK_CLI) && !defined(_WIN32)
// The as-program variant exists only when the build gives the program's path and the shell and
// wait macros are available.
TEST_P(TagCommandTest, AsProgram) { Check(GetParam(), RunProgram(Expand(GetParam().args))); }
#endif

// What "read" prints for the simulated box's starting tag "N:JANE DOE".
const std::string kNameJaneDoe = "Kind: Name\nText: JANE DOE\n";

// The name generator uses each label as the test name, so labels must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, TagCommandTest,
    ::testing::Values(
        CliCase{"Read", {"read", "--simulator", "@plain"}, 0, kNameJaneDoe, ""},
        CliCase{"WriteName",
                {"write", "--name", "JOHN", "--simulator", "@plain"},
                0,
                "Kind: Name\nText: JOHN\n",
                ""},
        CliCase{"WriteNameInlineValue",
                {"--simulator", "write", "--name=JOHN", "@plain"},
                0,
                "Kind: Name\nText: JOHN\n",
                ""},
        CliCase{"WriteNameUtf8",
                {"write", "--name", "J\u00fcrgen", "--simulator", "@plain"},
                0,
                "Kind: Name\nText: J\u00fcrgen\n",
                ""},
        CliCase{"WriteTeam",
                {"write", "--team", "ENGINE 7", "--simulator", "@plain"},
                0,
                "Kind: Team / Truck\nText: ENGINE 7\n",
                ""},
        CliCase{"WriteBase",
                {"write", "--base", "00012345", "--simulator", "@plain"},
                0,
                "Kind: Base station\nText: 00012345\n",
                ""},
        CliCase{"WriteBaseHighest",
                {"write", "--base", "16777215", "--simulator", "@plain"},
                0,
                "Kind: Base station\nText: 16777215\n",
                ""},
        CliCase{"DebugLogsTheExchange",
                {"read", "--simulator", "@debug"},
                0,
                kNameJaneDoe,
                "OUT TRUE : $10$02$01$01$52$00$00$10$03"},
        CliCase{"HelpOfCommand", {"--help"}, 0, "*tag write --base NNNNNNNN", ""},
        // Refusals: exit 2 before the box is opened.
        CliCase{"BaseSevenDigits",
                {"write", "--base", "1234567", "--simulator"},
                2,
                "",
                "6791: The Base-ID must consist of eight numbers."},
        CliCase{"BaseNegative",
                {"write", "--base", "-1234567", "--simulator"},
                2,
                "",
                "from 00000000 to 16777215"},
        CliCase{"BaseTooLarge",
                {"write", "--base", "16777216", "--simulator"},
                2,
                "",
                "from 00000000 to 16777215"},
        CliCase{"NameTooLong",
                {"write", "--name", "ABCDEFGHIJKLMNOPQRS", "--simulator"},
                2,
                "",
                "at most 18 characters"},
        CliCase{"TeamTooLong",
                {"write", "--team", "ENGINE 7 AB", "--simulator"},
                2,
                "",
                "at most 10 characters"},
        CliCase{
            "NotInCodePage", {"write", "--team", "\u03a9", "--simulator"}, 2, "", "Windows-1252"},
        CliCase{"EmptyText", {"write", "--name", "", "--simulator"}, 2, "", "No data to write."},
        // Wrong usage.
        CliCase{"NoAction", {"--simulator"}, 2, "", "say 'read' or 'write'"},
        CliCase{"WriteWithoutKind", {"write", "--simulator"}, 2, "", "needs one of"},
        CliCase{"TwoKinds", {"write", "--name", "A", "--team", "B"}, 2, "", "only one of"},
        CliCase{"ReadWithText", {"read", "--name", "A"}, 2, "", "takes no"},
        CliCase{"MissingValue", {"write", "--name"}, 2, "", "needs a value"},
        CliCase{"UnknownArgument", {"read", "--colour"}, 2, "", "'--colour'"},
        CliCase{"MissingSettingsFile",
                {"read", "--simulator", "--settings", "/nonexistent/tarnwick.ini"},
                2,
                "",
                "not found"}),
    [](const auto& info) { return info.param.label; });

// Without --simulator the command looks for a real box. Either message is accepted, depending on
// whether the driver library itself can be loaded where the tests run. Both end with exit status 1
// and nothing on standard output.
TEST(TagCommand, WithoutABoxFailsWithTheStartMessage) {
    // No real box is attached where the tests run.
    const RunResult r = RunInProcess(Expand({"read", "@plain"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.find("Interface Box not found!") != std::string::npos ||
                r.err.find("Error loading FTD2XX.DLL!") != std::string::npos)
        << r.err;
}

// Only the exact word "tag" selects these commands. The help text must show the "tag read" usage.
TEST(TagCommand, IsTheCommandWordTag) {
    EXPECT_TRUE(IsTagCommand("tag"));
    EXPECT_FALSE(IsTagCommand("tags"));
    EXPECT_FALSE(IsTagCommand("read"));
    std::ostringstream help;
    PrintTagCommandsHelp(help);
    EXPECT_NE(help.str().find("tag read"), std::string::npos);
}

}  // namespace
}  // namespace tw::cli
