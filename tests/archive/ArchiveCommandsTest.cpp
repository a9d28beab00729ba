/*
 * Tests the "archive" command of tarnwick-cli. Most tests run it in the same process through
 * cli::RunArchiveCommand with captured output streams; when TW_CLI_PATH is defined, one test also
 * runs the real program in a shell and checks its exit status. The fixture builds on ArchiveTest
 * and is instantiated for each engine in TW_ARCHIVE_ENGINES, so every test runs against each
 * engine's archive, reached through Url(). WriteFleet puts the fleet's DataLog files into the test
 * folder, and ImportFleet imports them; the query tests need this first. The tests cover import
 * lines, session filters, instruments and history as lines and as JSON, usage errors, the archive
 * chosen by the settings file, and a damaged archive.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "archive/core/Audit.h"
#include "cli/ArchiveCommands.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"
#include "tests/viewer/JsonCheck.h"
#ifdef TW_CLI_PATH
#include "tests/support/ShellRun.h"
#endif

namespace tw::archive::test {
namespace {

namespace fs = std::filesystem;

// The command's return status and everything it wrote to standard output and standard error.
struct Result {
  int status;
  std::string out;
  std::string err;
};

class ArchiveCommands : public ArchiveTest {
protected:
  // Runs "archive" with `args`, the settings file and default archive in the
  // test's folder.
  Result RunWithSettings(const std::vector<std::string> &args) {
    std::ostringstream out, err;
    // Without --database, the command takes its archive from the settings file in Defaults(), or
    // else from the default archive path.
    const int status = cli::RunArchiveCommand(args, out, err, Defaults());
    return {status, out.str(), err.str()};
  }
  // Runs "archive --database URL" with `args` on the test's archive.
  Result Run(std::vector<std::string> args) {
    // --database goes in front, so it comes before the command word, as every call here expects.
    args.insert(args.begin(), {"--database", Url()});
    return RunWithSettings(args);
  }
  cli::ArchiveDefaults Defaults() const {
    // The settings file need not exist; several cases rely on it being absent.
    return {(Folder() / "tarnwick.ini").string(), DefaultArchive()};
  }
  std::string DefaultArchive() const {
    return (Folder() / "data" / "archive.sqlite").string();
  }

  // The fleet's two files, B200's in a sub-folder, beside a file that is no
  // DataLog.
  void WriteFleet() {
    const std::vector<FleetFile> fleet = Fleet();
    // The paths WriteFile returns are the names import prints, so the expectations are built from
    // them.
    a100_ = WriteFile("in/" + fleet[0].name, fleet[0].bytes);
    b200_ = WriteFile("in/sub/" + fleet[1].name, fleet[1].bytes);
    // This file is not a DataLog; a folder import prints no line for it.
    WriteFile("in/notes.txt", {'x'});
  }
  void ImportFleet() {
    WriteFleet();
    // A fatal assertion in a helper ends only the helper, so a test calling ImportFleet continues
    // even if the import failed.
    ASSERT_EQ(Run({"import", (Folder() / "in").string()}).status, 0);
  }

  std::string a100_, b200_;
};

TEST_P(ArchiveCommands, ImportPrintsALinePerFileAndFailsWhenAnyFileFails) {
  WriteFleet();
  const std::string in = (Folder() / "in").string();
  // A folder import also finds B200's file in the sub-folder.
  Result r = Run({"import", in});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each line gives the path, the count of new sessions and the count already archived, separated
  // by tabs.
  EXPECT_EQ(r.out, a100_ + "\t2 new sessions\t0 already archived\n" + b200_ +
                       "\t2 new sessions\t0 already archived\n");
  EXPECT_EQ(r.err, "");

  const std::string bare =
      WriteFile("bare.DataLog",
                viewer::test::FileBuilder::Bare().Start(1).MinuteRun(0, 1));
  const std::string missing = (Folder() / "missing").string();
  // Importing A100 again adds nothing. The headerless file and the missing path each print an
  // error line on standard output. The other files are still handled, and any failure makes the
  // status 1.
  r = Run({"import", a100_, bare, missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, a100_ + "\t0 new sessions\t2 already archived\n" + bare +
                       "\terror: the file has no DataLog header and so no "
                       "serial number (give "
                       "it with --serial S)\n" +
                       missing + "\terror: no such file or folder\n");

  // --serial supplies the serial number that the headerless file lacks, so its one session is
  // imported.
  r = Run({"import", "--serial", "C300", bare});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, bare + "\t1 new session\t0 already archived\n");

  // A folder without DataLog files is no failure; it is said on standard error.
  fs::create_directories(Folder() / "nothing");
  // An empty folder still gives status 0 and no output line; only standard error mentions it.
  r = Run({"import", (Folder() / "nothing").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tarnwick-cli archive: " + (Folder() / "nothing").string() +
                       " holds no *.DataLog files\n");
}

TEST_P(ArchiveCommands, SessionsAsLines) {
  ImportFleet();
  // Columns are serial, start, duration in minutes, name, a pressure in psi, and the statuses
  // joined by commas, with "-" when there are none.
  const std::string smith =
      "A100\t2020-01-10 08:00\t3\tSMITH J\t2000\tManual Alarm\n";
  const std::string smithers =
      "B200\t2020-01-10 08:00\t2\tsmithers\t1000\tEvacuation,Low Battery "
      "Alarm\n";
  const std::string jones = "A100\t2020-01-11 09:00\t2\tJONES K\t2250\t-\n";
  const std::string odd = "B200\t2020-02-01 12:15\t1\t100%_x\t2250\t-\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Filters combine. --name and --status match regardless of case, and --name matches part of a
  // name. --from and --to are inclusive days, so the session of 2020-02-01 is left out. Options
  // take "--opt value" or "--opt=value". An unknown serial gives no lines.
  const Case cases[] = {
      {{"sessions"}, smith + smithers + jones + odd},
      {{"sessions", "--serial", "B200"}, smithers + odd},
      {{"sessions", "--name=smith", "--status", "manual alarm"}, smith},
      {{"sessions", "--from", "2020-01-11", "--to=2020-01-31"}, jones},
      {{"sessions", "--status", "Evacuation"}, smithers},
      {{"sessions", "--serial", "Z9"}, ""},
  };
  for (const Case &c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the last argument is printed on failure; together with the expected text it is enough
    // to tell the cases apart.
    EXPECT_EQ(r.out, c.out) << c.args.back();
  }
}

TEST_P(ArchiveCommands, InstrumentsHistoryAndJson) {
  ImportFleet();
  std::string error;
  // The record's "before" value holds a tab, which the history cases below show printed and
  // escaped.
  ASSERT_TRUE(AppendAudit(db(),
                          {{2024, 5, 1, 9, 0, 0, 0},
                           "WS-1",
                           "tech",
                           2,
                           "A100",
                           "Write Settings",
                           "Cylinder=4500 psi\tBasis=0 psi",
                           "Cylinder=3000 psi",
                           "done"},
                          error))
      << error;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The fleet's sessions are stored before the expected lines are read, so these numbers come from
  // the fleet data. For example, A100's 3 + 2 = 5 session minutes show as 0.1 hours, and
  // minutes_of_use equals the session minutes when the counter holds 0.
  const Case cases[] = {
      {{"instruments"},
       // Counter hours (the header's settings area holds a counter of 0), session hours.
       "A100\t2020-01-12 09:30\t2\t0.0\t0.1\nB200\t2020-02-02 07:00\t2\t0.0\t0.1\n"},
      {{"instruments", "--json"},
       "[\n"
       "  {\"serial\": \"A100\", \"last_download\": \"2020-01-12 09:30\", "
       "\"sessions\": 2, "
       "\"counter_hours\": 0.0, \"session_hours\": 0.1, \"counter_minutes\": 0, "
       "\"session_minutes\": 5, \"minutes_of_use\": 5},\n"
       "  {\"serial\": \"B200\", \"last_download\": \"2020-02-02 07:00\", "
       "\"sessions\": 2, "
       "\"counter_hours\": 0.0, \"session_hours\": 0.1, \"counter_minutes\": 0, "
       "\"session_minutes\": 3, \"minutes_of_use\": 3}\n"
       "]\n"},
      // A tab inside a value prints as a blank in the line, escaped in JSON.
      {{"history", "A100"},
       "2024-05-01 09:00:00\tWS-1\ttech\t2\tWrite Settings\tCylinder=4500 psi "
       "Basis=0 psi\t"
       "Cylinder=3000 psi\tdone\n"},
      {{"history", "A100", "--json"},
       "[\n"
       "  {\"time\": \"2024-05-01 09:00:00\", \"workstation\": \"WS-1\", "
       "\"os_user\": \"tech\", "
       "\"access_level\": 2, \"serial\": \"A100\", \"operation\": \"Write "
       "Settings\", "
       "\"before\": \"Cylinder=4500 psi\\tBasis=0 psi\", \"after\": "
       "\"Cylinder=3000 psi\", "
       "\"outcome\": \"done\"}\n"
       "]\n"},
      {{"history", "B200"}, ""},
      {{"history", "B200", "--json"}, "[]\n"},
      {{"sessions", "--serial", "B200", "--name", "smith", "--json"},
       "[\n"
       "  {\"serial\": \"B200\", \"start\": \"2020-01-10 08:00\", "
       "\"duration_minutes\": 2, "
       "\"name\": \"smithers\", \"pressure_start_psi\": 2250, "
       "\"pressure_end_psi\": 1000, "
       "\"pressure_lowest_psi\": 1000, \"air_used_psi\": 1250, "
       "\"temperature_highest_f\": 101, "
       "\"statuses\": [\"Evacuation\", \"Low Battery Alarm\"], "
       "\"status_minutes\": "
       "{\"Radio Link\": 2, \"Evacuation\": 1, \"Low Battery Alarm\": 1}}\n"
       "]\n"},
      {{"sessions", "--serial", "none", "--json"}, "[]\n"},
  };
  // Only the output of cases ending in --json is parsed as JSON; an empty result there is "[]".
  for (const Case &c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    // For this session, air_used_psi is the start pressure minus the end pressure: 2250 - 1000 =
    // 1250.
    if (c.args.back() == "--json") {
      EXPECT_TRUE(viewer::test::JsonCheck::Valid(r.out)) << r.out;
    }
  }
  // The whole session list as JSON is valid too.
  const Result all = Run({"sessions", "--json"});
  EXPECT_TRUE(viewer::test::JsonCheck::Valid(all.out)) << all.out;
}

// Wrong usage is settled before any archive is opened or created.
TEST_P(ArchiveCommands, WrongUsageExitsWithTwoAndCreatesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Usage errors exit with status 2, as checked below.
  const Case cases[] = {
      {{}, "missing COMMAND"},
      {{"export-sql"}, "unknown command 'export-sql'"},
      {{"import"}, "import needs a file or folder"},
      {{"history"}, "history needs a serial number"},
      {{"history", "A", "B"}, "history takes one serial number"},
      {{"instruments", "extra"}, "unexpected 'extra'"},
      {{"instruments", "--serial", "A"}, "unknown option '--serial'"},
      {{"import", "--json", "x"}, "unknown option '--json'"},
      {{"sessions", "--from", "2020-13-01"},
       "--from needs a date yyyy-mm-dd, not '2020-13-01'"},
      {{"sessions", "--to", "1.2.2020"},
       "--to needs a date yyyy-mm-dd, not '1.2.2020'"},
      {{"sessions", "--name"}, "option --name needs a value"},
      {{"sessions", "--status", "Alarm"},
       "unknown status line 'Alarm' (one of: Radio Link, Evacuation confirmed, "
       "Evacuation, "
       "Low Battery Alarm, Temperature Alarm, Manual Alarm, Motion Alarm)"},
      {{"--database", "/srv/a.sqlite", "instruments"},
       "unknown database '/srv/a.sqlite': give sqlite:PATH or a PostgreSQL "
       "connection string "
       "(postgresql://... or host=... dbname=...)"},
  };
  for (const Case &c : cases) {
    // No --database is passed, so had any case opened an archive, it would have created the
    // default one checked below.
    const Result r = RunWithSettings(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    // Standard error must start with the message and then the usage text.
    EXPECT_EQ(
        r.err.rfind("tarnwick-cli archive: " + c.message + "\nUsage: ", 0), 0u)
        << r.err;
  }
  EXPECT_FALSE(fs::exists(DefaultArchive()));
  // --help alone exits with 0 and prints the usage on standard output.
  const Result help = RunWithSettings({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(
      help.out.rfind("Usage: tarnwick-cli archive [--database URL] COMMAND", 0),
      0u);
}

TEST_P(ArchiveCommands, TheSettingsFileChoosesTheArchive) {
  const std::string ini = (Folder() / "tarnwick.ini").string();
  const std::string other = (Folder() / "other.sqlite").string();
  struct Case {
    const char *settings; // nullptr: no settings file
    int status;
    std::string err; // how standard error begins
    std::string created;
  };
  // "instruments" only reads: it names the archive chosen, which is not there yet, and creates
  // none.
  const std::string noArchive = ": there is no archive: no such file\n";
  // An empty Database= falls back to the default archive. Section and key names are matched
  // regardless of case, and spaces around "=" are allowed. A bare path without "sqlite:" is
  // refused. Every `created` is empty, so no case may leave either archive file behind.
  const Case cases[] = {
      {nullptr, 1, "tarnwick-cli archive: " + DefaultArchive() + noArchive, ""},
      {"[Archive]\nDatabase=\n", 1,
       "tarnwick-cli archive: " + DefaultArchive() + noArchive, ""},
      {"[archive]\ndatabase = sqlite:OTHER\n", 1,
       "tarnwick-cli archive: " + other + noArchive, ""},
      {"[Archive]\nDatabase=off\n", 1,
       "tarnwick-cli archive: the archive is off ([Archive] Database=off in "
       "the settings "
       "file)\n",
       ""},
      // A server that is not there (no socket in that folder). The reason
      // after "failed: " is the system's own words.
      {"[Archive]\nDatabase=postgresql:///fleet?host=/nonexistent\n", 1,
       "tarnwick-cli archive: cannot connect to PostgreSQL: connection to "
       "server on socket \"/nonexistent/.s.PGSQL.5432\" failed: "
#ifndef _WIN32
       "No such file or directory"
#endif
       ,
       ""},
      {"[Archive]\nDatabase=fleet.sqlite\n", 1,
       "tarnwick-cli archive: [Archive] Database= in the settings file: "
       "unknown database "
       "'fleet.sqlite': give sqlite:PATH or a PostgreSQL connection string "
       "(postgresql://... "
       "or host=... dbname=...)\n",
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.settings ? c.settings : "no settings file");
    // Each case starts with no settings file and neither archive, so a file left by the previous
    // case cannot satisfy the checks.
    fs::remove(ini);
    fs::remove_all(Folder() / "data");
    fs::remove(other);
    if (c.settings != nullptr) {
      std::string text = c.settings;
      // "OTHER" stands in the settings text for the absolute path of other.sqlite; 5 is the length
      // of "OTHER".
      if (const auto at = text.find("OTHER"); at != std::string::npos) {
        text.replace(at, 5, other);
      }
      std::ofstream(ini) << text;
    }
    const Result r = RunWithSettings({"instruments"});
    EXPECT_EQ(r.status, c.status);
    // Only the start of standard error is compared, because the PostgreSQL reason is the system's
    // own words; on Windows the expectation stops at "failed: ".
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(r.err.empty(), c.err.empty());
    EXPECT_EQ(fs::exists(DefaultArchive()), c.created == DefaultArchive());
    EXPECT_EQ(fs::exists(other), c.created == other);
  }
  // --settings names another settings file; --database wins over both.
  std::ofstream(Folder() / "off.ini") << "[Archive]\nDatabase=off\n";
  // --settings with Database=off fails with 1. Adding --database then succeeds, because the
  // database option takes precedence.
  EXPECT_EQ(RunWithSettings(
                {"--settings", (Folder() / "off.ini").string(), "instruments"})
                .status,
            1);
  EXPECT_EQ(RunWithSettings({"--settings", (Folder() / "off.ini").string(),
                             "--database", Url(), "instruments"})
                .status,
            0);
}

TEST_P(ArchiveCommands, ADamagedArchiveFailsWithExitOneAndIsLeftAsItIs) {
  // The file-level damage below only applies to the SQLite engine.
  if (GetParam() != Engine::Sqlite)
    GTEST_SKIP() << "an archive file is SQLite's";
  Disconnect();
  const std::string path = Location().target;
  fs::remove(path);
  std::ofstream(path) << "not a database";
  const Result r = Run({"instruments"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tarnwick-cli archive: " + path +
                ": file is not a database; the file was left as it is\n");
  // The first line must still be the text written above, so the command neither replaced nor
  // rewrote the file.
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "not a database");
}

#ifdef TW_CLI_PATH
// The program's own exit status: 0 done, 1 failed, 2 wrong usage.
TEST_P(ArchiveCommands, TheProgramsExitStatus) {
  WriteFleet();
  const std::string cli = tw::test::ShellQuote(TW_CLI_PATH);
  const std::string db = " --database " + tw::test::ShellQuote(Url());
  std::ofstream(Folder() / "off.ini") << "[Archive]\nDatabase=off\n";
  struct Case {
    std::string command;
    int status;
  };
  // The shell runs in Folder(), so "off.ini" and "missing.DataLog" are relative to it. The first
  // case imports A100, which the later lines depend on.
  const Case cases[] = {
      {cli + " archive" + db + " import " + tw::test::ShellQuote(a100_), 0},
      {cli + " archive" + db + " sessions --serial A100", 0},
      {cli + " archive" + db + " import " + tw::test::ShellQuote(a100_) +
           " missing.DataLog",
       1},
      {cli + " --settings off.ini archive instruments", 1},
      {cli + " archive --database postgresql:///db?host=/nonexistent "
             "instruments",
       1},
      {cli + " archive", 2},
      {cli + " archive" + db + " sessions --from yesterday", 2},
  };
  for (const Case &c : cases) {
    const tw::test::ProcessResult r = tw::test::RunInShell(Folder(), c.command);
    // The command and its standard error are printed when a status differs, so the failing case is
    // visible.
    EXPECT_EQ(r.exitCode, c.status) << c.command << "\n" << r.err;
  }
  const tw::test::ProcessResult r = tw::test::RunInShell(
      Folder(), cli + " archive" + db + " sessions --serial A100");
  // These are A100's two sessions, present only because the first case imported them.
  EXPECT_EQ(r.out, "A100\t2020-01-10 08:00\t3\tSMITH J\t2000\tManual Alarm\n"
                   "A100\t2020-01-11 09:00\t2\tJONES K\t2250\t-\n");
  const tw::test::ProcessResult help =
      tw::test::RunInShell(Folder(), cli + " --help");
  // The program's top-level help also lists the archive command with its import form.
  EXPECT_NE(help.out.find("archive [--database URL] import"),
            std::string::npos);
}
#endif

// Each TEST_P above runs once for each engine in TW_ARCHIVE_ENGINES, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ArchiveCommands, TW_ARCHIVE_ENGINES,
                         EngineName);

} // namespace
} // namespace tw::archive::test
