// tarnwick-cli as a process: the rules every command keeps. A file named for output is never
// replaced without --force (nothing written, nothing truncated); every message on standard error
// says which command speaks; a password piped in is prompted for once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/core/Password.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using Result = tw::test::ProcessResult;
using tw::test::ReadText;

std::string Quote(const std::string& s) { return tw::test::ShellQuote(s); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A copy of the program in a folder of its own (so its Work, DataLog and settings are the
// test's), with the simulator's incident as DataLog files to read.
class CommandLineRules : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_cli_rules_");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
        program_ = dir_ / "tarnwick-cli";
        fs::copy_file(TW_CLI_PATH, program_);
        std::ofstream(dir_ / "test.ini") << "[Settings]\nReadTimeout=2\n[Archive]\nDatabase=off\n";
        const Result demo = Run("incident-demo " + Quote((dir_ / "demo").string()));
        ASSERT_EQ(demo.exitCode, 0) << demo.err;
        demoFiles_ = Lines(demo.out);
        ASSERT_FALSE(demoFiles_.empty());
        file_ = demoFiles_.front();
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result Run(const std::string& args) {
        return tw::test::RunInShell(dir_, Quote(program_.string()) + " --settings " +
                                              Quote((dir_ / "test.ini").string()) + " " + args);
    }

    // The names in `folder`, to see that nothing (no temporary file either) was left there.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path program_;
    std::vector<std::string> demoFiles_;
    std::string file_;  // one apparatus' DataLog file
};

struct OutputCase {
    const char* command;
    const char* outName;  // the file in the folder "out"
    // The command line writing OUT (given the DataLog file and OUT, both quoted).
    std::string (*args)(const std::string& file, const std::string& out);
    const char* writtenStart;  // the first bytes of what --force writes
    bool forceRuns;            // --force is run too (a download takes seconds: it has its own)
};

const OutputCase kOutputCases[] = {
    {"export", "minutes.csv",
     [](const std::string& f, const std::string& o) { return "export " + f + " --csv -o " + o; },
     "Session Start,", true},
    {"export", "all.json",
     [](const std::string& f, const std::string& o) {
         return "export " + f + " --json --output=" + o;
     },
     "{", true},
    {"summary", "summary.txt",
     [](const std::string& f, const std::string& o) { return "summary " + f + " -o " + o; },
     "Session 1: ", true},
#ifdef TW_CLI_HAS_CHART
    {"chart", "chart.png",
     [](const std::string& f, const std::string& o) {
         return "chart " + f + " --session 1 -o " + o;
     },
     "\x89PNG", true},
#endif
#ifdef TW_CLI_HAS_INCIDENT_REPORT
    {"incident", "report.pdf",
     [](const std::string& f, const std::string& o) {
         return "incident --from '2026-03-14 23:30' --to '2026-03-15 01:00' -o " + o + " " + f;
     },
     "%PDF", true},
#endif
    {"download", "unit.DataLog",
     [](const std::string&, const std::string& o) { return "--simulator download -o " + o; }, "",
     false},
};

// Each command that writes a file named on its command line, with that file there already:
// refused without --force (exit status 2, the file as it was, a message naming it and --force,
// nothing else in the folder), replaced with it.
TEST_F(CommandLineRules, AnExistingOutputFileIsReplacedOnlyWithForce) {
    for (const OutputCase& c : kOutputCases) {
        SCOPED_TRACE(c.args(file_, c.outName));
        const fs::path out = dir_ / "out" / c.outName;
        std::ofstream(out) << "older contents";
        const std::string args = c.args(Quote(file_), Quote(out.string()));

        const Result refused = Run(args);
        EXPECT_EQ(refused.exitCode, 2) << refused.err;
        EXPECT_EQ(refused.err, "tarnwick-cli " + std::string(c.command) + ": The file \"" +
                                   out.string() +
                                   "\" exists already; it is not replaced.\n"
                                   "Use --force to replace it.\n");
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(ReadText(out), "older contents");
        EXPECT_EQ(Names(dir_ / "out"), std::vector<std::string>{c.outName});

        if (c.forceRuns) {
            const Result replaced = Run(args + " --force");
            EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
            EXPECT_EQ(replaced.out, out.string() + "\n");
            EXPECT_EQ(ReadText(out).rfind(c.writtenStart, 0), 0u) << ReadText(out).substr(0, 40);
            EXPECT_EQ(Names(dir_ / "out"), std::vector<std::string>{c.outName});
        }
        fs::remove(out);
    }
}

// incident-demo writes several files: one of them taken refuses them all, before any is written.
TEST_F(CommandLineRules, IncidentDemoIntoAFolderWithOneOfItsFiles) {
    const fs::path folder = dir_ / "again";
    fs::create_directories(folder);
    const std::string taken = fs::path(demoFiles_.back()).filename().string();
    std::ofstream(folder / taken) << "older contents";

    const Result refused = Run("incident-demo " + Quote(folder.string()));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "tarnwick-cli incident-demo: The file \"" + (folder / taken).string() +
                               "\" exists already; it is not replaced.\n"
                               "Use --force to replace it.\n");
    EXPECT_EQ(Names(folder), std::vector<std::string>{taken});
    EXPECT_EQ(ReadText(folder / taken), "older contents");

    const Result replaced = Run("incident-demo " + Quote(folder.string()) + " --force");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(Lines(replaced.out).size(), demoFiles_.size());
    EXPECT_EQ(ReadText(folder / taken), ReadText(demoFiles_.back()));
}

// Failing invocations of every command: each message begins with "tarnwick-cli COMMAND: ";
// only a usage text (from "Usage: " on), the hint "Try ..." and a password prompt stand
// unprefixed beside them.
TEST_F(CommandLineRules, EveryMessageNamesItsCommand) {
    std::ofstream(dir_ / "access.ini")
        << "[Access]\nPasswordLevel2=" << *tw::HashPassword("Right") << "\n";
    std::ofstream(dir_ / "wrong.txt") << "Wrong\n";
    // A file cut off inside its data memory image: read with a warning.
    {
        const std::string bytes = ReadText(file_);
        std::ofstream(dir_ / "cut.DataLog", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string file = Quote(file_);
    const std::string cut = Quote((dir_ / "cut.DataLog").string());
    const std::string missing = Quote((dir_ / "missing.DataLog").string());
    const std::string access = " --settings " + Quote((dir_ / "access.ini").string()) + " ";
    const struct {
        const char* command;
        std::string args;
        int exitCode;
    } cases[] = {
        {"identity", "identity", 1},  // no interface box on this machine
        {"box-version", "--settings " + Quote((dir_ / "missing.ini").string()) + " box-version", 2},
        {"identity", "identity --bogus", 2},
        {"write-settings", "--simulator write-settings --date 2024-02-30", 2},
        {"write-settings", "--simulator write-settings --cylinder 2216", 2},
        {"selftest", "--simulator selftest" + access + "--password-file " + Quote("wrong.txt"), 2},
        {"selftest", "--simulator selftest" + access, 2},  // no password on empty input
        {"hash-password", "hash-password --password-file " + Quote((dir_ / "pw").string()), 2},
        {"download", "--simulator download -o " + Quote((dir_ / "missing" / "x").string()), 1},
        {"tag", "tag read", 1},
        {"tag", "--simulator tag write --name 'A NAME FAR TOO LONG'", 2},
        {"sessions", "sessions " + missing, 1},
        {"sessions", "sessions " + cut, 0},
        {"summary", "summary " + file + " --session 99", 2},
        {"export", "export " + file, 2},
        {"export", "export " + file + " --csv --force", 2},
#ifdef TW_CLI_HAS_CHART
        {"chart", "chart " + file + " --session 1 -o x.bmp", 2},
        {"chart", "chart " + missing + " --session 1 -o x.png", 1},
        {"chart", "chart " + cut + " --session 1 -o cut.png", 0},
#endif
        {"incident", "incident --from 2026-03-14 --to 2026-03-15 " + file, 2},
        {"incident", "incident --from '2026-03-14 23:30' --to '2026-03-15 01:00' " + cut, 0},
        {"incident-demo", "incident-demo", 2},
#ifdef TW_CLI_HAS_ARCHIVE
        {"archive", "archive bogus", 2},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const std::string prefix = "tarnwick-cli " + std::string(c.command) + ": ";
        const std::vector<std::string> lines = Lines(r.err);
        const auto said = [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), said)) << r.err;
        bool usageText = false;  // from "Usage: " on, the lines are the command's usage
        for (const std::string& line : lines) {
            usageText = usageText || line.rfind("Usage: ", 0) == 0;
            const bool hint = line.rfind("Try '", 0) == 0;
            EXPECT_TRUE(said(line) || usageText || hint || line == "Password: ") << line;
        }
    }
}

// hash-password with the password piped in: one prompt, the password asked once, the line of the
// settings file on standard output.
TEST_F(CommandLineRules, HashPasswordFromAPipePromptsOnce) {
    for (const char* input : {"Ladder7\n", "Ladder7\nLadder7\n", "Ladder7"}) {
        SCOPED_TRACE(input);
        const Result r =
            tw::test::RunInShell(dir_, "(printf '%s' " + Quote(input) + " | " +
                                           Quote(program_.string()) + " hash-password --level 1)");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The prompt's line is ended: on a screen that shows both streams, the output line does
        // not run on after the prompt.
        EXPECT_EQ(r.err, "Password: \n");
        ASSERT_EQ(r.out.rfind("PasswordLevel1=$argon2id$", 0), 0u) << r.out;
        EXPECT_TRUE(tw::VerifyPassword("LADDER7", r.out.substr(15, r.out.size() - 16)));
    }
}

}  // namespace
