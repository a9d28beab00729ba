// tarnwick-cli incident and incident-demo on files: output, usage and failures with their exit
// statuses; the simulator's incident as files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/IncidentCommand.h"
#include "sim/IncidentGenerator.h"
#include "tests/incident/IncidentFixtures.h"
#include "tests/support/TestFolder.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/Incident.h"
#ifdef TW_CLI_PATH
#include "tests/support/ShellRun.h"
#endif

namespace tw::incident::test {
namespace {

namespace fs = std::filesystem;

// Exit status and the two streams of one in-process run of a command, kept whole so tests can
// compare them exactly or search them for a part.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Each test gets a fresh folder holding the two fixture files and a settings file; every command
// runs in the same process against that folder, never through a shell except in TheProgram.
class IncidentCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_incident_cli_");
        // Clearing before creating means files left by a run that stopped before TearDown cannot
        // make incident-demo refuse its folder or add paths to the listings.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The names follow the download pattern serial_yyyymmdd_hhmm, with times that agree with
        // the headers, so neither file's clock shows as ahead of its download.
        smith_ = Write("A100_20260315_0110.DataLog", SmithFile());
        jones_ = Write("B200_20260315_0120.DataLog", JonesFile());
        // The archive is switched off in the settings: commands that need it fail.
        std::ofstream(dir_ / "tarnwick.ini") << "[Archive]\nDatabase=off\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps the DataLog bytes unchanged; the temporary stream is closed at the end of
    // the statement, so the file is complete before its path is returned.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // The settings file switches the archive off, and archive.sqlite is only the default path
    // handed to the command; the fixture never creates it.
    Result Run(const std::string& command, const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = cli::RunIncidentCommand(
            command, args, out, err,
            {(dir_ / "tarnwick.ini").string(), (dir_ / "archive.sqlite").string()});
        return {status, out.str(), err.str()};
    }
    // The window 23:55 to 00:05 is the one kSmithJonesTable was made for; args is taken by value
    // so the caller's vector is left as it is.
    Result Incident(std::vector<std::string> args) {
        args.insert(args.begin(), {"--from", "2026-03-14 23:55", "--to", "2026-03-15 00:05"});
        return Run("incident", args);
    }

    fs::path dir_;
    std::string smith_, jones_;
};

TEST_F(IncidentCommand, TableOnStandardOutput) {
    // Jones is given first, yet the table starts with A100: rows come by start, and 23:58 is
    // before 00:00.
    const Result r = Incident({jones_, smith_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSmithJonesTable);
    EXPECT_EQ(r.err, "");
}

TEST_F(IncidentCommand, CsvOutputs) {
    const Result table = Incident({jones_, smith_, "--csv"});
    EXPECT_EQ(table.status, 0);
    // rfind at position 0 checks a prefix: the CSV header comes first, with no table before it.
    EXPECT_EQ(table.out.rfind("Name,Serial,Start,End,", 0), 0u) << table.out;
    // All six of Smith's minutes, 23:58 to 00:03, lie inside the window, so duration and minutes
    // in window are both 6.
    EXPECT_NE(table.out.find("\r\nSMITH J,A100,2026-03-14 23:58,2026-03-15 00:03,6,6,"),
              std::string::npos)
        << table.out;

    const Result minutes = Incident({"--minutes-csv", jones_, smith_});
    EXPECT_EQ(minutes.status, 0);
    EXPECT_NE(minutes.out.find("\r\n2026-03-15 00:00,2100,,2250,\r\n"), std::string::npos)
        << minutes.out;
    // One header line plus one line per minute of the window: 23:55 to 00:05 is ten minutes, so 11
    // newlines.
    EXPECT_EQ(std::count(minutes.out.begin(), minutes.out.end(), '\n'), 1 + 10);
}

// The offset moves the table's times and says so; clocks far off are warned about.
TEST_F(IncidentCommand, OffsetAndClockNotes) {
    // -5 moves Smith's start from 23:58 to 23:53 and his end from 00:03 to 23:58; the pressures
    // and alarms stay as recorded.
    Result r = Incident({smith_, jones_, "--offset", "A100=-5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "A100\tSMITH J\t23:53\t23:58\t2250\t1000\t1250\tManual Alarm,Evacuation");
    EXPECT_NE(r.err.find("A100: times moved by -5 minutes (session recorded at 2026-03-14 "
                         "23:58)"),
              std::string::npos)
        << r.err;

    // B200 a day and an hour behind: its sessions move to the 13th, far from A100's.
    r = Run("incident", {"--from", "2026-03-13 00:00", "--to", "2026-03-16 00:00", smith_,
                         jones_, "--offset=B200=-1500"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("tarnwick-cli incident: warning: B200: the session at 2026-03-13 "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("more than a day away from the others"), std::string::npos);

    // Apparatus named without a session in the window: the nearest one, and a hint when it lies
    // more than a day away.
    r = Run("incident", {"--from", "2026-03-15 00:04", "--to", "2026-03-15 00:10", smith_});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tarnwick-cli incident: no session overlaps the window\n"
              "tarnwick-cli incident: SMITH J (A100): no session in the window; the nearest "
              "starts 2026-03-14 23:58, 1 min before the window\n");
    // From 00:03 on the 15th to 12:00 on the 16th is 36 hours less 3 minutes, which gives the 2157
    // in the message.
    r = Run("incident", {"--from", "2026-03-16 12:00", "--to", "2026-03-16 13:00", smith_});
    EXPECT_NE(r.err.find("SMITH J (A100): no session in the window; the nearest starts "
                         "2026-03-14 23:58, 2157 min before the window, more than a day: its "
                         "clock may be off"),
              std::string::npos)
        << r.err;
}

// A clock 95 minutes ahead moves the apparatus' incident session out of the window: it is named
// with its nearest session, and its clock is flagged as its last session ends after the file was
// downloaded. An offset for the absent apparatus brings its session in and clears the flag.
TEST_F(IncidentCommand, ClockAheadOfTheDownloadAndOffsetForAbsent) {
    const fs::path folder = dir_ / "demo";
    // With the clock 95 minutes ahead, the affected apparatus' incident session starts after
    // 01:00, the end of the window below, so it has no row.
    ASSERT_EQ(Run("incident-demo", {folder.string(), "--clock-off", "95"}).status, 0);
    std::vector<std::string> args = {"--from", "2026-03-14 23:30", "--to", "2026-03-15 01:00"};
    for (const auto& f : fs::directory_iterator(folder)) args.push_back(f.path().string());

    Result r = Run("incident", args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("40775"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("tarnwick-cli incident: FARRELL P (40775): no session in the window; "
                         "the nearest starts 2026-03-15 01:"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("tarnwick-cli incident: FARRELL P (40775): its clock runs at least "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" min ahead of the workstation's: the session starting 2026-03-15 01:"),
              std::string::npos)
        << r.err;
    // Only that apparatus.
    EXPECT_EQ(r.err.find("its clock runs"), r.err.rfind("its clock runs")) << r.err;

    args.insert(args.end(), {"--offset", "40775=-95"});
    r = Run("incident", args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The leading newline shows that 40775 is now a later row of the table, starting within the
    // first ten minutes after midnight.
    EXPECT_NE(r.out.find("\n40775\tFARRELL P\t00:0"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("40775: times moved by -95 minutes"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no session in the window"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("its clock runs"), std::string::npos) << r.err;
}

TEST_F(IncidentCommand, UsageAndFailures) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        // Only a part is searched for; the empty part, used when the archive is switched off,
        // matches any error text.
        std::string err;  // a part of standard error
    };
    // This path is never written, so opening it fails.
    const std::string none = (dir_ / "none.DataLog").string();
    const Case cases[] = {
        {"no window", {smith_}, 2, "the window needs --from and --to"},
        {"no time", {"--from", "2026-03-14", "--to", "2026-03-15 00:00", smith_}, 2,
         "--from needs \"yyyy-mm-dd hh:mm\", not '2026-03-14'"},
        {"no such day", {"--from", "2026-02-30 10:00", "--to", "2026-03-15 00:00"}, 2,
         "--from needs"},
        {"to before from", {"--from", "2026-03-15 00:00", "--to", "2026-03-15 00:00", smith_}, 2,
         "--to must be later than --from"},
        {"files and database",
         {"--from", "2026-03-14 23:00", "--to", "2026-03-15 00:00", "--database", "sqlite:x",
          smith_},
         2, "either --database or files, not both"},
        {"bad offset", {"--from", "2026-03-14 23:00", "--to", "2026-03-15 00:00", "--offset",
                        "A100", smith_}, 2, "--offset needs SERIAL=MINUTES"},
        {"both CSVs", {"--csv", "--minutes-csv", smith_}, 2, "exclude each other"},
        {"unknown option", {"--json", smith_}, 2, "unknown option '--json'"},
        {"the PDF report",
         {"--from", "2026-03-14 23:00", "--to", "2026-03-15 00:00", "-o", "r.pdf", smith_}, 2,
         "the PDF report is made by the program's incident window"},
        {"missing file", {"--from", "2026-03-14 23:00", "--to", "2026-03-15 00:00", none}, 1,
         "cannot open " + none},
        {"archive switched off", {"--from", "2026-03-14 23:00", "--to", "2026-03-15 00:00"}, 1,
         ""},
        {"archive not there",
         {"--from", "2026-03-14 23:00", "--to", "2026-03-15 00:00", "--database",
          "sqlite:" + (dir_ / "nofolder" / "fleet.sqlite").string()},
         1, "there is no archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Usage errors give status 2 and failures of input or archive give 1; in every case
        // nothing goes to stdout.
        const Result r = Run("incident", c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // The path is relative, so it is checked in the working directory, where a relative -o
        // would have written.
        EXPECT_FALSE(fs::exists("r.pdf"));
        // The report reads: a missing archive is named, never created.
        EXPECT_FALSE(fs::exists(dir_ / "nofolder"));
    }
    EXPECT_EQ(Run("incident", {"--help"}).status, 0);
}

// The simulated incident: distinct apparatus whose incident sessions overlap, alarms among them,
// sound files; the same files on every run; one clock off when asked.
TEST_F(IncidentCommand, DemoFiles) {
    const fs::path folder = dir_ / "demo";
    // -90 puts one clock 90 minutes behind; the command prints each written path on its own line.
    const Result r = Run("incident-demo", {folder.string(), "--clock-off", "-90"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> paths;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) paths.push_back(line);
    ASSERT_EQ(paths.size(), 6u);

    std::set<std::string> serials, alarms;
    std::vector<viewer::IncidentSession> sessions;
    for (const std::string& p : paths) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(viewer::ReadDataLogFile(p, bytes, error)) << error;
        // Every file must pass CheckDataLog with no findings before its sessions are appended.
        EXPECT_TRUE(viewer::CheckDataLog(viewer::ParseDataLog(bytes)).empty()) << p;
        std::vector<std::string> warnings;
        ASSERT_TRUE(viewer::AppendIncidentSessions(bytes, p, sessions, warnings, error));
    }
    viewer::IncidentOptions o;
    o.window = {At(2026, 3, 14, 23, 0), At(2026, 3, 15, 3, 0)};
    const viewer::Incident incident = viewer::BuildIncident(sessions, o);
    // Six apparatus give seven rows because one of them has two sessions in the window.
    EXPECT_EQ(incident.rows.size(), 7u);  // one crew member went in twice
    int64_t latestStart = 0, earliestEnd = INT64_MAX;
    for (const viewer::IncidentRow& row : incident.rows) {
        serials.insert(row.serial);
        for (const viewer::IncidentAlarm& a : row.alarms) {
            alarms.insert(std::string(viewer::StatusLineTitle(a.line)));
        }
        // The first entries, but for the apparatus whose clock is behind.
        if (row.serial != "40775" &&
            (row.serial != "40723" || row.startMinutes < At(2026, 3, 15, 0, 10))) {
            latestStart = std::max(latestStart, row.startMinutes);
            earliestEnd = std::min(earliestEnd, row.endMinutes);
        }
    }
    EXPECT_EQ(serials.size(), 6u);
    // A latest start that is before the earliest end proves that all these first entries share at
    // least one minute.
    EXPECT_LT(latestStart, earliestEnd) << "the first entries overlap";
    EXPECT_EQ(alarms, (std::set<std::string>{"Evacuation", "Evacuation confirmed",
                                             "Low Battery Alarm", "Manual Alarm", "Motion Alarm",
                                             "Temperature Alarm"}));
    // The last apparatus' clock is 90 minutes behind: its evacuation shows 90 minutes early.
    std::map<std::string, int64_t> evacuation;
    for (const viewer::IncidentRow& row : incident.rows) {
        for (const viewer::IncidentAlarm& a : row.alarms) {
            // Alarms come in the order they came on, so the first line-2 alarm found for a serial
            // is its earliest evacuation.
            if (a.line == 2 && !evacuation.count(row.serial)) evacuation[row.serial] = a.firstMinutes;
        }
    }
    EXPECT_EQ(evacuation["40710"], evacuation["40762"]);
    // The clock 90 minutes behind records the same evacuation 90 minutes earlier than the others.
    EXPECT_EQ(evacuation["40710"] - evacuation["40775"], 90);

    // The same bytes again; a folder that holds them already is refused without --force.
    EXPECT_EQ(cli::IncidentDemoFiles({}).size(), 6u);
    // Two calls with the default settings must give the same bytes, so the demo files are the same
    // on every run.
    EXPECT_EQ(cli::IncidentDemoFiles({})[3].bytes, cli::IncidentDemoFiles({})[3].bytes);
    // The folder written above now holds the files, so writing to it again is refused with usage
    // status 2 and a hint about --force.
    const Result again = Run("incident-demo", {folder.string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    EXPECT_EQ(Run("incident-demo", {}).status, 2);
    // A request for 13 instruments is refused with usage status 2.
    EXPECT_EQ(Run("incident-demo", {folder.string(), "--instruments", "13"}).status, 2);
}

#ifdef TW_CLI_PATH
// The program itself: the command is known, prints to standard output and exits as it says.
TEST_F(IncidentCommand, TheProgram) {
    // The program path is quoted for the shell, and the window times are single-quoted so each
    // stays one argument.
    const std::string cli = tw::test::ShellQuote(TW_CLI_PATH);
    const std::string window = " --from '2026-03-14 23:55' --to '2026-03-15 00:05' ";
    tw::test::ProcessResult r = tw::test::RunInShell(
        dir_, cli + " incident" + window + tw::test::ShellQuote(smith_) + " " +
                  tw::test::ShellQuote(jones_));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSmithJonesTable);
    // Without --from and --to the real program exits with 2, the same as the in-process usage
    // cases.
    EXPECT_EQ(tw::test::RunInShell(dir_, cli + " incident " + tw::test::ShellQuote(smith_))
                  .exitCode,
              2);
    EXPECT_EQ(tw::test::RunInShell(dir_, cli + " incident" + window + "missing.DataLog").exitCode,
              1);
    r = tw::test::RunInShell(dir_, cli + " --help");
    // The program's general help lists both commands, each with its usage.
    EXPECT_NE(r.out.find("  incident --from"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  incident-demo FOLDER"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tw::incident::test
