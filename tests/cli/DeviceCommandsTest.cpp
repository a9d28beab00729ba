// tarnwick-cli as a process against its built-in simulator: the device commands' output, the
// files they write beside the program, access rules and exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/core/Password.h"
#include "tests/cli/DebugRequests.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using tw::test::RequestsInDebugLines;
using tw::test::SentRequest;

using Result = tw::test::ProcessResult;
using tw::test::ReadText;

// Run and RunSim hand the whole command line to a shell, so every path and argument put into it
// goes through this quoting; a folder name with a space would otherwise become two arguments.
std::string Quote(const std::string& s) { return tw::test::ShellQuote(s); }

// The program is copied into a fresh folder, so that "Work", "DataLog" and the default settings
// file are those beside this copy.
class CliTest : public ::testing::Test {
  protected:
    // The hashes are made once for the whole suite and kept in the static members, so every test's
    // WriteAccess writes the same two lines. The tests later pass "FIRSTLEVEL", "SECONDLEVEL" and
    // "secondLEVEL" against these mixed-case originals, which is what the case-insensitive check
    // of the password is meant to accept.
    static void SetUpTestSuite() {
        level1Hash_ = *tw::HashPassword("firstlevel");
        level2Hash_ = *tw::HashPassword("SecondLevel");
    }

    // The folder is removed before it is made, so that files left by an earlier run under the same
    // name cannot leak into this test. This also matters for copy_file, which fails when the
    // target exists.
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_cli_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        program_ = dir_ / "tarnwick-cli";
        fs::copy_file(TW_CLI_PATH, program_);
        // Every test starts with a settings file holding only ReadTimeout=2, even one that never
        // calls WriteSettings itself.
        WriteSettings("");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The settings file the tests pass with --settings; `extra` goes at its end.
    void WriteSettings(const std::string& extra) {
        // The file is truncated and written anew on each call, so a loop over cases never carries
        // one case's lines into the next. Lines in `extra` without a section header fall into
        // [Settings], as "Debug=True\n" does; a "[Access]" line opens a new section.
        std::ofstream(dir_ / "test.ini") << "[Settings]\nReadTimeout=2\n" << extra;
    }
    // The passwords of both levels; `settingsLines` go into section [Settings] before them.
    void WriteAccess(const std::string& settingsLines = "") {
        // Each call rewrites the whole settings file, so both hashes are present after it whatever
        // was written before.
        WriteSettings(settingsLines + "[Access]\nPasswordLevel1=" + level1Hash_ +
                      "\nPasswordLevel2=" + level2Hash_ + "\n");
    }
    fs::path PasswordFile(const std::string& text) {
        // The same path is used each time, so a second call replaces the first password. The
        // trailing newline makes the file one typed line.
        const fs::path p = dir_ / "password.txt";
        std::ofstream(p) << text << "\n";
        return p;
    }

    // Run passes no --settings, so the program falls back to the default settings file beside its
    // copy. RunSim adds --simulator and test.ini, and every device test goes through it.
    Result Run(const std::string& args) {
        return tw::test::RunInShell(dir_, Quote(program_.string()) + " " + args);
    }
    Result RunSim(const std::string& args) {
        return Run("--simulator --settings " + Quote((dir_ / "test.ini").string()) + " " + args);
    }

    static std::string level1Hash_;
    static std::string level2Hash_;
    fs::path dir_;
    fs::path program_;
};

// Static data members declared in the class need this one definition outside it; they stay empty
// until SetUpTestSuite fills them.
std::string CliTest::level1Hash_;
std::string CliTest::level2Hash_;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CliTest, IdentityAndBoxVersion) {
    // Each expected line is looked for as a part of the output, so their order and any further
    // lines do not matter. The clock is matched only up to its leading "20", not to a full value.
    Result r = RunSim("identity");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* line : {"Address: 01\n", "Serial number: 100000\n", "FF 1: 03\n", "FF 2: 10\n",
                             "Type: 01\n", "Clock: 20"}) {
        EXPECT_TRUE(Contains(r.out, line)) << line << "\n" << r.out;
    }
    r = RunSim("box-version");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Version: 1.05\n");
}

TEST_F(CliTest, ReadSettingsWritesTheDumpBesideTheProgram) {
    Result r = RunSim("read-settings");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line :
         {"Instr. ID: 01\n", "Serial ID: 100000\n", "Radiomodul serial ID: 200123\n",
          "Cylinder Type: 4500 PSI\n", "Set Time Remaining Calculation: 0 PSI\n",
          "Temperature Alarm: 160 °F\n", "Duration of ID Tag Memory: Delete after 24 hours off\n",
          "Location of regulator: MMR\n"}) {
        EXPECT_TRUE(Contains(r.out, line)) << line << "\n" << r.out;
    }
    // The settings read from the instrument are kept as a 32-byte file in "Work" beside the
    // program copy, and the "DataLog" folder is made there as well, without a download.
    EXPECT_EQ(fs::file_size(dir_ / "Work" / "eeprom.dump"), 32u);
    EXPECT_TRUE(fs::is_directory(dir_ / "DataLog"));

    r = RunSim("read-settings --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The JSON form is checked by its first character and by a few key/value pairs, not parsed as
    // a whole.
    EXPECT_EQ(r.out.front(), '{');
    for (const char* part : {"\"serialId\": \"100000\"", "\"cylinderType\": \"4500 PSI\"",
                             "\"temperatureThresholdF\": 160", "\"temperatureAlarm\": true"}) {
        EXPECT_TRUE(Contains(r.out, part)) << part << "\n" << r.out;
    }
}

TEST_F(CliTest, WriteSettingsPrintsTheChangesAndWrites) {
    const Result r = RunSim(
        "write-settings --date 2024-12-25 --time 09:05 --time-remaining low-alarm "
        "--tag-memory keep --temperature-alarm off");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The old date and time are whatever the simulator's clock says, so only the "Date: " label
    // and the new values after " -> " are matched.
    for (const char* line :
         {"Date: ", " -> 2024-12-25\n", " -> 09:05\n",
          "Set Time Remaining Calculation: 0 PSI -> Low Alarm Set Point\n",
          "Duration of ID Tag Memory: Delete after 24 hours off -> Keep current ID in memory "
          "until next ID Tag read\n",
          "Temperature Alarm: 160 °F (raw 222) -> off (raw 0)\n",
          "Settings written; the instrument clock was set to 2024-12-25 09:05.\n"}) {
        EXPECT_TRUE(Contains(r.out, line)) << line << "\n" << r.out;
    }
    // Values not given are not reported as changes.
    EXPECT_FALSE(Contains(r.out, "Cylinder Type")) << r.out;
    EXPECT_FALSE(Contains(r.out, "Location of regulator")) << r.out;
}

TEST_F(CliTest, LevelTwoValuesNeedTheLevelTwoPassword) {
    struct Case {
        const char* what;
        bool configured;
        const char* password;  // null: none given
        int exitCode;
        const char* message;
    };
    // Every case but the last is refused with exit code 2 before the instrument is read. `message`
    // is matched as a part of the error output, and the last case's empty message always matches.
    const Case cases[] = {
        {"no hash in the settings", false, "SECONDLEVEL", 2, "PasswordLevel2"},
        {"wrong password", true, "guess", 2, "Invalid value for password."},
        {"level-1 password", true, "FIRSTLEVEL", 2, "Access level 2 is required."},
        {"no password typed", true, nullptr, 2, "no password given"},
        {"level-2 password in any case", true, "secondLEVEL", 0, ""},
    };
    for (const Case& c : cases) {
        // The settings file is rewritten for each case, so the unconfigured case really has no
        // PasswordLevel2 line, even after a configured case.
        if (c.configured) {
            WriteAccess();
        } else {
            WriteSettings("");
        }
        // --dry-run shows the changes without writing them. The cylinder and temperature alarm
        // values are the ones that need level 2.
        std::string args = "write-settings --dry-run --cylinder 3000 --temperature-alarm 150";
        if (c.password) args += " --password-file " + Quote(PasswordFile(c.password).string());
        const Result r = RunSim(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << c.what << "\n" << r.err;
        if (c.password) {
            // The password must not appear on either stream, whether it was accepted or refused.
            EXPECT_FALSE(Contains(r.out + r.err, c.password)) << c.what << ": the password shown";
        }
        if (c.exitCode == 0) {
            EXPECT_TRUE(Contains(r.out, "Cylinder Type: 4500 PSI -> 3000 PSI\n")) << r.out;
            // The raw values pair with the degrees as the program prints them: 160 °F is raw 222
            // and 150 °F is raw 197.
            EXPECT_TRUE(Contains(r.out, "Temperature Alarm: 160 °F (raw 222) -> 150 °F (raw 197)"))
                << r.out;
            EXPECT_FALSE(Contains(r.out, "Settings written.")) << "a dry run writes nothing";
        } else {
            // A refusal prints nothing on standard output and leaves no "Work" folder, which shows
            // the box was never opened.
            EXPECT_TRUE(r.out.empty()) << c.what << ": refused before the instrument is read";
            EXPECT_FALSE(fs::exists(dir_ / "Work")) << c.what;
        }
    }
}

TEST_F(CliTest, ServiceFunctionWithPassword) {
    WriteAccess();
    const std::string pw = " --password-file " + Quote(PasswordFile("SECONDLEVEL").string());
    Result r = RunSim("selftest" + pw);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Selftest: acknowledged by the instrument.\n");
    // --yes only answers the confirmation; without a --password-file the level-2 password is still
    // required, so the command is refused.
    r = RunSim("clear-log --yes");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, "no password given")) << r.err;
}

TEST_F(CliTest, DownloadWritesTheDataLogFile) {
    const fs::path target = dir_ / "out" / "memory.DataLog";
    fs::create_directories(target.parent_path());
    Result r = RunSim("download -o " + Quote(target.string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, target.string() + "\n");
    const std::string bytes = ReadText(target);
    // The file is 84 + 255 × 32 = 8244 bytes, the same size kDataLogSize names below.
    ASSERT_EQ(bytes.size(), 84u + 255u * 32u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03-1-"));
    // At offset 63 comes the byte 6, then the six characters of the simulator's serial number
    // "100000".
    EXPECT_EQ(bytes.substr(63, 7), std::string("\x06") + "100000");
}

constexpr size_t kDataLogSize = 84u + 255u * 32u;

// "yyyymmdd_hhnn" of a DataLog file name, in local time as the download names its files.
std::string MinuteStamp(std::time_t t) {
    // localtime_r gives local time, as the download names its files. "%Y%m%d_%H%M" is 13
    // characters, for example "20241225_0905", so 16 bytes hold it with its terminating zero.
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M", &local);
    return text;
}

TEST_F(CliTest, DownloadTakesTheNextFreeNameInTheDataLogFolder) {
    // Files of earlier downloads within the minute: one for this minute and one for the next, so
    // that the download meets one whichever minute it ends in.
    const fs::path folder = dir_ / "DataLog";
    fs::create_directories(folder);
    const std::time_t now = std::time(nullptr);
    std::vector<std::pair<fs::path, std::string>> earlier;
    for (const std::time_t t : {now, now + 60}) {
        // The names begin with the simulator's serial and an underscore, for example
        // "100000_20241225_0905.DataLog".
        const std::string stem = "100000_" + MinuteStamp(t);
        earlier.emplace_back(folder / (stem + ".DataLog"), "earlier download " + stem);
        std::ofstream(earlier.back().first, std::ios::binary) << earlier.back().second;
    }

    // Without -o the download goes into the "DataLog" folder beside the program, where one of the
    // two names already exists.
    const Result r = RunSim("download");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only the first output line is taken as the written path; the check below then requires that
    // line to be the whole output.
    const std::string written = r.out.substr(0, r.out.find('\n'));
    bool numbered = false;
    for (const auto& [path, bytes] : earlier) {
        // The name expected for a taken stem is the stem with "_2" added, for example
        // "100000_20241225_0905_2.DataLog". One of the two stems must match it.
        const fs::path second = folder / (path.stem().string() + "_2.DataLog");
        numbered = numbered || written == second.string();
        EXPECT_EQ(ReadText(path), bytes) << "an earlier download was replaced";
    }
    EXPECT_TRUE(numbered) << r.out;
    EXPECT_EQ(r.out, written + "\n");
    EXPECT_EQ(fs::file_size(written), kDataLogSize);
    // Nothing else was left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

TEST_F(CliTest, DownloadToAFileIsRefusedBeforeAnythingIsSent) {
    // Debug=True writes the sent requests to the error output, so RequestsInDebugLines can show
    // that nothing was sent.
    WriteSettings("Debug=True\n");
    const fs::path existing = dir_ / "kept.DataLog";
    std::ofstream(existing) << "older download";
    std::ofstream(dir_ / "plain.txt") << "not a folder";
    const fs::path dangling = dir_ / "link.DataLog";
    // The link points at a path that does not exist. The case shows that such a link still counts
    // as a taken name: it is refused and left a link.
    fs::create_symlink(dir_ / "nowhere", dangling);
    const std::string missing = (dir_ / "missing").string();

    struct Case {
        const char* what;
        std::string args;
        int exitCode;
        std::string err;  // the whole error output, or "*" and a part of it
    };
    const Case cases[] = {
        {"existing file", "-o " + Quote(existing.string()), 2,
         "tarnwick-cli download: The file \"" + existing.string() +
             "\" exists already; it is not replaced.\nUse --force to replace it.\n"},
        {"existing file, inline value", "--output=" + Quote(existing.string()), 2,
         "*Use --force to replace it.\n"},
        {"symbolic link to nothing", "-o " + Quote(dangling.string()), 2,
         "*Use --force to replace it.\n"},
        {"missing folder", "-o " + Quote(missing + "/x.DataLog"), 1,
         "tarnwick-cli download: the folder \"" + missing + "\" does not exist\n"},
        {"missing folder with --force", "--force -o " + Quote(missing + "/x.DataLog"), 1,
         "*does not exist"},
        {"a file as the folder", "-o " + Quote((dir_ / "plain.txt" / "x.DataLog").string()), 1,
         "*plain.txt\" is not a folder\n"},
        {"a folder as the file", "--force -o " + Quote(dir_.string()), 2, "*is a folder"},
        {"a folder that takes no file", "-o /proc/x.DataLog", 1,
         "*cannot write into the folder \"/proc\""},
    };
    for (const Case& c : cases) {
        const Result r = RunSim("download " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.err;
        // An expected error that begins with "*" is matched as a part of the output; any other is
        // compared whole.
        if (c.err.front() == '*') {
            EXPECT_TRUE(Contains(r.err, c.err.substr(1))) << c.what << "\n" << r.err;
        } else {
            EXPECT_EQ(r.err, c.err) << c.what;
        }
        EXPECT_TRUE(r.out.empty()) << c.what << "\n" << r.out;
        // No request at all went to the instrument, not even the identity query.
        EXPECT_TRUE(RequestsInDebugLines(r.err).empty()) << c.what << ": sent\n" << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "Work")) << c.what << ": the box was opened";
        EXPECT_EQ(ReadText(existing), "older download") << c.what;
        EXPECT_TRUE(fs::is_symlink(dangling)) << c.what;
    }
    // The check of the folder leaves nothing behind.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        // The folder is checked for writing by a file of this name, and no such file may remain,
        // whether the check succeeded or failed.
        EXPECT_EQ(entry.path().filename().string().find(".tarnwick-write-check"), std::string::npos)
            << entry.path();
    }
}

TEST_F(CliTest, DownloadWithForceReplacesTheFile) {
    const fs::path target = dir_ / "kept.DataLog";
    std::ofstream(target) << "older download";
    const Result r = RunSim("download --force -o " + Quote(target.string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, target.string() + "\n");
    const std::string bytes = ReadText(target);
    ASSERT_EQ(bytes.size(), kDataLogSize);
    EXPECT_EQ(bytes.substr(63, 7), std::string("\x06") + "100000");
    for (const auto& entry : fs::directory_iterator(dir_)) {
        // The replacing write leaves no ".tmp" file in the folder after it.
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// clear-log and reset erase or reset the instrument: without a terminal to ask on they need
// --yes, and are refused before the password is asked and before the box is opened. The other
// service functions ask nothing. (The question on a terminal: ServiceQuestionTest.)
TEST_F(CliTest, ClearLogAndResetNeedYesWithoutATerminal) {
    // Debug=True goes into [Settings] before the [Access] section, so the requests can be read
    // back from the error output.
    WriteAccess("Debug=True\n");
    const std::string pw = " --password-file " + Quote(PasswordFile("SECONDLEVEL").string());
    struct Case {
        std::string args;
        int exitCode;
        std::string out;
        std::string err;                     // the whole error output of a refusal
        std::optional<SentRequest> request;  // the last request, when the command goes out
    };
    const Case cases[] = {
        {"clear-log", 2, "",
         "tarnwick-cli clear-log: this erases the instrument's log data memory; confirm with "
         "--yes when not run from a terminal\n",
         std::nullopt},
        {"reset" + pw, 2, "",
         "tarnwick-cli reset: this resets the instrument; confirm with --yes when not run from a "
         "terminal\n",
         std::nullopt},
        {"clear-log --yes" + pw, 0, "Clear Log Data Memory: acknowledged by the instrument.\n", "",
         SentRequest{1, 11, 0, 0, 0}},
        {"reset" + pw + " --yes", 0, "Reset Instrument: acknowledged by the instrument.\n", "",
         SentRequest{1, 10, 1, 0, 0}},
        {"calibrate" + pw, 0, "Start Calibration: acknowledged by the instrument.\n", "",
         SentRequest{1, 12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // "Work" is removed before each case, so the check that it does not exist speaks only for
        // this case's run.
        fs::remove_all(dir_ / "Work");
        const Result r = RunSim(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        const std::vector<SentRequest> sent = RequestsInDebugLines(r.err);
        if (c.request) {
            ASSERT_FALSE(sent.empty()) << c.args << "\n" << r.err;
            // Only the last request read back is compared with the expected fields, whatever
            // requests came before it.
            EXPECT_EQ(sent.back(), *c.request) << c.args;
            // A command that goes out without a terminal must not have shown the "[y/N]" question.
            EXPECT_FALSE(Contains(r.err, "[y/N]")) << c.args << ": asked without a terminal";
        } else {
            EXPECT_EQ(r.err, c.err) << c.args;
            EXPECT_TRUE(sent.empty()) << c.args;
            EXPECT_FALSE(fs::exists(dir_ / "Work")) << c.args << ": the box was opened";
        }
    }
}

TEST_F(CliTest, HashPasswordLineVerifiesUpperCased) {
    const Result r =
        Run("hash-password --level 1 --password-file " + Quote(PasswordFile("Ladder7").string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string prefix = "PasswordLevel1=$argon2id$";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    ASSERT_EQ(r.out.back(), '\n');
    // The prefix is 25 characters and its last 10 are "$argon2id$", so the hash starts at offset
    // 15. Its length, size − 25 + 9, stops just before the final newline.
    const std::string hash = r.out.substr(prefix.size() - 10, r.out.size() - prefix.size() + 9);
    EXPECT_TRUE(tw::VerifyPassword("LADDER7", hash));
    // Both cases verify against a hash made from "Ladder7", so the check ignores case, while
    // "ladder8" still fails.
    EXPECT_TRUE(tw::VerifyPassword("ladder7", hash));
    EXPECT_FALSE(tw::VerifyPassword("ladder8", hash));
    EXPECT_FALSE(Contains(r.out + r.err, "Ladder7")) << "the password is never echoed";
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const char* cases[] = {
        "identity --bogus",
        "read-settings --json=yes",
        "write-settings --cylinder 5000",
        "write-settings --time-remaining 10psi",
        "write-settings --temperature-alarm 119",
        "write-settings --temperature-alarm hot",
        "write-settings --tag-memory forever",
        "write-settings --date 2024-02-30",
        "write-settings --time 25:00",
        "write-settings --pc-clock --date 2024-01-01",
        "download -o",
        "download --force=yes",
        "download --yes",
        "selftest --yes",
        "clear-log --force",
        "hash-password --level 3",
    };
    for (const char* args : cases) {
        const Result r = RunSim(args);
        // Each case is refused as a usage error before anything runs: exit code 2, a message on
        // the error output, and nothing on standard output.
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    // Run, not RunSim, so the only settings file named is the missing one; the message must name
    // its path.
    const Result missingSettings = Run("--simulator --settings /nonexistent/x.ini identity");
    EXPECT_EQ(missingSettings.exitCode, 2);
    EXPECT_TRUE(Contains(missingSettings.err, "/nonexistent/x.ini"));
    // An unknown option before the command is refused without echoing what follows it: a
    // password typed as "--password SECRET" must not appear in the message.
    for (const char* args : {"--password Ladder7 read-settings", "--password=Ladder7 identity"}) {
        const Result unknown = Run(args);
        // The unknown option is named in the message, but the value after it is not.
        EXPECT_EQ(unknown.exitCode, 2) << args;
        EXPECT_TRUE(Contains(unknown.err, "unknown option '--password'")) << unknown.err;
        EXPECT_FALSE(Contains(unknown.err, "Ladder7")) << unknown.err;
    }
}

TEST_F(CliTest, HelpForEveryCommand) {
    for (const char* cmd :
         {"identity", "box-version", "read-settings", "write-settings", "selftest", "calibrate",
          "reset", "clear-log", "download", "hash-password"}) {
        // Run passes neither --simulator nor a settings file; help is printed and exits 0 without
        // a box or settings.
        const Result r = Run(std::string(cmd) + " --help");
        EXPECT_EQ(r.exitCode, 0) << cmd;
        EXPECT_EQ(r.out.rfind("Usage: tarnwick-cli", 0), 0u) << cmd << "\n" << r.out;
    }
}

TEST_F(CliTest, NoInterfaceBox) {
    // Without --simulator and without a box on this machine.
    const Result r = Run("--settings " + Quote((dir_ / "test.ini").string()) + " identity");
    EXPECT_EQ(r.exitCode, 1);
    // Without --simulator the program looks for a real box. Exit code 1 marks a device failure,
    // unlike the 2 of a usage error.
    EXPECT_EQ(r.err.rfind("tarnwick-cli identity: Interface Box not found!\n", 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
