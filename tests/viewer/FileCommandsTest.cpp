/*
 * Runs the file commands on DataLog files written into the fixture's folder and checks exit
 * status, stderr and stdout. SetUp writes a two-session file that ends inside a name tag. Each
 * command run on it must therefore print its output plus one truncation warning. Further tests
 * keep JSON export valid for damaged files and odd names, and check usage errors, unreadable
 * files, help and the set of command names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FileCommands.h"
#include "tests/viewer/FileFolderFixture.h"
#include "tests/viewer/Fixtures.h"
#include "tests/viewer/JsonCheck.h"
#include "tests/support/TestFolder.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;
using test::FileFolderTest;
using test::kMarch15;

// The same separator and minute tail as the event log tests.
const std::string kSep(49, '-');
const std::string kQel = "  QEL Data, stored once each minute during operation";

// A DataLog file with two sessions stored out of order, the later one named O"Neil, Pat.
Bytes TwoSessionFile() {
    // The later session, starting 1440 minutes on, is written first at offset 148 and the earlier
    // one at 180. Sessions, minutes and export list them by start time, while events keeps file
    // order. The records take 148 + 4 + 20 + 4 + 4 + 4 + 4 = 188 bytes, where the 2-byte name tag
    // fragment begins.
    Bytes file = FileBuilder::WithHeader("12345678", "15.03.2010", "14:05")
                     .Start(kMarch15 + 1440)
                     .Name("O\"Neil, Pat")
                     .Minute(0)
                     .Minute(1, 0x5A, 0x82, 0x10)
                     .Start(kMarch15)
                     .Minute(0)
                     .Raw({0x03, 'X'});  // a cut-off name tag at the end
    // Settings offsets 6 to 8 hold the cumulative time big-endian, so 00 01 02 gives 258 minutes
    // in the header output.
    file[84 + 7] = 0x01;                 // cumulative time 0x000102
    file[84 + 8] = 0x02;
    // Offsets 19 and 20 hold the pressurizations, 7 in the low byte.
    file[84 + 20] = 0x07;  // cumulative pressurizations 7
    return file;
}

class FileCommands : public FileFolderTest {
  protected:
    void SetUp() override {
        FileFolderTest::SetUp();
        // Every test of this fixture starts with the two-session file on disk at file_.
        file_ = Write("two.DataLog", TwoSessionFile());
    }

    std::string file_;
};

TEST_F(FileCommands, OutputsForOneFile) {
    struct Case {
        std::string command;
        std::vector<std::string> extra;
        std::string out;
    };
    // Session numbers follow start time, so --session 2 picks the later, named session, and both
    // --session N and --session=N are accepted. The hexdump starts at the memory image, so its
    // offset 0 is file offset 84. Its text column shows bytes above 0x7F as Windows-1252
    // characters (0x80 as €, 0x82 as ‚, 0x81 as U+0081) and control bytes as dots. CSV doubles the
    // quote in the name, quotes the field holding a comma and ends rows with CR LF.
    const Case cases[] = {
        {"events",
         {},
         kSep +
             "\n"
             "[148]  -  01 51 E7 4E  - 16.03.2010 12:30\n"
             "[152]  -  03 4F 22 4E 65 69 6C 2C 20 50 61 74 20 20 20 20 20 20 20 00   "
             "Firefighter name-Tag data read in\n"
             "[172]  -  80 5A 00 E1    - 16.03.2010 12:30" +
             kQel + "\n[176]  -  81 5A 82 10    - 16.03.2010 12:31" + kQel + "\n" + kSep +
             "\n"
             "[180]  -  01 51 E1 AE  - 15.03.2010 12:30\n"
             "[184]  -  80 5A 00 E1    - 15.03.2010 12:30" +
             kQel + "\n"},
        {"sessions",
         {},
         "15.03.2010 12:30 - 1 min.\t5366190\t1\t\n"
         "16.03.2010 12:30 - 2 min.\t5367630\t2\tO\"Neil, Pat\n"},
        {"minutes",
         {},
         "# 15.03.2010 12:30 - 1 min.\n"
         "0;101;0;0;0;0;0;0;0;2250;\n"
         "# 16.03.2010 12:30 - 2 min.\n"
         "0;101;0;0;0;0;0;0;0;2250;\n"
         "1;101;1;0;0;0;0;0;1;160;\n"},
        {"minutes",
         {"--session", "2"},
         "# 16.03.2010 12:30 - 2 min.\n"
         "0;101;0;0;0;0;0;0;0;2250;\n"
         "1;101;1;0;0;0;0;0;1;160;\n"},
        {"minutes", {"--session=1"}, "# 15.03.2010 12:30 - 1 min.\n0;101;0;0;0;0;0;0;0;2250;\n"},
        {"header",
         {},
         "Serial #: 12345678\n"
         "Instrument Upload Time: 15.03.2010 14:05\n"
         "Cumulative pressurizations: 7\n"
         "Cumulative Time: 258 minutes\n"},
        {"hexdump",
         {},
         "00000000: 00 00 00 00 00 00 00 01 | 02 00 00 00 00 00 00 00 | ................\n"
         "00000016: 00 00 00 00 07 00 00 00 | 00 00 00 00 00 00 00 00 | ................\n"
         "00000032: 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | ................\n"
         "00000048: 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | ................\n"
         "00000064: 01 51 E7 4E 03 4F 22 4E | 65 69 6C 2C 20 50 61 74 | .Q\u00E7N.O\"Neil, Pat\n"
         "00000080: 20 20 20 20 20 20 20 00 | 80 5A 00 E1 81 5A 82 10 |        .\u20ACZ.\u00E1"
         "\u0081Z\u201A.\n"},  // the last 10 bytes are a partial group
        {"export",
         {"--csv"},
         "Session Start,Name,Minute,Time,Temperature \u00B0F,Radio Link,Evacuation confirmed,"
         "Evacuation,Low Battery Alarm,Temperature Alarm,Manual Alarm,Motion Alarm,Flags,"
         "Pressure psi\r\n"
         "2010-03-15 12:30,,0,2010-03-15 12:30,101,1,0,0,0,0,0,0,0x00,2250\r\n"
         "2010-03-16 12:30,\"O\"\"Neil, Pat\",0,2010-03-16 12:30,101,1,0,0,0,0,0,0,0x00,2250\r\n"
         "2010-03-16 12:30,\"O\"\"Neil, Pat\",1,2010-03-16 12:31,101,0,0,0,0,0,0,1,0x82,160\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<std::string> args = {file_};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Run(c.command, args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The file ends inside a name tag: said on stderr, while stdout shows what decodes.
        EXPECT_EQ(
            r.err,
            "tarnwick-cli " + c.command +
                ": warning: The last record is cut off (truncated): "
                "the name tag "
                "record at file offset 188 is 20 bytes long, but the file ends 2 bytes into it.\n");
        // Stdout must match exactly, so the warning never leaks into it.
        EXPECT_EQ(r.out, c.out);
    }
}

// Looks for fragments rather than the whole document. The quote in the name must be
// backslash-escaped, and flags 0x82 must appear as decimal 130. The minute's record must carry the
// same line the minutes command prints.
TEST_F(FileCommands, JsonExportIsValidAndEscapesNames) {
    const Result r = Run("export", {"--json", file_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(test::JsonCheck::Valid(r.out)) << r.out;
    const std::string expected[] = {
        "\"serial\": \"12345678\"",
        "\"cumulativeTimeMinutes\": 258",
        "\"cumulativePressurizations\": 7",
        "\"name\": \"O\\\"Neil, Pat\"",
        "\"caption\": \"16.03.2010 12:30 - 2 min.\"",
        "{\"index\": 1, \"time\": \"2010-03-16T12:31\", \"temperatureF\": 101, \"radioLink\": 0, "
        "\"evacuationConfirmed\": 0, \"evacuation\": 0, \"lowBatteryAlarm\": 0, "
        "\"temperatureAlarm\": 0, \"manualAlarm\": 0, \"motionAlarm\": 1, \"flags\": 130, "
        "\"pressurePsi\": 160, \"line\": \"1;101;1;0;0;0;0;0;1;160;\"}",
        "{\"offset\": 180, \"kind\": \"sessionStart\", \"bytes\": \"01 51 E1 AE\", "
        "\"line\": \"[180]  -  01 51 E1 AE  - 15.03.2010 12:30\"}",
    };
    for (const std::string& e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e;
}

TEST_F(FileCommands, JsonOfDamagedAndEmptyFilesStaysValid) {
    // (An empty file is refused: FileCheckTest.)
    const Bytes files[] = {
        FileBuilder::WithHeader().Truncate(30),
        FileBuilder::Bare().Truncate(7),
        FileBuilder::Bare().Name(std::string("\x01\"\\\x7F\x81\xFF", 6)).Raw({0xDE, 0xAD}),
        FileBuilder::Bare().Start(kMarch15).Name(std::string("\t\n\r", 3)).Minutes({0}),
    };
    // Numbers the written files so each case gets its own path.
    int n = 0;
    for (const Bytes& bytes : files) {
        const std::string path = Write("damaged" + std::to_string(n++), bytes);
        for (const char* format : {"--json", "--csv"}) {
            const Result r = Run("export", {path, format});
            EXPECT_EQ(r.status, 0) << r.err;
            if (std::string(format) == "--json") {
                EXPECT_TRUE(test::JsonCheck::Valid(r.out)) << r.out;
            }
        }
        for (const char* command : {"events", "sessions", "minutes", "hexdump", "header"}) {
            EXPECT_EQ(Run(command, {path}).status, 0) << command;
        }
    }
}

TEST_F(FileCommands, UsageErrorsAndHelp) {
    const std::string missing = (dir_ / "missing.DataLog").string();
    // Status 2 marks a usage error, 1 a file that cannot be opened, and 0 success, including
    // --help. errStart is a prefix, so an empty one matches any stderr.
    struct Case {
        std::string command;
        std::vector<std::string> args;
        int status;
        std::string errStart;  // expected beginning of the error output
        std::string out;       // expected standard output
    };
    // Session 0 and "2x" are refused as numbers, and 3 as beyond the file's two sessions. "--"
    // ends option parsing, so the missing path after it is opened and fails with status 1.
    const Case cases[] = {
        {"events",
         {},
         2,
         "tarnwick-cli events: missing FILE\nUsage: tarnwick-cli events FILE\n",
         ""},
        {"sessions", {file_, file_}, 2, "tarnwick-cli sessions: only one FILE can be given\n", ""},
        {"hexdump", {file_, "--wide"}, 2, "tarnwick-cli hexdump: unknown option '--wide'\n", ""},
        {"header", {file_, "--csv"}, 2, "tarnwick-cli header: unknown option '--csv'\n", ""},
        {"export", {file_}, 2, "tarnwick-cli export: choose one of --csv and --json\n", ""},
        {"export", {file_, "--csv", "--json"}, 2, "tarnwick-cli export: choose one", ""},
        {"minutes", {file_, "--session"}, 2, "tarnwick-cli minutes: option --session needs", ""},
        {"minutes", {file_, "--session", "0"}, 2, "tarnwick-cli minutes: session number", ""},
        {"minutes", {file_, "--session", "2x"}, 2, "tarnwick-cli minutes: session number", ""},
        {"minutes",
         {file_, "--session", "3"},
         2,
         "tarnwick-cli minutes: " + file_ + " has no session 3 (it has 2)\n",
         ""},
        {"header",
         {missing},
         1,
         "tarnwick-cli header: cannot open " + missing + ": No such file or directory\n",
         ""},
        {"sessions",
         {"--help"},
         0,
         "",
         "Usage: tarnwick-cli sessions FILE\n"
         "  list sessions: caption, start, duration, name\n"},
        {"export", {file_, "--help"}, 0, "", ""},
        // Program-wide options that reach the command are accepted.
        {"header", {"--settings", "x.ini", "--simulator", file_}, 0, "", ""},
        {"hexdump", {"--", missing}, 1, "tarnwick-cli hexdump: cannot open", ""},
        {"nosuch", {file_}, 2, "tarnwick-cli: unknown command 'nosuch'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + (c.args.empty() ? "" : c.args.back()));
        const Result r = Run(c.command, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "");
        } else if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out);
        }
        // Every usage error of a known command adds that command's usage line; the unknown command
        // has none to show.
        if (c.status == 2 && c.command != "nosuch") {
            EXPECT_NE(r.err.find("Usage: tarnwick-cli " + c.command), std::string::npos) << r.err;
        }
    }
}

// Names match exactly: a change of case ("Events"), a prefix ("hex") or an empty name is not a
// command.
TEST(FileCommandNames, KnownCommandsAndHelpLines) {
    for (const char* name :
         {"events", "sessions", "minutes", "hexdump", "header", "export", "summary"}) {
        EXPECT_TRUE(cli::IsFileCommand(name)) << name;
    }
    for (const char* name : {"", "read", "Events", "hex"}) {
        EXPECT_FALSE(cli::IsFileCommand(name)) << name;
    }
    std::ostringstream help;
    cli::PrintFileCommandsHelp(help);
    std::istringstream lines(help.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // A command's line; a long synopsis has its summary on an indented line below.
        if (line.size() > 2 && line[2] != ' ') ++count;
        EXPECT_LE(line.size(), 80u) << line;
    }
    // Seven command lines, one for each name accepted above.
    EXPECT_EQ(count, 7);
}

}  // namespace
}  // namespace tw::viewer
