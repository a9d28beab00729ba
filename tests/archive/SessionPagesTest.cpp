// Sessions a page at a time in every order, their count, and the order of a session's alarms:
// what the archive window's list reads, on every engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/core/Queries.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"

namespace tw::archive::test {
namespace {

class SessionPages : public ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const FleetFile& f : Fleet()) ASSERT_TRUE(ImportDataLog(db(), f.bytes, f.name).ok);
        // C300: Motion Alarm comes on before Manual Alarm (the reverse of their chart order), and
        // two sessions that start in the same minute as A100's and B200's (ties on the start).
        const Bytes c300 = viewer::test::FileBuilder::WithHeader("C300", "03.03.2020", "10:00")
                               .Start(At(2020, 1, 10, 8, 0))
                               .Name("MOTION FIRST")
                               .Minute(0, 0x5A, 0x80, 0xE1)
                               .Minute(1, 0x5A, 0x82, 0xC8)
                               .Minute(2, 0x5A, 0x86, 0xC8)
                               .Minute(3, 0x5A, 0x84, 0xB4)
                               .Start(At(2020, 1, 11, 9, 0))
                               .Name("SMITH J")
                               .MinuteRun(0, 4)
                               .Start(At(2020, 3, 1, 6, 0))
                               .Minute(0, 0x5A, 0x04, 0xE1);
        const ImportResult r = ImportDataLog(db(), c300, "C300_20200303_1000.DataLog");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.newSessions, 3);
    }

    std::vector<SessionRow> All(const SessionFilter& f, const SessionOrder& o) {
        std::vector<SessionRow> rows;
        std::string error;
        EXPECT_TRUE(FindSessionsPage(db(), f, o, 0, -1, rows, error)) << error;
        return rows;
    }
    static std::vector<std::string> Keys(const std::vector<SessionRow>& rows) {
        std::vector<std::string> keys;
        for (const SessionRow& r : rows) keys.push_back(r.serial + "@" + std::to_string(r.startMinute));
        return keys;
    }
};

// Pages of two read one after another give the whole list in every order, both directions;
// descending is ascending backwards (ties are broken by start and serial in the same direction,
// so the order is total), and the column sorted by never goes back.
TEST_P(SessionPages, PagesInEveryOrderMakeTheWholeList) {
    struct Sort {
        SessionSort by;
        int64_t (*key)(const SessionRow&);  // null: a text column
    };
    const Sort sorts[] = {
        {SessionSort::Serial, nullptr},
        {SessionSort::Start, [](const SessionRow& r) { return r.startMinute; }},
        {SessionSort::Minutes, [](const SessionRow& r) { return r.durationMinutes; }},
        {SessionSort::Name, nullptr},
        {SessionSort::PressureStart, [](const SessionRow& r) { return r.pressureStartPsi; }},
        {SessionSort::PressureLowest, [](const SessionRow& r) { return r.pressureLowestPsi; }},
        {SessionSort::AirUsed, [](const SessionRow& r) { return r.airUsedPsi; }},
        {SessionSort::Temperature, [](const SessionRow& r) { return r.temperatureHighestF; }},
        {SessionSort::AlarmMinutes,
         [](const SessionRow& r) {
             int64_t sum = 0;
             for (std::size_t i = 1; i < r.statusMinutes.size(); ++i) sum += r.statusMinutes[i];
             return sum;
         }},
    };
    const SessionFilter filters[] = {{}, {.statusLine = 0}, {.nameContains = "smith"}};
    for (const SessionFilter& f : filters) {
        for (const Sort& s : sorts) {
            SCOPED_TRACE(static_cast<int>(s.by));
            const std::vector<SessionRow> up = All(f, {s.by, false});
            std::vector<SessionRow> down = All(f, {s.by, true});
            ASSERT_FALSE(up.empty());
            std::reverse(down.begin(), down.end());
            EXPECT_EQ(Keys(down), Keys(up));
            if (s.key != nullptr) {
                EXPECT_TRUE(std::is_sorted(up.begin(), up.end(), [&s](const auto& a, const auto& b) {
                    return s.key(a) < s.key(b);
                }));
            }
            std::vector<SessionRow> paged;
            std::string error;
            for (int64_t offset = 0;; offset += 2) {
                std::vector<SessionRow> page;
                ASSERT_TRUE(FindSessionsPage(db(), f, {s.by, false}, offset, 2, page, error))
                    << error;
                ASSERT_LE(page.size(), 2u);
                paged.insert(paged.end(), page.begin(), page.end());
                if (page.size() < 2) break;
            }
            EXPECT_EQ(Keys(paged), Keys(up));
        }
    }
    // The default order is the whole list's (by start, then serial number).
    std::vector<SessionRow> whole;
    std::string error;
    ASSERT_TRUE(FindSessions(db(), {}, whole, error)) << error;
    EXPECT_EQ(Keys(All({}, {})), Keys(whole));
    EXPECT_EQ(Keys(All({}, {SessionSort::Serial, false}))[0], "A100@" + std::to_string(At(2020, 1, 10, 8, 0)));
}

// The count of each filter is the number of sessions it finds, the status lines (whose partial
// indexes answer both) included, alone and with the other filters.
TEST_P(SessionPages, CountsAreTheSessionsFound) {
    const LocalDateTime day{2020, 1, 10, 0, 0, 0, 0};
    std::vector<SessionFilter> filters = {{},
                                          {.serial = "C300"},
                                          {.nameContains = "SMITH"},
                                          {.fromDay = day, .toDay = day},
                                          {.serial = "C300", .statusLine = 5},
                                          {.nameContains = "first", .statusLine = 6},
                                          {.fromDay = day, .statusLine = 0},
                                          {.serial = "Z9"}};
    for (int line = 0; line < 7; ++line) filters.push_back({.statusLine = line});
    for (const SessionFilter& f : filters) {
        std::vector<SessionRow> rows;
        std::string error;
        ASSERT_TRUE(FindSessions(db(), f, rows, error)) << error;
        int64_t count = -1;
        ASSERT_TRUE(CountSessions(db(), f, count, error)) << error;
        EXPECT_EQ(count, static_cast<int64_t>(rows.size()));
        for (const SessionRow& r : rows) {
            if (f.statusLine) {
                EXPECT_GT(r.statusMinutes[static_cast<std::size_t>(*f.statusLine)], 0);
            }
        }
    }
    int64_t count = 0;
    std::string error;
    EXPECT_FALSE(CountSessions(db(), {.statusLine = 7}, count, error));
    EXPECT_EQ(error, "no status line 7");
}

// A session's alarms in the order they came on, from its archived minutes; where a line's first
// minute is not known (no minutes archived), chart order.
TEST_P(SessionPages, AlarmsInTheOrderTheyCameOn) {
    std::vector<SessionRow> rows = All({.serial = "C300"}, {});
    ASSERT_EQ(rows.size(), 3u);
    std::string error;
    ASSERT_TRUE(ReadFirstStatusMinutes(db(), rows, error)) << error;
    EXPECT_EQ(rows[0].firstStatusMinute[6], 1);  // Motion Alarm
    EXPECT_EQ(rows[0].firstStatusMinute[5], 2);  // Manual Alarm
    EXPECT_EQ(AlarmLinesInTimeOrder(rows[0]), (std::vector<int>{6, 5}));
    // One alarm: nothing to order, nothing read.
    EXPECT_EQ(rows[2].firstStatusMinute[5], std::nullopt);
    EXPECT_EQ(AlarmLinesInTimeOrder(rows[2]), (std::vector<int>{5}));
    // The minutes gone: chart order.
    ASSERT_TRUE(db().ExecuteScript("DELETE FROM session_minutes WHERE serial = 'C300'"));
    rows = All({.serial = "C300"}, {});
    ASSERT_TRUE(ReadFirstStatusMinutes(db(), rows, error)) << error;
    EXPECT_EQ(AlarmLinesInTimeOrder(rows[0]), (std::vector<int>{5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionPages, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
