#include <gtest/gtest.h>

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

// Serial numbers sort by their characters' codes on every engine, whatever the server's locale
// (the test server's databases sort texts as en-US does): capitals before small letters, '-'
// before digits.
TEST_P(Queries, SerialsSortByTheirCharacterCodes) {
    const char* const serials[] = {"a200", "B1", "B-1"};
    for (int i = 0; i < 3; ++i) {
        ImportOptions o;
        o.serialWithoutHeader = serials[i];
        const Bytes bare = viewer::test::FileBuilder::Bare()
                               .Start(At(2020, 1, 10, 8, 0))
                               .MinuteRun(0, 1 + i);  // bytes of its own
        ASSERT_TRUE(ImportDataLog(db(), bare, std::string(serials[i]) + ".DataLog", o).ok);
    }
    std::vector<InstrumentRow> rows;
    std::string error;
    ASSERT_TRUE(ListInstruments(db(), rows, error)) << error;
    std::vector<std::string> order;
    for (const InstrumentRow& r : rows) order.push_back(r.serial);
    EXPECT_EQ(order, (std::vector<std::string>{"A100", "B-1", "B1", "B200", "a200"}));
    const LocalDateTime day{2020, 1, 10, 0, 0, 0, 0};
    EXPECT_EQ(Find({.fromDay = day, .toDay = day}),
              (std::vector<std::string>{"A100 2020-01-10 08:00 SMITH J", "B-1 2020-01-10 08:00 ",
                                        "B1 2020-01-10 08:00 ", "B200 2020-01-10 08:00 smithers",
                                        "a200 2020-01-10 08:00 "}));
}

INSTANTIATE_TEST_SUITE_P(Engines, Queries, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
