// The same incident read from its DataLog files and from the archive they were imported into
// gives the same rows, figures and minutes, on every engine; and the command line prints it.
#include <gtest/gtest.h>

#include <sstream>

#include "archive/core/IncidentSource.h"
#include "cli/IncidentCommand.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/incident/IncidentFixtures.h"

namespace tw::incident::test {
namespace {

using archive::test::ArchiveTest;

struct Result {
    int status;
    std::string out;
    std::string err;
};

class IncidentArchive : public ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The simulator's incident with one clock 26 hours behind, the fixture files, and a
        // first download of one apparatus broken off in the middle of its incident session.
        const sim::IncidentConfig config = SlowConfig();
        for (const cli::IncidentDemoFile& f : cli::IncidentDemoFiles(config)) {
            files_.push_back(WriteFile("in/" + f.name, f.bytes));
        }
        files_.push_back(WriteFile("in/A100_20260315_0110.DataLog", SmithFile()));
        files_.push_back(WriteFile("in/B200_20260315_0120.DataLog", JonesFile()));
        std::vector<uint8_t> first = cli::IncidentDemoFiles(config)[2].bytes;
        const sim::GeneratedSession s = sim::GenerateIncident(config).instruments[2].sessions[1];
        first.resize(84 + s.offset + 24 + 4 * 10);  // header, start, name and ten minutes
        files_.push_back(WriteFile("in/early/40736_20260315_0005.DataLog", first));
        for (const std::string& f : files_) {
            ASSERT_TRUE(archive::ImportDataLogFile(db(), f, {}).ok) << f;
        }
    }

    // The table and the minute data as CSV: everything the rows hold that a reader sees; the
    // apparatus without a session in the window (every one of the fleet, whether serial numbers
    // were asked for or not) and the clocks ahead of their downloads.
    static std::string Text(const viewer::Incident& incident) {
        std::ostringstream out;
        viewer::WriteIncidentTableCsv(out, incident);
        viewer::WriteIncidentMinutesCsv(out, incident);
        for (const viewer::IncidentAbsent& a : incident.absent) {
            out << "absent " << a.serial << " " << a.name << " " << a.nearestStartMinutes << " "
                << a.minutesAway << " " << a.minutesAheadOfDownload << "\n";
        }
        for (const viewer::IncidentClockAhead& c : incident.clocksAhead) {
            out << "ahead " << c.serial << " " << c.sessionEndMinutes << " " << c.downloadMinutes
                << "\n";
        }
        return out.str();
    }

    std::string FromFiles(const viewer::IncidentOptions& o) {
        std::vector<viewer::IncidentSession> sessions;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_TRUE(viewer::LoadIncidentSessionsFromFiles(files_, sessions, warnings, error))
            << error;
        return Text(viewer::BuildIncident(sessions, o));
    }
    std::string FromArchive(const viewer::IncidentOptions& o) {
        std::vector<viewer::IncidentSession> sessions;
        std::string error;
        EXPECT_TRUE(archive::LoadIncidentSessions(db(), o, sessions, error)) << error;
        return Text(viewer::BuildIncident(sessions, o));
    }

    Result Cli(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = cli::RunIncidentCommand(
            "incident", args, out, err,
            {(Folder() / "tarnwick.ini").string(), (Folder() / "default.sqlite").string()});
        return {status, out.str(), err.str()};
    }

    static sim::IncidentConfig SlowConfig() {
        sim::IncidentConfig config;
        config.clockOffMinutes = -26 * 60;
        return config;
    }

    std::vector<std::string> files_;
};

TEST_P(IncidentArchive, SameRowsFromFilesAndArchive) {
    struct Case {
        const char* what;
        int64_t from, to;
        std::map<std::string, int64_t> offsets;
        std::vector<std::string> serials;
        std::size_t rows;
        std::size_t absent = 0;
    };
    const Case cases[] = {
        {"the incident: the slow clock absent",
         At(2026, 3, 14, 23, 0),
         At(2026, 3, 15, 2, 0),
         {},
         {},
         8,
         1},
        {"with the day before", At(2026, 3, 13, 12, 0), At(2026, 3, 15, 2, 0), {}, {}, 10},
        {"the slow clock corrected",
         At(2026, 3, 14, 23, 0),
         At(2026, 3, 15, 2, 0),
         {{"40775", 26 * 60}, {"A100", 2}},
         {},
         9},
        {"a morning: the whole fleet absent",
         At(2026, 3, 16, 8, 0),
         At(2026, 3, 16, 9, 0),
         {},
         {},
         0,
         8},
        {"two apparatus", At(2026, 3, 14, 23, 0), At(2026, 3, 15, 2, 0), {}, {"40723", "A100"}, 3},
        {"the edges: up to A100's first minute", At(2026, 3, 14, 23, 50), At(2026, 3, 14, 23, 58),
         {}, {"A100"}, 0, 1},
        {"the edges: from B200's last minute", At(2026, 3, 15, 0, 1), At(2026, 3, 15, 0, 2), {},
         {"B200"}, 1},
        {"the slow clock absent", At(2026, 3, 14, 23, 0), At(2026, 3, 15, 2, 0), {},
         {"40775", "A100"}, 1, 1},
        {"absent after the window, B200 before it", At(2026, 3, 14, 12, 0),
         At(2026, 3, 14, 23, 50), {}, {"A100", "B200", "40736"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer::IncidentOptions o;
        o.window = {c.from, c.to};
        o.offsets = c.offsets;
        o.serials = c.serials;
        const std::string files = FromFiles(o);
        EXPECT_EQ(FromArchive(o), files);
        // Header lines of both tables, then one line per row, per minute and per absent (no
        // clock of these files runs ahead of its download).
        const auto lines = static_cast<std::size_t>(std::count(files.begin(), files.end(), '\n'));
        EXPECT_EQ(lines, 2 + c.rows + static_cast<std::size_t>(c.to - c.from) + c.absent)
            << files.substr(0, files.find("\r\nTime,"));
    }
}

// From the archive, without serial numbers asked for, every apparatus of the fleet without a
// session in the window is named with its nearest session, as from its files.
TEST_P(IncidentArchive, WholeFleetWithoutSessionInWindow) {
    viewer::IncidentOptions o;
    o.window = {At(2026, 3, 14, 23, 0), At(2026, 3, 15, 2, 0)};
    std::vector<viewer::IncidentSession> sessions;
    std::string error;
    ASSERT_TRUE(archive::LoadIncidentSessions(db(), o, sessions, error)) << error;
    const viewer::Incident incident = viewer::BuildIncident(sessions, o);
    ASSERT_EQ(incident.absent.size(), 1u);
    const viewer::IncidentAbsent& slow = incident.absent[0];
    EXPECT_EQ(slow.serial, "40775");
    EXPECT_EQ(slow.name, "FARRELL P");
    // Its incident session by its clock, 26 hours behind: the nearest, before the window.
    const sim::GeneratedIncident generated = sim::GenerateIncident(SlowConfig());
    const sim::GeneratedSession& nearest = generated.instruments[5].sessions[1];
    EXPECT_EQ(slow.nearestStartMinutes, nearest.startMinute);
    EXPECT_EQ(slow.minutesAway,
              o.window.fromMinutes - (int64_t{nearest.startMinute} + nearest.minutes - 1));
}

// The command line prints the same table from the files and from the archive; the known
// sessions as the fixture says.
TEST_P(IncidentArchive, CommandLineTable) {
    const std::vector<std::string> window = {"--from", "2026-03-14 23:55", "--to",
                                             "2026-03-15 00:05"};
    std::vector<std::string> byFiles = window;
    byFiles.insert(byFiles.end(), files_.begin(), files_.end());
    std::vector<std::string> byArchive = window;
    byArchive.insert(byArchive.end(), {"--database", Url()});

    const Result files = Cli(byFiles);
    const Result stored = Cli(byArchive);
    EXPECT_EQ(files.status, 0) << files.err;
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(files.out, stored.out);
    EXPECT_NE(files.out.find(kSmithJonesTable), std::string::npos) << files.out;

    byArchive.insert(byArchive.end(), {"--serial", "B200,A100"});
    EXPECT_EQ(Cli(byArchive).out, kSmithJonesTable);
}

INSTANTIATE_TEST_SUITE_P(Engines, IncidentArchive, TW_ARCHIVE_ENGINES, archive::test::EngineName);

}  // namespace
}  // namespace tw::incident::test
