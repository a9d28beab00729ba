// The session summary: its figures for sessions with known minutes, and the summary command
// of tarnwick-cli in its text and JSON forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FileCommands.h"
#include "tests/support/TestFolder.h"
#include "tests/viewer/FileFolderFixture.h"
#include "tests/viewer/Fixtures.h"
#include "tests/viewer/JsonCheck.h"
#include "viewer/core/DateText.h"
#include "viewer/core/SessionSummary.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;
using test::FileFolderTest;
using test::kMarch15;

// Flag byte bits of a minute data record.
constexpr uint8_t kRadioLinkLost = 0x80;  // the "Radio Link" line is drawn while this is 0
// Each status line named in the table below is on while its bit is set: kManual gives Manual
// Alarm, and kMotion gives Motion Alarm.
constexpr uint8_t kManual = 0x04;
constexpr uint8_t kMotion = 0x02;
// Not a status line but bit 8 of the pressure, so pressure byte 0x2C with it gives (256 + 44) × 10
// = 3000 psi.
constexpr uint8_t kPressureBit8 = 0x01;

// Two sessions stored out of order. Session 1 (15.03.2010 12:30, the second in the file) wears
// a name tag and has six minutes:
//   minute  °F   psi   status lines on
//   0      101  2250   Radio Link
//   1       68  2100   Radio Link, Manual Alarm
//   2      122  1950   Radio Link, Manual Alarm, Motion Alarm
//   3      101  3000   -              (cylinder change: the pressure rises)
//   4       32  2800   Radio Link
//   5      101  2660   Radio Link, Manual Alarm (it comes a second time)
// Session 2 (16.03.2010 12:30) has one minute at -11 °F and 1000 psi with no line on.
Bytes TwoSessionFile() {
    // Pressure bytes become psi as (bit 8 × 256 + byte) × 10. 0xE1, 0xD2 and 0xC3 give 2250, 2100
    // and 1950; 0x2C, 0x18 and 0x0A with bit 8 give 3000, 2800 and 2660; session 2's 0x64 gives
    // 1000. The session at kMarch15 + 1440 comes first in the file but second in the list.
    return FileBuilder::WithHeader()
        .Start(kMarch15 + 1440)
        .Minute(0, 0x00, kRadioLinkLost, 0x64)
        .Start(kMarch15)
        .Name("Pat \"Red\" Neil")
        .Minute(0, 0x5A, 0x00, 0xE1)
        .Minute(1, 44, kManual, 0xD2)
        .Minute(2, 131, kManual | kMotion, 0xC3)
        .Minute(3, 0x5A, kRadioLinkLost | kPressureBit8, 0x2C)
        .Minute(4, 19, kPressureBit8, 0x18)
        .Minute(5, 0x5A, kManual | kPressureBit8, 0x0A);
}

struct StatusExpected {
    std::string title;
    // How many of the session's minutes the line was on.
    uint32_t minutes;
    std::string first;  // "yyyy-mm-dd hh:mm"
};

struct SummaryCase {
    const char* what;
    Bytes file;
    std::size_t session;  // from 0, in session list order
    std::string caption;
    std::string start;
    std::string end;
    uint32_t duration;
    std::string name;
    int32_t pressureStart;
    int32_t pressureEnd;
    int32_t pressureLowest;
    int64_t airUsed;
    int32_t temperatureHighest;
    std::vector<StatusExpected> statuses;  // the lines that were on; every other line was off
};

// Renders a count of instrument minutes as "yyyy-mm-dd hh:mm" for comparing the summary's times.
std::string Iso(int64_t minutes) { return IsoMinute(InstrumentTime(minutes)); }

TEST(SessionSummary, FiguresOfSessionsWithKnownMinutes) {
    // Air used adds only the drops between neighbouring minutes. 2250 to 2100 to 1950 adds 300,
    // the rise to 3000 adds nothing, and 3000 to 2800 to 2660 adds 340, giving 640 in all. Where
    // minute 1 is stored twice, the later record gives the end pressure, 2000, and Manual Alarm
    // and Radio Link count that minute once.
    const SummaryCase cases[] = {
        {"named session with alarms and a cylinder change",
         TwoSessionFile(),
         0,
         "15.03.2010 12:30 - 6 min.",
         "2010-03-15 12:30",
         "2010-03-15 12:35",
         6,
         "Pat \"Red\" Neil",
         2250,
         2660,
         1950,
         150 + 150 + 200 + 140,  // the rise to 3000 psi hides none of the drops
         122,
         {{"Radio Link", 5, "2010-03-15 12:30"},
          {"Manual Alarm", 3, "2010-03-15 12:31"},
          {"Motion Alarm", 1, "2010-03-15 12:32"}}},
        {"one minute below 0 °F, no name, no line on",
         TwoSessionFile(),
         1,
         "16.03.2010 12:30 - 1 min.",
         "2010-03-16 12:30",
         "2010-03-16 12:30",
         1,
         "",
         1000,
         1000,
         1000,
         0,
         -11,
         {}},
        {"a minute index stored twice counts once",
         FileBuilder::Bare()
             .Start(kMarch15)
             .Minute(0, 0x5A, 0x00, 0xE1)
             .Minute(1, 0x5A, kManual, 0xD2)
             .Minute(1, 0x5A, kManual, 0xC8),
         0,
         "15.03.2010 12:30 - 2 min.",
         "2010-03-15 12:30",
         "2010-03-15 12:31",
         2,
         "",
         2250,
         2000,
         2000,
         250,
         101,
         {{"Radio Link", 2, "2010-03-15 12:30"}, {"Manual Alarm", 1, "2010-03-15 12:31"}}},
        {"the end is the last record's minute, after a counter jump past 127",
         FileBuilder::Bare().Start(kMarch15).MinuteRun(0, 127).Minute(5),
         0,
         "15.03.2010 12:30 - 133 min.",
         "2010-03-15 12:30",
         "2010-03-15 14:42",
         133,
         "",
         2250,
         2250,
         2250,
         0,
         101,
         {{"Radio Link", 129, "2010-03-15 12:30"}}},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionModel model(c.file);
        // Stops the test before Summarise is asked for a session the file does not have.
        ASSERT_LT(c.session, model.SessionCount());
        const SessionSummary s = Summarise(model, c.session);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(Iso(s.startMinutes), c.start);
        EXPECT_EQ(Iso(s.endMinutes), c.end);
        // Duration is the last index plus one. In the last case, counter 5 after 127 is index 132,
        // so the end is 14:42 and the duration 133, though only 129 minutes have records.
        EXPECT_EQ(s.durationMinutes, c.duration);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.pressureStartPsi, c.pressureStart);
        EXPECT_EQ(s.pressureEndPsi, c.pressureEnd);
        EXPECT_EQ(s.pressureLowestPsi, c.pressureLowest);
        EXPECT_EQ(s.airUsedPsi, c.airUsed);
        EXPECT_EQ(s.temperatureHighestF, c.temperatureHighest);
        for (int i = 0; i < kStatusLineCount; ++i) {
            const StatusLineSummary& line = s.statuses[static_cast<std::size_t>(i)];
            const std::string title(StatusLineTitle(i));
            SCOPED_TRACE(title);
            // Looks the line up in the case by title; a line the case does not list must have been
            // off in every minute.
            const StatusExpected* expected = nullptr;
            for (const StatusExpected& e : c.statuses) {
                if (e.title == title) expected = &e;
            }
            if (expected == nullptr) {
                EXPECT_FALSE(line.WasOn());
                EXPECT_EQ(line.minutesOn, 0u);
                continue;
            }
            EXPECT_EQ(line.minutesOn, expected->minutes);
            EXPECT_EQ(Iso(line.firstOnMinutes), expected->first);
        }
        // Catches a misspelt title in a case: such an entry matches no line above, so its figures
        // would otherwise never be checked.
        for (const StatusExpected& e : c.statuses) {
            bool known = false;
            for (int i = 0; i < kStatusLineCount; ++i) known |= StatusLineTitle(i) == e.title;
            EXPECT_TRUE(known) << "no status line titled " << e.title;
        }
    }
}

// Runs the summary command in process against TwoSessionFile, written anew into each test's
// folder.
class SummaryCommand : public FileFolderTest {
  protected:
    void SetUp() override {
        FileFolderTest::SetUp();
        // The base SetUp must run first, because it creates the folder that Write puts the file
        // into.
        file_ = Write("two.DataLog", TwoSessionFile());
    }

    // The error output without the warnings about files that do not look sound: the fixtures
    // are small images, and those warnings are not what these tests are about.
    static Result Run(const std::vector<std::string>& args) {
        Result r = FileFolderTest::Run("summary", args);
        std::istringstream lines(r.err);
        std::string errors;
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 matches only at the very start, so this keeps every line that
            // does not begin with the warning prefix, each closed again with "\n".
            if (line.rfind("tarnwick-cli summary: warning: ", 0) != 0) errors += line + "\n";
        }
        r.err = errors;
        return r;
    }

    std::string file_;
};

// Expected text of the first session: labels are padded so the values line up, times are in ISO
// form, and there is one line per status line that was on, with its minutes and first minute. The
// degree sign is U+00B0.
const std::string kSessionOneText =
    "Session 1: 15.03.2010 12:30 - 6 min.\n"
    "  Start:                  2010-03-15 12:30\n"
    "  End:                    2010-03-15 12:35\n"
    "  Duration:               6 min\n"
    "  Name:                   Pat \"Red\" Neil\n"
    "  Start pressure:         2250 psi\n"
    "  End pressure:           2660 psi\n"
    "  Lowest pressure:        1950 psi\n"
    "  Air used:               640 psi\n"
    "  Highest temperature:    122 \u00B0F\n"
    "  Status lines on:\n"
    "    Radio Link:           5 min, first 2010-03-15 12:30\n"
    "    Manual Alarm:         3 min, first 2010-03-15 12:31\n"
    "    Motion Alarm:         1 min, first 2010-03-15 12:32\n";

// A session without a tag shows "(no name tag)", and with no line on, "none" stands on the heading
// line itself.
const std::string kSessionTwoText =
    "Session 2: 16.03.2010 12:30 - 1 min.\n"
    "  Start:                  2010-03-16 12:30\n"
    "  End:                    2010-03-16 12:30\n"
    "  Duration:               1 min\n"
    "  Name:                   (no name tag)\n"
    "  Start pressure:         1000 psi\n"
    "  End pressure:           1000 psi\n"
    "  Lowest pressure:        1000 psi\n"
    "  Air used:               0 psi\n"
    "  Highest temperature:    -11 \u00B0F\n"
    "  Status lines on:        none\n";

TEST_F(SummaryCommand, TextForm) {
    struct Case {
        std::vector<std::string> extra;
        std::string out;
    };
    // No --session gives every session, separated by one empty line. The option works both as two
    // words and as --session=K, counting from 1.
    const Case cases[] = {
        {{}, kSessionOneText + "\n" + kSessionTwoText},
        {{"--session", "1"}, kSessionOneText},
        {{"--session=2"}, kSessionTwoText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? "every session" : c.extra.back());
        std::vector<std::string> args = {file_};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(SummaryCommand, JsonIsValidAndHasTheFields) {
    // The name's quotes are escaped as \" in the JSON, and escaped again for the C++ literal.
    // statuses lists only the lines that were on, keyed by title, so session two's is {}.
    const std::string sessionOne =
        "  {\n"
        "    \"caption\": \"15.03.2010 12:30 - 6 min.\",\n"
        "    \"start\": \"2010-03-15 12:30\",\n"
        "    \"end\": \"2010-03-15 12:35\",\n"
        "    \"duration_minutes\": 6,\n"
        "    \"name\": \"Pat \\\"Red\\\" Neil\",\n"
        "    \"pressure_start_psi\": 2250,\n"
        "    \"pressure_end_psi\": 2660,\n"
        "    \"pressure_lowest_psi\": 1950,\n"
        "    \"air_used_psi\": 640,\n"
        "    \"temperature_highest_f\": 122,\n"
        "    \"statuses\": {\n"
        "      \"Radio Link\": {\"minutes\": 5, \"first\": \"2010-03-15 12:30\"},\n"
        "      \"Manual Alarm\": {\"minutes\": 3, \"first\": \"2010-03-15 12:31\"},\n"
        "      \"Motion Alarm\": {\"minutes\": 1, \"first\": \"2010-03-15 12:32\"}\n"
        "    }\n"
        "  }";
    const std::string sessionTwo =
        "  {\n"
        "    \"caption\": \"16.03.2010 12:30 - 1 min.\",\n"
        "    \"start\": \"2010-03-16 12:30\",\n"
        "    \"end\": \"2010-03-16 12:30\",\n"
        "    \"duration_minutes\": 1,\n"
        "    \"name\": \"\",\n"
        "    \"pressure_start_psi\": 1000,\n"
        "    \"pressure_end_psi\": 1000,\n"
        "    \"pressure_lowest_psi\": 1000,\n"
        "    \"air_used_psi\": 0,\n"
        "    \"temperature_highest_f\": -11,\n"
        "    \"statuses\": {}\n"
        "  }";
    struct Case {
        std::vector<std::string> extra;
        std::string out;
    };
    // Even one session is written as an array.
    const Case cases[] = {
        {{}, "[\n" + sessionOne + ",\n" + sessionTwo + "\n]\n"},
        {{"--session", "2"}, "[\n" + sessionTwo + "\n]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? "every session" : c.extra.back());
        // --json comes before FILE here and after it in FilesWithoutSessions, so options and FILE
        // may come in either order.
        std::vector<std::string> args = {"--json", file_};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Syntax is checked on its own as well, so malformed JSON is reported even where the exact
        // text is also off.
        EXPECT_TRUE(test::JsonCheck::Valid(r.out)) << r.out;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(SummaryCommand, FilesWithoutSessions) {
    // The first file ends inside its header, so it has no records. The second has a start record
    // with no minute after it, which the decoder drops.
    const Bytes files[] = {
        FileBuilder::WithHeader().Truncate(30),
        FileBuilder::Bare().Name("Pat").Start(kMarch15),  // a start without minutes
    };
    int n = 0;
    for (const Bytes& bytes : files) {
        const std::string path = Write("empty" + std::to_string(n++), bytes);
        SCOPED_TRACE(path);
        // With no session, the JSON form is still an array, the text form prints nothing, and both
        // succeed.
        const Result json = Run({path, "--json"});
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(json.out, "[]\n");
        const Result text = Run({path});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out, "");
        const Result one = Run({path, "--session", "1"});
        // Asking for a session that is not there is a usage error with status 2, and the message
        // gives the count.
        EXPECT_EQ(one.status, 2);
        EXPECT_NE(one.err.find("has no session 1 (it has 0)"), std::string::npos) << one.err;
    }
}

TEST_F(SummaryCommand, UsageErrorsAndHelp) {
    // Never written in the fresh folder, so opening it fails with status 1.
    const std::string missing = (dir_ / "missing.DataLog").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
        std::string out;
    };
    // Status 2 is for a wrong command line, 1 for a file that cannot be opened, and 0 for --help,
    // which prints the usage on standard output.
    const Case cases[] = {
        {{file_, "--session", "3"},
         2,
         "tarnwick-cli summary: " + file_ + " has no session 3 (it has 2)\n",
         ""},
        {{file_, "--json", "--session=3"}, 2, "tarnwick-cli summary: " + file_ + " has no", ""},
        {{file_, "--session", "0"}, 2, "tarnwick-cli summary: session number must be 1", ""},
        {{file_, "--session", "one"}, 2, "tarnwick-cli summary: session number must be 1", ""},
        {{file_, "--session"}, 2, "tarnwick-cli summary: option --session needs", ""},
        {{file_, "--csv"}, 2, "tarnwick-cli summary: unknown option '--csv'\n", ""},
        {{}, 2, "tarnwick-cli summary: missing FILE\n", ""},
        {{missing}, 1, "tarnwick-cli summary: cannot open " + missing, ""},
        {{"--help"},
         0,
         "",
         "Usage: tarnwick-cli summary FILE [--session K] [--json] [-o OUT [--force]]\n"
         "  summarise sessions: air used, alarms\n"
         "  --session K        session K only, numbered as 'tarnwick-cli sessions' lists them\n"
         "  --json             a JSON array with one object per session\n"
         "  -o, --output OUT   write into the file OUT instead of standard output, and print its\n"
         "                     name (written under a temporary name, renamed when complete)\n"
         "  --force            replace OUT when it exists (without it nothing is written)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no words" : c.args.back());
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Only the start of the error is compared, because status-2 errors go on to print the
        // usage, which is checked below.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.status == 2) {
            EXPECT_NE(r.err.find("Usage: tarnwick-cli summary FILE [--session K] [--json] [-o OUT "
                                 "[--force]]\n"),
                      std::string::npos)
                << r.err;
        }
    }
}

}  // namespace
}  // namespace tw::viewer
