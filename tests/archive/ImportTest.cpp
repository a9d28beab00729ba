/*
 * Imports DataLog downloads into an empty archive and checks what ends up stored: one downloads
 * row per file, its sessions with one row per minute, and one events row for each other record. It
 * also checks that repeated, overlapping, broken-off or concurrently imported downloads leave each
 * session archived once. Each TEST_P runs through the ArchiveTest fixture once per engine. Tests
 * that start over wipe the tables with one script, then compare against a state built by a plain
 * single import. The last two tests check download times parsed from file names and from header
 * date and time.
 */
#include <gtest/gtest.h>

#include <thread>

#include "archive/core/Import.h"
#include "archive/core/Queries.h"
#include "archive/core/Sha256.h"
#include "sim/DataMemoryGenerator.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/core/SessionModel.h"

namespace tw::archive::test {
namespace {

using viewer::test::FileBuilder;
using viewer::test::kMarch15;

// Two sessions: SMITH J for three minutes (pressure 2250, 2000, 2100 psi; Manual Alarm in the
// second minute; no radio link in the third), closed by an error record, and a one-minute
// session a day later, closed by a calibration.
Bytes TwoSessions() {
    // Each Minute call takes a minute index and three bytes; the stored rows in the first test
    // show all three inside the record and the middle one as that minute's flags.
    return FileBuilder::WithHeader("12345678", "15.03.2010", "14:05")
        .Start(kMarch15)
        .Name("SMITH J")
        .Minute(0, 0x5A, 0x00, 0xE1)
        .Minute(1, 0x5A, 0x04, 0xC8)
        .Minute(2, 0x5A, 0x80, 0xD2)
        .Error()
        .Start(kMarch15 + 1440)
        .Minute(0)
        .Calibration();
}

class Import : public ArchiveTest {};

TEST_P(Import, WritesTheDownloadItsSessionsMinutesAndEvents) {
    const Bytes file = TwoSessions();
    const ImportResult r = ArchiveTest::Import(file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.serial, "12345678");
    EXPECT_EQ(r.sha256, Sha256Hex(file));
    EXPECT_FALSE(r.fileAlreadyArchived);
    // Both sessions are new because the archive starts empty; alreadyArchived counts sessions
    // found in the archive before this import.
    EXPECT_EQ(r.newSessions, 2);
    EXPECT_EQ(r.alreadyArchived, 0);

    auto d = db().Prepare(
        "SELECT serial, file_name, bytes, downloaded_at, workstation, source, cumulative_minutes "
        "FROM downloads WHERE sha256 = ?");
    d->BindText(1, r.sha256);
    ASSERT_EQ(d->Step(), StepResult::Row);
    EXPECT_EQ(d->Text(0), "12345678");
    // The stored name carries the ".DataLog" extension, and downloaded_at below matches both this
    // name's date and time and the header's "15.03.2010" "14:05".
    EXPECT_EQ(d->Text(1), "12345678_20100315_1405.DataLog");
    EXPECT_EQ(d->Int(2), static_cast<int64_t>(file.size()));
    EXPECT_EQ(d->Text(3), "2010-03-15 14:05");
    EXPECT_EQ(d->Text(4), "WS-TEST");
    EXPECT_EQ(d->Text(5), "import");
    EXPECT_EQ(d->Int(6), 0);

    std::vector<SessionRow> rows;
    std::string error;
    // An empty filter returns every session ordered by start, then serial, so rows[0] is the 15
    // March session.
    ASSERT_TRUE(FindSessions(db(), {}, rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    const SessionRow& s = rows[0];
    EXPECT_EQ(s.serial, "12345678");
    EXPECT_EQ(s.startMinute, kMarch15);
    // Duration and minute records agree here because minutes 0, 1 and 2 are all present.
    EXPECT_EQ(s.durationMinutes, 3);
    EXPECT_EQ(s.minuteRecords, 3);
    EXPECT_EQ(s.name, "SMITH J");
    EXPECT_EQ(s.pressureStartPsi, 2250);
    EXPECT_EQ(s.pressureEndPsi, 2100);
    EXPECT_EQ(s.pressureLowestPsi, 2000);
    // Only the fall from 2250 to 2000 counts, giving 250.
    EXPECT_EQ(s.airUsedPsi, 250);  // the rise to 2100 adds nothing
    EXPECT_EQ(s.temperatureHighestF, 101);
    const std::array<int64_t, 7> statuses{2, 0, 0, 0, 0, 1, 0};
    // statusMinutes is indexed by status line (0 Radio Link, 5 Manual Alarm, as in QueriesTest's
    // filters): two minutes with a radio link and one with Manual Alarm.
    EXPECT_EQ(s.statusMinutes, statuses);
    EXPECT_EQ(rows[1].startMinute, kMarch15 + 1440);
    // The second session has no name tag, so its name reads as an empty string.
    EXPECT_EQ(rows[1].name, "");

    // The minutes as stored: the record, and what it says.
    auto m = db().Prepare(
        "SELECT minute_index, record, temperature_f, pressure_psi, flags FROM session_minutes "
        "WHERE serial = ? AND start_minute = ? ORDER BY seq");
    m->BindText(1, "12345678");
    m->BindInt(2, kMarch15);
    std::vector<std::array<int64_t, 5>> minutes;
    while (m->Step() == StepResult::Row) {
        minutes.push_back({m->Int(0), m->Int(1), m->Int(2), m->Int(3), m->Int(4)});
    }
    const std::vector<std::array<int64_t, 5>> expected = {
        {0, 0x805A00E1, 101, 2250, 0x00},
        {1, 0x815A04C8, 101, 2000, 0x04},
        {2, 0x825A80D2, 101, 2100, 0x80},
    };
    // Each record is the three bytes given to Minute behind a leading byte that rises with the
    // minute index, and flags repeats the middle byte.
    EXPECT_EQ(minutes, expected);

    // Every record but the minutes, with its bytes and its event log line.
    auto e = db().Prepare(
        "SELECT file_offset, kind, instrument_minute, record, line FROM events "
        "WHERE download_sha256 = ? ORDER BY file_offset");
    e->BindText(1, r.sha256);
    std::vector<std::string> events;
    while (e->Step() == StepResult::Row) {
        // Only the session starts carry an instrument minute here; every other record prints "-"
        // in its place.
        events.push_back(e->Text(0) + " " + e->Text(1) + " " +
                         (e->IsNull(2) ? std::string("-") : e->Text(2)) + " " + e->Text(3));
        // rfind at position 0 is a prefix test: each log line must begin with its file offset in
        // brackets, then "  -  ".
        EXPECT_EQ(e->Text(4).rfind("[" + e->Text(0) + "]  -  ", 0), 0u) << e->Text(4);
    }
    // Offsets follow the record lengths: the start at 148 is 4 bytes, and the name tag at 152 is
    // 40 hex digits, that is 20 bytes. The three minutes at 172 to 183 have no events rows, so the
    // error follows at 184, the second start at 188, its minute at 192 and the calibration at 196.
    const std::vector<std::string> expectedEvents = {
        "148 session start " + std::to_string(kMarch15) + " 0151E1AE",
        "152 name tag - 03534D495448204A"
        "2020202020202020202020"
        "00",
        "184 error - 11000102",
        "188 session start " + std::to_string(kMarch15 + 1440) + " 0151E74E",
        "196 calibration - 1201020304050607",
    };
    EXPECT_EQ(events, expectedEvents);
}

TEST_P(Import, TheSameFileAgainChangesNothing) {
    const Bytes file = TwoSessions();
    ASSERT_TRUE(ArchiveTest::Import(file).ok);
    const std::string before = Dump();
    // Under its own name and under another one (a copy of it elsewhere).
    for (const char* name : {"12345678_20100315_1405", "copy of it"}) {
        // A file is recognised by its SHA-256, so neither the name without extension nor a wholly
        // different name makes it new.
        const ImportResult again = ArchiveTest::Import(file, name);
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_TRUE(again.fileAlreadyArchived);
        EXPECT_EQ(again.newSessions, 0);
        EXPECT_EQ(again.alreadyArchived, 2);
        // Dump covers the whole archive, so not even a second downloads row or a new download time
        // may appear.
        EXPECT_EQ(Dump(), before) << name;
    }
}

// Two downloads of one instrument that both hold the session of 15.03.2010 12:30, each with a
// session of its own beside it.
TEST_P(Import, OverlappingDownloadsKeepTheCopyWithMoreMinutes) {
    struct Case {
        const char* what;
        int firstMinutes;
        int secondMinutes;
    };
    // MinuteRun(0, n - 1) writes n minutes, so each pair gives the shared session's minute count
    // in each download.
    const Case cases[] = {
        {"the later download holds more of it", 3, 5},
        {"the later download holds less of it", 5, 3},
        {"both hold as many", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db().ExecuteScript(
            "DELETE FROM session_minutes; DELETE FROM sessions; DELETE FROM events; "
            "DELETE FROM download_bytes; DELETE FROM downloads; "
            "DELETE FROM instruments;"));
        // Beside the shared session, the first download holds a two-minute session a day earlier
        // and the second a one-minute session a day later.
        const Bytes first = FileBuilder::WithHeader("777", "14.03.2010", "10:00")
                                .Start(kMarch15 - 1440)
                                .MinuteRun(0, 1)
                                .Start(kMarch15)
                                .MinuteRun(0, c.firstMinutes - 1);
        const Bytes second = FileBuilder::WithHeader("777", "16.03.2010", "10:00")
                                 .Start(kMarch15)
                                 .MinuteRun(0, c.secondMinutes - 1)
                                 .Start(kMarch15 + 1440)
                                 .Minute(0);
        ASSERT_TRUE(ArchiveTest::Import(first, "777_20100314_1000").ok);
        const ImportResult r = ArchiveTest::Import(second, "777_20100316_1000");
        ASSERT_TRUE(r.ok) << r.error;
        // On a tie the copy already archived stays; only a strictly longer later copy replaces it.
        const bool replaced = c.secondMinutes > c.firstMinutes;
        // The next day's session is new; the shared one counts as already archived whether or not
        // it is replaced.
        EXPECT_EQ(r.newSessions, 1);
        EXPECT_EQ(r.alreadyArchived, 1);
        EXPECT_EQ(r.replacedSessions, replaced ? 1 : 0);

        const int kept = std::max(c.firstMinutes, c.secondMinutes);
        // The kept session row must name the download its minutes came from.
        const std::string keptSha = Sha256Hex(replaced ? second : first);
        const std::string start = std::to_string(kMarch15);
        EXPECT_EQ(Scalar("SELECT count(*) FROM session_minutes WHERE start_minute = " + start),
                  kept);
        EXPECT_EQ(
            Scalar("SELECT count(*) FROM sessions WHERE start_minute = " + start +
                       " AND duration_minutes = " + std::to_string(kept) +
                       " AND minute_records = " + std::to_string(kept) + " AND download_sha256 = ?",
                   {keptSha}),
            1);
        // Nothing counted twice: three sessions, 2 + kept + 1 minutes.
        std::vector<InstrumentRow> instruments;
        std::string error;
        ASSERT_TRUE(ListInstruments(db(), instruments, error)) << error;
        ASSERT_EQ(instruments.size(), 1u);
        EXPECT_EQ(instruments[0].sessions, 3);
        // The day-before session, the kept copy and the day-after session, e.g. 2 + 5 + 1 = 8 for
        // the case 3 and 5; the minutes of a replaced copy must not remain.
        EXPECT_EQ(instruments[0].minutesOfUse, 2 + kept + 1);
        // The last download is the second file's, imported last here.
        EXPECT_EQ(instruments[0].lastDownload, "2010-03-16 10:00");
    }
}

// Workstations that import the same overlapping downloads at the same time, each in its own
// order, end with what one importer ends with.
TEST_P(Import, ParallelImportersOfOverlappingDownloadsCountNothingTwice) {
    // Download d holds sessions d, d + 1 and d + 2 with 2 + d minutes each, so the copy of
    // session s with the most minutes is the one of download s, whatever the order.
    constexpr int kDownloads = 6;
    std::vector<Bytes> files;
    for (int d = 0; d < kDownloads; ++d) {
        // "10:0" + d gives 10:00 to 10:05, one header time per download.
        FileBuilder b = FileBuilder::WithHeader("P1", "01.04.2010", "10:0" + std::to_string(d));
        // MinuteRun(0, 1 + d) writes 2 + d minutes; session s is held by downloads s - 2 to s, and
        // download s holds the most of it.
        for (int s = d; s < d + 3; ++s) b.Start(kMarch15 + 1440 * s).MinuteRun(0, 1 + d);
        files.push_back(b);
    }
    // Only sessions and minutes are compared, since the download rows carry names and workstations
    // that differ between the two runs.
    const auto sessionsAndMinutes = [this] {
        return RowsText({"SELECT * FROM sessions ORDER BY serial, start_minute",
                         "SELECT * FROM session_minutes ORDER BY serial, start_minute, seq"});
    };
    for (const Bytes& f : files) ASSERT_TRUE(ArchiveTest::Import(f, "one importer").ok);
    const std::string expected = sessionsAndMinutes();
    ASSERT_TRUE(
        db().ExecuteScript("DELETE FROM session_minutes; DELETE FROM sessions; DELETE FROM events; "
                           "DELETE FROM download_bytes; DELETE FROM downloads; "
                           "DELETE FROM instruments;"));

    constexpr int kImporters = 4;
    std::vector<std::unique_ptr<Database>> connections;
    // Each thread gets its own connection; the threads share only results, where importer i writes
    // only results[i].
    for (int i = 0; i < kImporters; ++i) connections.push_back(Connect());
    std::vector<std::vector<ImportResult>> results(kImporters);
    std::vector<std::thread> importers;
    for (int i = 0; i < kImporters; ++i) {
        importers.emplace_back([&, i] {
            for (int k = 0; k < kDownloads; ++k) {
                // Importer i starts at download i and runs backwards every other time.
                const int d = (i % 2 == 0 ? i + k : i - k + kDownloads) % kDownloads;
                ImportOptions o;
                o.workstation = "WS-" + std::to_string(i);
                results[i].push_back(ImportDataLog(*connections[i], files[d], "parallel", o));
            }
        });
    }
    for (std::thread& t : importers) t.join();

    int newSessions = 0;
    for (const auto& perImporter : results) {
        for (const ImportResult& r : perImporter) {
            ASSERT_TRUE(r.ok) << r.error;
            newSessions += r.newSessions;
        }
    }
    // Across all 24 imports, each of sessions 0 to 7 must be reported new exactly once.
    EXPECT_EQ(newSessions, kDownloads + 2);  // sessions 0 to 7, each new once
    // A file imported by four importers still leaves one downloads row.
    EXPECT_EQ(Scalar("SELECT count(*) FROM downloads"), kDownloads);
    EXPECT_EQ(sessionsAndMinutes(), expected);
}

// A simulated instrument's memory, downloaded twice: first a download that broke off just before
// the last minute record of one of its sessions, then the whole memory. The archive ends as if it
// had only the whole one: the broken-off session completed, nothing else changed or doubled.
TEST_P(Import, AWholeDownloadCompletesOneThatBrokeOff) {
    sim::DataMemoryConfig config;
    config.seed = 7;
    const sim::GeneratedMemory gen = sim::GenerateDataMemory(config);
    // Truncate(84) keeps the first 84 bytes of the built header; the generated memory image
    // follows them.
    Bytes whole = FileBuilder::WithHeader("55555", "01.01.2024", "08:00").Truncate(84);
    whole.insert(whole.end(), gen.image.begin(), gen.image.end());

    // The cut: the last minute record of the first session (in file order) with two minutes or
    // more that another session follows.
    const viewer::SessionModel model(whole);
    const auto& events = model.Decoded().events;
    std::size_t cut = 0;
    // The outer loop stops at the first session that qualifies, since cut is nonzero from then on.
    for (std::size_t i = 0; i < events.size() && cut == 0; ++i) {
        if (events[i].kind != viewer::RecordKind::SessionStart) continue;
        std::vector<uint64_t> minutes;
        std::size_t k = i + 1;
        for (; k < events.size() && events[k].kind != viewer::RecordKind::SessionStart; ++k) {
            if (events[k].kind == viewer::RecordKind::MinuteData)
                minutes.push_back(events[k].offset);
        }
        // k < events.size() means another session start follows; cutting at the last minute's
        // offset drops that record and every later one.
        if (minutes.size() >= 2 && k < events.size()) cut = minutes.back();
    }
    ASSERT_GT(cut, 0u);
    const Bytes brokenOff(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::size_t sessionsThere = viewer::SessionModel(brokenOff).SessionCount();
    // The cut must lose at least one later session, so the whole download both completes a session
    // and adds new ones.
    ASSERT_LT(sessionsThere, model.SessionCount());

    // Everything of the sessions but the download each copy came from.
    const auto archived = [this] {
        // download_sha256 is left out because sessions kept from the broken-off download point to
        // it, not to the whole one.
        return RowsText(
            {"SELECT serial, start_minute, duration_minutes, minute_records, name, "
             "pressure_start_psi, pressure_end_psi, pressure_lowest_psi, air_used_psi, "
             "temperature_highest_f, minutes_radio_link, minutes_evacuation_confirmed, "
             "minutes_evacuation, minutes_low_battery_alarm, minutes_temperature_alarm, "
             "minutes_manual_alarm, minutes_motion_alarm FROM sessions "
             "ORDER BY serial, start_minute",
             "SELECT * FROM session_minutes ORDER BY serial, start_minute, seq"});
    };
    ASSERT_TRUE(ArchiveTest::Import(whole, "55555_20240101_0800").ok);
    const std::string expected = archived();
    ASSERT_TRUE(
        db().ExecuteScript("DELETE FROM session_minutes; DELETE FROM sessions; DELETE FROM events; "
                           "DELETE FROM download_bytes; DELETE FROM downloads; "
                           "DELETE FROM instruments;"));

    const ImportResult first = ArchiveTest::Import(brokenOff, "55555_20240101_0800");
    ASSERT_TRUE(first.ok) << first.error;
    // The "_2" suffix keeps the file name distinct; DownloadTimeFromName still reads the time from
    // such a name.
    const ImportResult second = ArchiveTest::Import(whole, "55555_20240101_0800_2");
    ASSERT_TRUE(second.ok) << second.error;
    // Every session of the broken-off download is found again, the cut one included, and only that
    // one is replaced by its longer copy.
    EXPECT_EQ(second.alreadyArchived, static_cast<int>(sessionsThere));
    EXPECT_EQ(second.replacedSessions, 1);
    EXPECT_EQ(second.newSessions, static_cast<int>(model.SessionCount() - sessionsThere));
    EXPECT_EQ(archived(), expected);
}

TEST_P(Import, AFileWithoutHeaderNeedsASerialNumber) {
    // All three files hold the same two-minute session: a bare image without a header, a header
    // with a serial, and a header with an empty serial.
    const Bytes bare = FileBuilder::Bare().Start(kMarch15).MinuteRun(0, 2);
    const Bytes withHeader = FileBuilder::WithHeader("12345678").Start(kMarch15).MinuteRun(0, 2);
    const Bytes emptySerial = FileBuilder::WithHeader("").Start(kMarch15).MinuteRun(0, 2);
    struct Case {
        const char* what;
        Bytes file;
        std::string serialOption;
        std::string archivedAs;  // empty: refused
    };
    // Blanks around the option are trimmed and all-blank counts as none. A header's serial is used
    // before the option, and an empty header serial falls back to it.
    const Case cases[] = {
        {"bare image, no serial given", bare, "", ""},
        {"bare image, blanks given", bare, "   ", ""},
        {"bare image with a serial", bare, " 4711 ", "4711"},
        {"a header's serial wins", withHeader, "4711", "12345678"},
        {"a header with an empty serial", emptySerial, "", ""},
        {"a header with an empty serial, serial given", emptySerial, "4712", "4712"},
    };
    const std::string empty = Dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportOptions options;
        options.serialWithoutHeader = c.serialOption;
        const std::string before = Dump();
        const ImportResult r = ArchiveTest::Import(c.file, "no name", options);
        if (c.archivedAs.empty()) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, kNoSerialNumber);
            // A refused file writes nothing at all, not even an instrument or download row.
            EXPECT_EQ(Dump(), before);
        } else {
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.serial, c.archivedAs);
            // Each accepted file holds one session, so one session row carries the serial.
            EXPECT_EQ(Scalar("SELECT count(*) FROM sessions WHERE serial = ?", {c.archivedAs}), 1);
        }
    }
}

TEST_P(Import, AnEmptyOrMissingFileIsAnError) {
    const std::string emptyFile = WriteFile("empty.DataLog", {});
    const std::string before = Dump();
    // ImportDataLogFile reads the path itself and refuses an empty file with exactly this message.
    ImportResult r = ImportDataLogFile(db(), emptyFile);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot read " + emptyFile + ": the file is empty");
    r = ImportDataLogFile(db(), (Folder() / "none.DataLog").string());
    EXPECT_FALSE(r.ok);
    // For a missing file only the file's name in the error is required.
    EXPECT_NE(r.error.find("none.DataLog"), std::string::npos) << r.error;
    EXPECT_EQ(Dump(), before);
}

// Runs every Import TEST_P once per engine in TW_ARCHIVE_ENGINES, each named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, Import, TW_ARCHIVE_ENGINES, EngineName);

TEST(DownloadTime, FromTheNameTheProgramGivesItsDownloads) {
    struct Case {
        const char* name;
        std::optional<LocalDateTime> at;
    };
    // The name must end in serial_yyyymmdd_hhmm, optionally followed by "_n" and an extension in
    // any letter case. The serial may hold underscores and a folder may precede it. 29 February
    // 2019 and 24:60 do not exist, the date needs eight digits and the time four, and a name
    // without a serial part gives no time.
    const Case cases[] = {
        {"12345678_20100315_1405.DataLog", LocalDateTime{2010, 3, 15, 14, 5}},
        {"12345678_20100315_1405_2.DataLog", LocalDateTime{2010, 3, 15, 14, 5}},
        {"/data/fleet/12_20241231_2359.datalog", LocalDateTime{2024, 12, 31, 23, 59}},
        {"serial_with_underscores_20200229_0000", LocalDateTime{2020, 2, 29, 0, 0}},
        {"12345678_20190229_1405.DataLog", std::nullopt},  // no such day
        {"12345678_20100315_2460.DataLog", std::nullopt},
        {"12345678_2010031_1405.DataLog", std::nullopt},
        {"12345678_20100315_14055.DataLog", std::nullopt},
        {"20100315_1405.DataLog", std::nullopt},
        {"simulator.DataLog", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DownloadTimeFromName(c.name), c.at) << c.name;
}

TEST(DownloadTime, FromTheHeaderDateAndTime) {
    struct Case {
        const char* date;
        const char* time;
        std::optional<LocalDateTime> at;
    };
    // Dotted dates read day.month.year and dashed ones year-month-day. With slashes, a first part
    // over 12 must be the day; otherwise the month comes first, so 04/03/2010 is 3 April. The hour
    // may have one digit; a two-digit year, an impossible date or time, or a missing part gives
    // nothing.
    const Case cases[] = {
        {"15.03.2010", "14:05", LocalDateTime{2010, 3, 15, 14, 5}},
        {"2010-03-15", "14:05", LocalDateTime{2010, 3, 15, 14, 5}},
        {"03/15/2010", "14:05", LocalDateTime{2010, 3, 15, 14, 5}},
        {"15/03/2010", "9:05", LocalDateTime{2010, 3, 15, 9, 5}},  // no month 15: day first
        {"04/03/2010", "14:05", LocalDateTime{2010, 4, 3, 14, 5}},
        {"15.03.10", "14:05", std::nullopt},  // the century would be a guess
        {"31.02.2010", "14:05", std::nullopt},
        {"15.03.2010", "25:00", std::nullopt},
        {"15.03.2010", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadTimeFromHeader(c.date, c.time), c.at) << c.date << " " << c.time;
    }
}

}  // namespace
}  // namespace tw::archive::test
