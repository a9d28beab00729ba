#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/incident/IncidentFixtures.h"
#include "tests/support/TestFolder.h"
#include "viewer/core/DateText.h"
#include "viewer/core/Incident.h"
#include "viewer/core/IncidentNotes.h"

namespace tw::incident::test {
namespace {

using viewer::Incident;
using viewer::IncidentOptions;
using viewer::IncidentRow;
using viewer::IncidentSession;

std::vector<IncidentSession> SessionsOf(const std::vector<std::vector<uint8_t>>& files) {
    std::vector<IncidentSession> sessions;
    std::vector<std::string> warnings;
    std::string error;
    for (const auto& bytes : files) {
        EXPECT_TRUE(viewer::AppendIncidentSessions(bytes, "file", sessions, warnings, error))
            << error;
    }
    EXPECT_TRUE(warnings.empty());
    return sessions;
}

IncidentOptions Window(int64_t from, int64_t to) {
    IncidentOptions o;
    o.window = {from, to};
    return o;
}

std::string Time(int64_t minutes) { return viewer::IsoMinute(viewer::InstrumentTime(minutes)); }

// The window 10:00 to 11:00 (minutes 1000 to 1060): which sessions overlap it, and by how many
// minutes.
TEST(IncidentWindow, OverlapAtTheEdges) {
    struct Case {
        const char* what;
        int64_t start;
        int minutes;
        int64_t inWindow;  // 0: not a row
    };
    const Case cases[] = {
        {"last minute is the one before from", 990, 10, 0},
        {"last minute is from", 990, 11, 1},
        {"starts at to", 1060, 5, 0},
        {"starts the minute before to", 1059, 5, 1},
        {"inside", 1010, 20, 20},
        {"longer than the window on both sides", 900, 500, 60},
        {"ends at from exactly after a day", 1000 - 1440, 1440, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const viewer::IncidentWindow window{1000, 1060};
        EXPECT_EQ(viewer::MinutesInWindow(c.start, c.minutes, window), c.inWindow);
        EXPECT_EQ(viewer::SessionOverlapsWindow(c.start, c.minutes, window), c.inWindow > 0);
        const Incident incident =
            viewer::BuildIncident({MadeSession("A1", c.start, c.minutes)}, Window(1000, 1060));
        ASSERT_EQ(incident.rows.size(), c.inWindow > 0 ? 1u : 0u);
        if (c.inWindow > 0) {
            EXPECT_EQ(incident.rows[0].minutesInWindow, c.inWindow);
        }
    }
}

// The figures of sessions with known minutes, whole-session figures even where the window cuts
// the session.
TEST(IncidentTable, FiguresOfKnownSessions) {
    IncidentOptions o = Window(At(2026, 3, 14, 23, 55), At(2026, 3, 15, 0, 2));
    const Incident incident = viewer::BuildIncident(SessionsOf({JonesFile(), SmithFile()}), o);
    ASSERT_EQ(incident.rows.size(), 2u);

    const IncidentRow& smith = incident.rows[0];
    EXPECT_EQ(smith.serial, "A100");
    EXPECT_EQ(smith.name, "SMITH J");
    EXPECT_EQ(Time(smith.startMinutes), "2026-03-14 23:58");
    EXPECT_EQ(Time(smith.endMinutes), "2026-03-15 00:03");
    EXPECT_EQ(smith.summary.durationMinutes, 6u);
    EXPECT_EQ(smith.minutesInWindow, 4);  // 23:58 to 00:01
    EXPECT_EQ(smith.summary.pressureStartPsi, 2250);
    EXPECT_EQ(smith.summary.pressureLowestPsi, 1000);
    EXPECT_EQ(smith.summary.pressureEndPsi, 1250);
    EXPECT_EQ(smith.summary.airUsedPsi, 1350);
    // Radio Link is no alarm; the others in the order they came on, with their first minute.
    ASSERT_EQ(smith.alarms.size(), 2u);
    EXPECT_EQ(viewer::StatusLineTitle(smith.alarms[0].line), "Manual Alarm");
    EXPECT_EQ(Time(smith.alarms[0].firstMinutes), "2026-03-14 23:59");
    EXPECT_EQ(viewer::StatusLineTitle(smith.alarms[1].line), "Evacuation");
    EXPECT_EQ(Time(smith.alarms[1].firstMinutes), "2026-03-15 00:02");
    EXPECT_EQ(viewer::AlarmTitles(smith), "Manual Alarm,Evacuation");
    EXPECT_FALSE(smith.ClockOff());
    EXPECT_FALSE(smith.OffsetApplied());

    const IncidentRow& jones = incident.rows[1];
    EXPECT_EQ(jones.serial, "B200");
    EXPECT_EQ(Time(jones.startMinutes), "2026-03-15 00:00");
    EXPECT_EQ(jones.minutesInWindow, 2);
    EXPECT_EQ(viewer::AlarmTitles(jones), "-");

    std::ostringstream csv;
    viewer::WriteIncidentTableCsv(csv, incident);
    EXPECT_EQ(csv.str(),
              "Name,Serial,Start,End,Duration min,In window min,Start psi,Lowest psi,End psi,"
              "Air used psi,Offset min,Clock,Alarms\r\n"
              "SMITH J,A100,2026-03-14 23:58,2026-03-15 00:03,6,4,2250,1000,1250,1350,0,,"
              "Manual Alarm 2026-03-14 23:59; Evacuation 2026-03-15 00:02\r\n"
              "JONES K,B200,2026-03-15 00:00,2026-03-15 00:01,2,2,2250,2250,2250,0,0,,\r\n");
}

// Two files, the minutes of both on one axis across midnight: each row's value in its own
// minute, nothing where it has no record.
TEST(IncidentMinutes, AlignedAcrossMidnightAndFiles) {
    const Incident incident = viewer::BuildIncident(
        SessionsOf({SmithFile(), JonesFile()}),
        Window(At(2026, 3, 14, 23, 57), At(2026, 3, 15, 0, 3)));
    std::ostringstream csv;
    viewer::WriteIncidentMinutesCsv(csv, incident);
    EXPECT_EQ(csv.str(),
              "Time,A100 SMITH J psi,A100 SMITH J status,B200 JONES K psi,B200 JONES K status\r\n"
              "2026-03-14 23:57,,,,\r\n"
              "2026-03-14 23:58,2250,,,\r\n"
              "2026-03-14 23:59,2000,Manual Alarm,,\r\n"
              "2026-03-15 00:00,2100,,2250,\r\n"
              "2026-03-15 00:01,1500,,2250,\r\n"
              "2026-03-15 00:02,1000,Evacuation,,\r\n");
    // The chart's points carry the same axis, and the cursor reads every row at one minute.
    ASSERT_EQ(incident.rows[1].points.size(), 2u);
    EXPECT_EQ(incident.rows[1].points[1].x, viewer::InstrumentTime(At(2026, 3, 15, 0, 1)));
    struct Reading {
        int64_t minute;
        int smithPsi, jonesPsi;  // 0: no record
    };
    const Reading readings[] = {{At(2026, 3, 14, 23, 57), 0, 0},
                                {At(2026, 3, 14, 23, 58), 2250, 0},
                                {At(2026, 3, 15, 0, 1), 1500, 2250},
                                {At(2026, 3, 15, 0, 3), 1250, 0},
                                {At(2026, 3, 15, 0, 4), 0, 0}};
    for (const Reading& r : readings) {
        SCOPED_TRACE(Time(r.minute));
        const viewer::ChartPoint* smith = viewer::PointAt(incident.rows[0], r.minute);
        const viewer::ChartPoint* jones = viewer::PointAt(incident.rows[1], r.minute);
        EXPECT_EQ(smith ? smith->pressurePsi : 0, r.smithPsi);
        EXPECT_EQ(jones ? jones->pressurePsi : 0, r.jonesPsi);
    }
}

// A manual offset moves every time of its apparatus, decides the overlap by the moved times and
// is shown as applied; the instrument's own times stay in the summary.
TEST(IncidentOffset, MovesTimesAndOverlap) {
    // B200's morning session (10:00 to 10:04) moved by 14 hours lands at 00:00.
    IncidentOptions o = Window(At(2026, 3, 14, 23, 55), At(2026, 3, 15, 0, 5));
    o.offsets["B200"] = 14 * 60;
    o.offsets["A100"] = -3;
    const Incident incident = viewer::BuildIncident(SessionsOf({SmithFile(), JonesFile()}), o);
    ASSERT_EQ(incident.rows.size(), 2u);
    EXPECT_EQ(incident.rows[0].serial, "A100");
    EXPECT_EQ(Time(incident.rows[0].startMinutes), "2026-03-14 23:55");
    EXPECT_EQ(Time(incident.rows[0].summary.startMinutes), "2026-03-14 23:58");
    // The manual alarm, the first to come on, moved with the session.
    EXPECT_EQ(Time(incident.rows[0].alarms[0].firstMinutes), "2026-03-14 23:56");
    EXPECT_EQ(Time(incident.rows[0].points.front().xMinutes), "2026-03-14 23:55");
    EXPECT_TRUE(incident.rows[0].OffsetApplied());
    EXPECT_EQ(incident.rows[0].offsetMinutes, -3);
    // B200's morning session is in; its midnight session, moved to 14:00, is out.
    EXPECT_EQ(incident.rows[1].serial, "B200");
    EXPECT_EQ(Time(incident.rows[1].startMinutes), "2026-03-15 00:00");
    EXPECT_EQ(Time(incident.rows[1].summary.startMinutes), "2026-03-14 10:00");
    EXPECT_EQ(incident.rows[1].summary.durationMinutes, 5u);
    EXPECT_EQ(incident.rows[1].offsetMinutes, 14 * 60);
}

// Clocks that are plainly off: a start after "now", or more than a day from the median start of
// the other apparatus (rows of the same apparatus are not "others").
TEST(IncidentClock, FlagsPlainlyOffClocks) {
    struct Start {
        const char* serial;
        int64_t minute;
    };
    struct Case {
        const char* what;
        std::vector<Start> starts;
        std::optional<int64_t> now;
        std::string flagged;  // per start in the given order: '-' none, 'F' future, 'D' far
    };
    const Case cases[] = {
        {"all close, now later", {{"A", 10000}, {"B", 10010}, {"C", 10020}}, 20000, "---"},
        {"one a day and a minute away", {{"A", 10000}, {"B", 10010}, {"C", 11451}}, {}, "--D"},
        {"one exactly a day away", {{"A", 10000}, {"B", 10000}, {"C", 11440}}, {}, "---"},
        {"one a day early", {{"A", 10000}, {"B", 12000}, {"C", 12010}}, {}, "D--"},
        {"one starts after now", {{"A", 10000}, {"B", 10010}, {"C", 10020}}, 10015, "--F"},
        {"one apparatus alone, days apart", {{"A", 10000}, {"A", 14000}}, {}, "--"},
        {"two apparatus days apart: neither can be trusted", {{"A", 10000}, {"B", 14000}}, {},
         "DD"},
        {"in the future and far", {{"A", 10000}, {"B", 10000}, {"C", 14000}}, 12000, "--B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<IncidentSession> sessions;
        for (const Start& s : c.starts) sessions.push_back(MadeSession(s.serial, s.minute, 3));
        IncidentOptions o = Window(0, 100000);
        o.nowMinutes = c.now;
        const Incident incident = viewer::BuildIncident(sessions, o);
        ASSERT_EQ(incident.rows.size(), c.starts.size());
        for (std::size_t k = 0; k < c.starts.size(); ++k) {
            // Rows are sorted by start; find the row of this start.
            const IncidentRow* row = nullptr;
            for (const IncidentRow& r : incident.rows) {
                if (r.serial == c.starts[k].serial && r.startMinutes == c.starts[k].minute) {
                    row = &r;
                }
            }
            ASSERT_NE(row, nullptr);
            const char expected = c.flagged[k];
            EXPECT_EQ(row->clockInFuture, expected == 'F' || expected == 'B') << k;
            EXPECT_EQ(row->clockFarFromOthers, expected == 'D' || expected == 'B') << k;
            EXPECT_EQ(row->ClockOff(), expected != '-') << k;
        }
    }
}

// A session cannot end after the download that holds it: one ending more than five minutes
// after it flags its apparatus' clock, in its rows, its absent entry and the notes; an offset
// that corrects the clock clears the flag.
TEST(IncidentClock, AheadOfTheDownload) {
    const int64_t download = At(2026, 3, 15, 1, 10);
    struct Case {
        const char* what;
        int64_t lastMinute;  // of A1's session (10 minutes), by its own clock
        std::optional<int64_t> downloaded;
        int64_t offset;
        int64_t ahead;  // expected minutes ahead (0: not flagged)
        bool row;       // A1 has a row in the window (else it is absent)
    };
    const Case cases[] = {
        {"ends at the download", download, download, 0, 0, true},
        {"five minutes after: two clocks set by hand", download + 5, download, 0, 0, true},
        {"six minutes after", download + 6, download, 0, 6, true},
        {"95 minutes ahead: out of the window", download + 95, download, 0, 95, false},
        {"95 minutes ahead, corrected", download + 95, download, -95, 0, true},
        {"no download time known", download + 95, std::nullopt, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IncidentSession a = MadeSession("A1", c.lastMinute - 9, 10, "AHEAD A");
        a.downloadMinutes = c.downloaded;
        IncidentSession b = MadeSession("B2", download - 30, 10);
        b.downloadMinutes = download + 20;
        IncidentOptions o = Window(download - 40, download + 10);
        if (c.offset != 0) o.offsets["A1"] = c.offset;
        const Incident incident = viewer::BuildIncident({a, b}, o);
        ASSERT_EQ(incident.rows.size(), c.row ? 2u : 1u);
        ASSERT_EQ(incident.absent.size(), c.row ? 0u : 1u);
        const int64_t shown =
            c.row ? incident.rows[incident.rows[0].serial == "A1" ? 0 : 1].minutesAheadOfDownload
                  : incident.absent[0].minutesAheadOfDownload;
        EXPECT_EQ(shown, c.ahead);
        ASSERT_EQ(incident.clocksAhead.size(), c.ahead != 0 ? 1u : 0u);
        for (const IncidentRow& r : incident.rows) {
            EXPECT_EQ(r.ClockOff(), r.serial == "A1" && c.ahead != 0) << r.serial;
        }
        if (c.ahead == 0) continue;
        EXPECT_EQ(incident.clocksAhead[0].serial, "A1");
        EXPECT_EQ(incident.clocksAhead[0].Minutes(), c.ahead);
        const std::vector<std::string> notes = viewer::IncidentNotes(incident, Time);
        const std::string note =
            "AHEAD A (A1): its clock runs at least " + std::to_string(c.ahead) +
            " min ahead of the workstation's: the session starting " + Time(c.lastMinute - 9) +
            " ends " + Time(c.lastMinute) + ", after its download at 2026-03-15 01:10";
        EXPECT_EQ(notes.back(), note);
        if (!c.row) {
            EXPECT_EQ(notes.front(), "AHEAD A (A1): no session in the window; the nearest starts " +
                                         Time(c.lastMinute - 9) + ", " +
                                         std::to_string(c.lastMinute - 9 - (download + 9)) +
                                         " min after the window");
        }
    }
}

// The download time of a file comes from its name as the download writes it, else from its
// header; the fixtures' sessions end before their downloads.
TEST(IncidentClock, DownloadTimeOfFiles) {
    std::vector<IncidentSession> sessions;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(viewer::AppendIncidentSessions(SmithFile(), "dir/A100_20260315_0215.DataLog",
                                               sessions, warnings, error));
    ASSERT_TRUE(
        viewer::AppendIncidentSessions(JonesFile(), "jones.DataLog", sessions, warnings, error));
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].downloadMinutes.value_or(0), At(2026, 3, 15, 2, 15));  // the name
    EXPECT_EQ(sessions[2].downloadMinutes.value_or(0), At(2026, 3, 15, 1, 20));  // the header
    EXPECT_TRUE(
        viewer::BuildIncident(sessions, Window(0, At(2027, 1, 1, 0, 0))).clocksAhead.empty());
    // The same file downloaded, by its name, before its last session ended.
    sessions.clear();
    ASSERT_TRUE(viewer::AppendIncidentSessions(SmithFile(), "A100_20260314_2350.DataLog", sessions,
                                               warnings, error));
    const Incident early = viewer::BuildIncident(sessions, Window(0, At(2027, 1, 1, 0, 0)));
    ASSERT_EQ(early.clocksAhead.size(), 1u);
    EXPECT_EQ(early.clocksAhead[0].Minutes(), 13);  // 00:03 against 23:50
}

// The same session from two downloads (the first broken off) is one row: the longer copy,
// whichever came first.
TEST(IncidentRows, SessionFromTwoDownloadsCountsOnce) {
    for (bool longerFirst : {true, false}) {
        SCOPED_TRACE(longerFirst ? "longer first" : "shorter first");
        std::vector<IncidentSession> sessions = {MadeSession("A1", 5000, 3),
                                                 MadeSession("A1", 5000, 8)};
        if (longerFirst) std::swap(sessions[0], sessions[1]);
        sessions.push_back(MadeSession("B2", 5000, 2));
        const Incident incident = viewer::BuildIncident(sessions, Window(4990, 5100));
        ASSERT_EQ(incident.rows.size(), 2u);
        EXPECT_EQ(incident.rows[0].serial, "A1");
        EXPECT_EQ(incident.rows[0].summary.durationMinutes, 8u);
        EXPECT_EQ(incident.rows[1].serial, "B2");
    }
}

// Rows by start, then serial; only the serial numbers and names asked for.
TEST(IncidentRows, OrderAndChoice) {
    const std::vector<IncidentSession> sessions = {
        MadeSession("C3", 5001, 2, "Carter L"), MadeSession("B2", 5000, 2, "BAKER T"),
        MadeSession("A1", 5001, 2, "anderson m"), MadeSession("D4", 5002, 2, "")};
    struct Case {
        const char* what;
        std::vector<std::string> serials, names;
        std::string rows;
    };
    const Case cases[] = {
        {"everyone", {}, {}, "B2 A1 C3 D4 "},
        {"two serial numbers", {"D4", "A1"}, {}, "A1 D4 "},
        {"names in any case", {}, {"AND", "baker"}, "B2 A1 "},
        {"serial and name both", {"A1", "C3"}, {"carter"}, "C3 "},
        {"nobody", {"Z9"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IncidentOptions o = Window(4000, 6000);
        o.serials = c.serials;
        o.names = c.names;
        std::string rows;
        for (const IncidentRow& r : viewer::BuildIncident(sessions, o).rows) rows += r.serial + " ";
        EXPECT_EQ(rows, c.rows);
    }
}

// The alarms of a row in the order they came on (the minute, then the chart's order), not in
// the chart's order of the lines.
TEST(IncidentRows, AlarmsInTimeOrder) {
    IncidentSession s = MadeSession("A1", 5000, 6);
    // Minute 1: Motion Alarm (bit 1); minute 3: Evacuation (bit 5) and Manual Alarm (bit 2);
    // minute 4: Evacuation confirmed (bit 6).
    s.session.minutes[1].bytes[2] = 0x80 | 0x02;
    s.session.minutes[3].bytes[2] = 0x80 | 0x20 | 0x04;
    s.session.minutes[4].bytes[2] = 0x80 | 0x40;
    const Incident incident = viewer::BuildIncident({s}, Window(4990, 5100));
    ASSERT_EQ(incident.rows.size(), 1u);
    std::string alarms;
    for (const viewer::IncidentAlarm& a : incident.rows[0].alarms) {
        alarms += std::string(viewer::StatusLineTitle(a.line)) + " " + Time(a.firstMinutes) + "; ";
    }
    EXPECT_EQ(alarms, "Motion Alarm " + Time(5001) + "; Evacuation " + Time(5003) +
                          "; Manual Alarm " + Time(5003) + "; Evacuation confirmed " + Time(5004) +
                          "; ");
    EXPECT_EQ(viewer::AlarmTitles(incident.rows[0]),
              "Motion Alarm,Evacuation,Manual Alarm,Evacuation confirmed");
}

// An apparatus handed over without a session in the window is named with its nearest session,
// before or after the window, and how far away it lies.
TEST(IncidentRows, ApparatusWithoutSessionInWindow) {
    struct Case {
        const char* what;
        int64_t from, to;
        std::vector<std::string> serials;
        std::string absent;  // "serial start away; " for each
    };
    const Case cases[] = {
        {"both before", At(2026, 3, 15, 0, 4), At(2026, 3, 15, 0, 10), {},
         "A100 2026-03-14 23:58 1; B200 2026-03-15 00:00 3; "},
        {"only those asked for", At(2026, 3, 15, 0, 4), At(2026, 3, 15, 0, 10), {"A100"},
         "A100 2026-03-14 23:58 1; "},
        {"after, nearer than the morning before", At(2026, 3, 14, 23, 0),
         At(2026, 3, 14, 23, 50), {}, "A100 2026-03-14 23:58 9; B200 2026-03-15 00:00 11; "},
        {"one has a row", At(2026, 3, 15, 0, 2), At(2026, 3, 15, 0, 3), {}, "B200 2026-03-15 00:00 1; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IncidentOptions o = Window(c.from, c.to);
        o.serials = c.serials;
        const Incident incident = viewer::BuildIncident(SessionsOf({SmithFile(), JonesFile()}), o);
        std::string absent;
        for (const viewer::IncidentAbsent& a : incident.absent) {
            absent += a.serial + " " + Time(a.nearestStartMinutes) + " " +
                      std::to_string(a.minutesAway) + "; ";
        }
        EXPECT_EQ(absent, c.absent);
    }
}

// Files: one without a header has no serial number and fails the load with its name; a missing
// one fails; a file cut short still loads, with a warning naming it.
TEST(IncidentFiles, ErrorsAndWarnings) {
    const std::filesystem::path dir = tw::test::TestFolder("tw_incident_");
    std::filesystem::create_directories(dir);
    const auto write = [&dir](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    const std::string smith = write("smith.DataLog", SmithFile());
    const std::string bare = write("bare.DataLog", FileBuilder::Bare().Start(5000).MinuteRun(0, 2));
    std::vector<uint8_t> cut = JonesFile();
    cut.resize(kJonesRecordsEnd - 2);  // the download broke off in the last minute record
    const std::string jones = write("jones.DataLog", cut);

    std::vector<IncidentSession> sessions;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(viewer::LoadIncidentSessionsFromFiles({smith, bare}, sessions, warnings, error));
    EXPECT_EQ(error, bare + ": the file has no DataLog header and so no serial number");

    EXPECT_FALSE(viewer::LoadIncidentSessionsFromFiles({smith, (dir / "none").string()}, sessions,
                                                       warnings, error));
    EXPECT_NE(error.find("cannot open " + (dir / "none").string()), std::string::npos) << error;

    warnings.clear();
    ASSERT_TRUE(viewer::LoadIncidentSessionsFromFiles({smith, jones}, sessions, warnings, error));
    EXPECT_EQ(sessions.size(), 3u);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].rfind(jones + ": ", 0), 0u) << warnings[0];
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tw::incident::test
