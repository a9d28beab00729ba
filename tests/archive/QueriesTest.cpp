/*
 * Checks the archive's queries against a small fleet imported afresh on each engine before every
 * test. It covers session search by serial, name, day range and status line, status lines by
 * title, and the instrument list with its session totals and service figures. Find turns each
 * found row into "serial yyyy-mm-dd hh:mm name", so every case compares plain text. Tests that
 * import more downloads or add audit entries do so on top of the fleet, so their expectations
 * still include A100 and B200.
 */
#include <gtest/gtest.h>

#include "archive/core/Audit.h"
#include "archive/core/Queries.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"
#include "viewer/core/DateText.h"

namespace tw::archive::test {
namespace {

class Queries : public ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // On a skipped engine or a fatal failure in the base SetUp, returning leaves that as the
        // outcome without importing.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const FleetFile& f : Fleet()) {
            const ImportResult r = ImportDataLog(db(), f.bytes, f.name);
            ASSERT_TRUE(r.ok) << r.error;
        }
    }

    // "serial yyyy-mm-dd hh:mm name" of each session found.
    std::vector<std::string> Find(const SessionFilter& filter) {
        std::vector<SessionRow> rows;
        std::string error;
        EXPECT_TRUE(FindSessions(db(), filter, rows, error)) << error;
        std::vector<std::string> found;
        for (const SessionRow& r : rows) {
            // InstrumentTime turns the stored start minute into a date and time, printed to the
            // minute.
            found.push_back(r.serial + " " +
                            viewer::IsoMinute(viewer::InstrumentTime(r.startMinute)) + " " +
                            r.name);
        }
        return found;
    }
};

TEST_P(Queries, SessionsByEachFilterAndTheirCombination) {
    const std::string smith = "A100 2020-01-10 08:00 SMITH J";
    const std::string jones = "A100 2020-01-11 09:00 JONES K";
    const std::string smithers = "B200 2020-01-10 08:00 smithers";
    const std::string odd = "B200 2020-02-01 12:15 100%_x";
    const auto day = [](int y, int m, int d) { return LocalDateTime{y, m, d, 0, 0, 0, 0}; };
    struct Case {
        const char* what;
        SessionFilter filter;
        std::vector<std::string> found;
    };
    // With no filter, sessions with the same start (SMITH J and smithers at 2020-01-10 08:00) are
    // ordered by serial. Name search ignores letter case and takes '%', '_' and the escape '!'
    // literally. toDay covers its whole day, so the 08:00 sessions of 10 January are found.
    // Filters given together must all hold.
    const Case cases[] = {
        {"no filter: by start, then serial", {}, {smith, smithers, jones, odd}},
        {"serial", {.serial = "A100"}, {smith, jones}},
        {"unknown serial", {.serial = "A10"}, {}},
        {"name, any letter case", {.nameContains = "SMITH"}, {smith, smithers}},
        {"name with a blank", {.nameContains = "h j"}, {smith}},
        {"'%' stands for itself", {.nameContains = "%"}, {odd}},
        {"'_' stands for itself", {.nameContains = "_"}, {odd}},
        {"'!' (the escape) stands for itself", {.nameContains = "!"}, {}},
        {"from a day on", {.fromDay = day(2020, 1, 11)}, {jones, odd}},
        {"up to a day, all of it", {.toDay = day(2020, 1, 10)}, {smith, smithers}},
        {"one day", {.fromDay = day(2020, 1, 11), .toDay = day(2020, 1, 11)}, {jones}},
        {"Manual Alarm", {.statusLine = 5}, {smith}},
        {"Evacuation", {.statusLine = 2}, {smithers}},
        {"Radio Link", {.statusLine = 0}, {smith, smithers, jones}},
        {"Motion Alarm: none", {.statusLine = 6}, {}},
        {"serial and name", {.serial = "B200", .nameContains = "smith"}, {smithers}},
        {"everything at once",
         {.serial = "A100",
          .nameContains = "smith",
          .fromDay = day(2020, 1, 10),
          .toDay = day(2020, 1, 10),
          .statusLine = 5},
         {smith}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.filter), c.found) << c.what;
}

TEST_P(Queries, StatusLinesByTheirTitles) {
    // Titles match in any letter case but otherwise exactly: a trailing blank or a part of a title
    // finds nothing.
    EXPECT_EQ(StatusLineByTitle("Manual Alarm"), 5);
    EXPECT_EQ(StatusLineByTitle("evacuation"), 2);
    EXPECT_EQ(StatusLineByTitle("EVACUATION CONFIRMED"), 1);
    EXPECT_EQ(StatusLineByTitle("Evacuation "), std::nullopt);
    EXPECT_EQ(StatusLineByTitle("Alarm"), std::nullopt);
}

TEST_P(Queries, Instruments) {
    std::vector<InstrumentRow> rows;
    std::string error;
    ASSERT_TRUE(ListInstruments(db(), rows, error)) << error;
    // One row per instrument, ordered by serial, with its sessions and their minutes summed.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].serial, "A100");
    EXPECT_EQ(rows[0].lastDownload, "2020-01-12 09:30");
    EXPECT_EQ(rows[0].sessions, 2);
    EXPECT_EQ(rows[0].minutesOfUse, 5);
    EXPECT_EQ(rows[1].serial, "B200");
    EXPECT_EQ(rows[1].lastDownload, "2020-02-02 07:00");
    EXPECT_EQ(rows[1].sessions, 2);
    EXPECT_EQ(rows[1].minutesOfUse, 3);

    // A later download of A100 that holds nothing new moves its last download only.
    const Bytes later = viewer::test::FileBuilder::WithHeader("A100", "01.03.2020", "10:00");
    ASSERT_TRUE(ImportDataLog(db(), later, "A100_20200301_1000.DataLog").ok);
    ASSERT_TRUE(ListInstruments(db(), rows, error)) << error;
    EXPECT_EQ(rows[0].lastDownload, "2020-03-01 10:00");
    EXPECT_EQ(rows[0].sessions, 2);
    EXPECT_EQ(rows[0].minutesOfUse, 5);
}

// What the instrument list says of service: the operating-time counter of the newest download
// that holds one, calibration records dated by the session start before them, the newest
// self-test of the audit trail, and the days since the last download.
TEST_P(Queries, InstrumentServiceFigures) {
    using viewer::test::FileBuilder;
    const auto withCounter = [](Bytes b, uint32_t minutes) {
        // withCounter writes a 24-bit count, high byte first, into bytes 6 to 8 after offset 84;
        // for example 6000 becomes 0x00, 0x17, 0x70.
        b[84 + 6] = static_cast<uint8_t>(minutes >> 16);
        b[84 + 7] = static_cast<uint8_t>(minutes >> 8);
        b[84 + 8] = static_cast<uint8_t>(minutes);
        return b;
    };
    // C300: a calibration before any session (undated), one after the session of 20.02.2020 and,
    // in a later download, one after the session of 25.02.2020, followed by another session.
    const Bytes first = withCounter(FileBuilder::WithHeader("C300", "01.03.2020", "08:00")
                                        .Calibration()
                                        .Start(At(2020, 2, 20, 10, 0))
                                        .MinuteRun(0, 1)
                                        .Calibration(),
                                    6000);
    const Bytes second = withCounter(FileBuilder::WithHeader("C300", "05.03.2020", "08:00")
                                         .Start(At(2020, 2, 25, 10, 0))
                                         .MinuteRun(0, 1)
                                         .Calibration()
                                         .Start(At(2020, 3, 4, 7, 0))
                                         .MinuteRun(0, 2),
                                     6200);
    // D400: a calibration with no session before it; its counter (1 minute) is below its
    // archived sessions' durations.
    const Bytes undated = withCounter(FileBuilder::WithHeader("D400", "06.03.2020", "09:00")
                                          .Calibration()
                                          .Start(At(2020, 3, 5, 7, 0))
                                          .MinuteRun(0, 4),
                                      1);
    // The later download goes in first, so the counter shown is chosen by download time, not by
    // import order: 6200, although the 6000 file came in last.
    ASSERT_TRUE(ImportDataLog(db(), second, "C300_20200305_0800.DataLog").ok);
    ASSERT_TRUE(ImportDataLog(db(), first, "C300_20200301_0800.DataLog").ok);
    ASSERT_TRUE(ImportDataLog(db(), undated, "D400_20200306_0900.DataLog").ok);
    std::string error;
    const auto audit = [this, &error](const char* serial, LocalDateTime at, const char* operation,
                                      const char* outcome) {
        ASSERT_TRUE(
            AppendAudit(db(), {at, "WS", "tech", 2, serial, operation, "", "", outcome}, error))
            << error;
    };
    // C300's newest self-test says "no answer" and is still the one shown; the later "Reset
    // Instrument" is not a self-test.
    audit("C300", {2020, 3, 5, 8, 10, 0, 0}, kSelfTestOperation, "done");
    audit("C300", {2020, 3, 6, 9, 0, 0, 0}, kSelfTestOperation, "no answer");
    audit("C300", {2020, 3, 7, 9, 0, 0, 0}, "Reset Instrument", "done");
    audit("A100", {2020, 3, 7, 9, 0, 0, 0}, kSelfTestOperation, "done");

    std::vector<InstrumentRow> rows;
    ASSERT_TRUE(ListInstruments(db(), rows, error)) << error;
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        const char* serial;
        std::optional<int64_t> counter;
        int64_t minutesOfUse;
        bool calibrationSeen;
        std::optional<int64_t> calibrationAfter;
        const char* selfTest;
        const char* selfTestOutcome;
        std::optional<int64_t> daysOn20200310;
    };
    // In every row here, minutes of use is the larger of counter and summed session minutes: C300
    // has 2 + 2 + 3 = 7 minutes against 6200, and D400 has a counter of 1 against a five-minute
    // session. Days count from the last download to 10 March 2020: 31 + 27 = 58 for A100 (12
    // January) and 27 + 10 = 37 for B200 (2 February).
    const Expected expected[] = {
        // The fleet's headers hold a settings area of zeros: a counter of 0.
        {"A100", 0, 5, false, std::nullopt, "2020-03-07 09:00:00", "done", 58},
        {"B200", 0, 3, false, std::nullopt, "", "", 37},
        {"C300", 6200, 6200, true, At(2020, 2, 25, 10, 0), "2020-03-06 09:00:00", "no answer", 5},
        {"D400", 1, 5, true, std::nullopt, "", "", 4},
    };
    const LocalDateTime march10{2020, 3, 10, 23, 59, 0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const InstrumentRow& r = rows[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.serial);
        EXPECT_EQ(r.serial, e.serial);
        EXPECT_EQ(r.counterMinutes, e.counter);
        EXPECT_EQ(MinutesOfUse(r), e.minutesOfUse);
        EXPECT_EQ(r.calibrationSeen, e.calibrationSeen);
        // C300's newest calibration is dated by the session before it, on 25 February; D400's has
        // no session before it, so it is seen but undated.
        EXPECT_EQ(r.lastCalibrationAfterMinute, e.calibrationAfter);
        EXPECT_EQ(r.lastSelfTest, e.selfTest);
        EXPECT_EQ(r.lastSelfTestOutcome, e.selfTestOutcome);
        EXPECT_EQ(DaysSinceLastDownload(r, march10), e.daysOn20200310);
    }
    EXPECT_EQ(rows[2].lastDownload, "2020-03-05 08:00");
    // Only dates count: from a download at 08:00 on 5 March, midnight that day gives 0 and the day
    // before gives -1.
    EXPECT_EQ(DaysSinceLastDownload(rows[2], {2020, 3, 5, 0, 0, 0, 0}), 0);
    EXPECT_EQ(DaysSinceLastDownload(rows[2], {2020, 3, 4, 0, 0, 0, 0}), -1);
    // A row without any download gives no count.
    EXPECT_EQ(DaysSinceLastDownload(InstrumentRow{}, march10), std::nullopt);
}

// Serial numbers sort by their characters' codes on every engine, whatever the server's locale
// (the test server's databases sort texts as en-US does): capitals before small letters, '-'
// before digits.
TEST_P(Queries, SerialsSortByTheirCharacterCodes) {
    // Character codes put 'A' and 'B' (65, 66) before 'a' (97), and '-' (45) before '1' (49).
    const char* const serials[] = {"a200", "B1", "B-1"};
    for (int i = 0; i < 3; ++i) {
        ImportOptions o;
        o.serialWithoutHeader = serials[i];
        const Bytes bare = viewer::test::FileBuilder::Bare()
                               .Start(At(2020, 1, 10, 8, 0))
                               .MinuteRun(0, 1 + i);  // bytes of its own
        // Bare images have no header, so the option supplies each serial.
        ASSERT_TRUE(ImportDataLog(db(), bare, std::string(serials[i]) + ".DataLog", o).ok);
    }
    std::vector<InstrumentRow> rows;
    std::string error;
    ASSERT_TRUE(ListInstruments(db(), rows, error)) << error;
    std::vector<std::string> order;
    for (const InstrumentRow& r : rows) order.push_back(r.serial);
    EXPECT_EQ(order, (std::vector<std::string>{"A100", "B-1", "B1", "B200", "a200"}));
    const LocalDateTime day{2020, 1, 10, 0, 0, 0, 0};
    // Sessions with the same start are ordered by serial in the same character order.
    EXPECT_EQ(Find({.fromDay = day, .toDay = day}),
              (std::vector<std::string>{"A100 2020-01-10 08:00 SMITH J", "B-1 2020-01-10 08:00 ",
                                        "B1 2020-01-10 08:00 ", "B200 2020-01-10 08:00 smithers",
                                        "a200 2020-01-10 08:00 "}));
}

// Runs every Queries TEST_P once per engine in TW_ARCHIVE_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, Queries, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
