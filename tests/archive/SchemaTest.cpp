#include <gtest/gtest.h>

#include <thread>

#include "archive/core/Audit.h"
#include "archive/core/Queries.h"
#include "archive/core/Schema.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"

namespace tw::archive::test {
namespace {

class Schema : public ArchiveTest {};

TEST_P(Schema, ANewArchiveHasTheCurrentSchema) {
    std::string error;
    EXPECT_EQ(ReadSchemaVersion(db(), error), kSchemaVersion) << error;
    std::vector<std::string> tables;
    ASSERT_TRUE(db().ListTables(tables));
    EXPECT_EQ(tables, (std::vector<std::string>{"audit", "download_bytes", "downloads", "events",
                                                "instruments", "schema_version", "session_minutes",
                                                "session_names", "sessions"}));
    // Opening it again migrates nothing and keeps one version row.
    Disconnect();
    Reconnect();
    EXPECT_EQ(Scalar("SELECT count(*) FROM schema_version"), 1);
    EXPECT_EQ(Scalar("SELECT version FROM schema_version"), kSchemaVersion);
}

// An archive made by the first release (schema 1: no events, no audit trail, no indexes), with a
// session in it, opened by this program.
TEST_P(Schema, AnArchiveOfSchemaOneIsMigratedAndKeepsItsData) {
    ASSERT_TRUE(db().ExecuteScript(
        "DROP TABLE download_bytes; DROP TABLE audit; DROP TABLE events; "
        "DROP TABLE session_minutes; DROP TABLE sessions; DROP TABLE session_names; "
        "DROP TABLE downloads; DROP TABLE instruments; DROP TABLE schema_version;"));
    std::string error;
    ASSERT_TRUE(Migrate(db(), error, 1)) << error;
    EXPECT_EQ(ReadSchemaVersion(db(), error), 1);
    ASSERT_TRUE(db().ExecuteScript(
        "INSERT INTO instruments VALUES ('A100', '2019-01-01 10:00:00');"
        "INSERT INTO downloads VALUES ('ab', 'A100', 'A100_20190101_1000.DataLog', 8244, "
        "'2019-01-01 10:00', '2019-01-01 10:00:05', 'OLD-PC', 'download', 10, 2);"
        "INSERT INTO sessions VALUES ('A100', 10000000, 'ab', 2, 2, 'OLD', 3000, 2900, 2900, 100,"
        " 90, 2, 0, 0, 0, 0, 1, 0);"
        "INSERT INTO session_minutes VALUES ('A100', 10000000, 0, 0, 2153382372, 101, 3000, 0);"
        "INSERT INTO session_minutes VALUES ('A100', 10000000, 1, 1, 2170159588, 101, 2900, 4);"));
    Disconnect();

    Reconnect();
    EXPECT_EQ(ReadSchemaVersion(db(), error), kSchemaVersion) << error;
    std::vector<SessionRow> rows;
    ASSERT_TRUE(FindSessions(db(), {.statusLine = 5}, rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "OLD");
    EXPECT_EQ(Scalar("SELECT count(*) FROM session_minutes"), 2);
    // What the later schemas added works on it.
    ASSERT_TRUE(AppendAudit(
        db(), {{2024, 1, 1, 0, 0, 0, 0}, "WS", "u", 1, "A100", "Self-Test", "", "", "done"}, error))
        << error;
    for (const FleetFile& f : Fleet()) ASSERT_TRUE(ImportDataLog(db(), f.bytes, f.name).ok);
    std::vector<InstrumentRow> instruments;
    ASSERT_TRUE(ListInstruments(db(), instruments, error)) << error;
    ASSERT_EQ(instruments.size(), 2u);
    EXPECT_EQ(instruments[0].sessions, 3);  // the old session and two new ones
}

// An archive of schema 4, whose sessions hold their names as text only: the names are gathered
// once each, every session points to its own, and a search for part of a name finds what it
// found before; a later import of a known name adds no second row for it.
TEST_P(Schema, AnArchiveOfSchemaFourGetsItsNamesGathered) {
    ASSERT_TRUE(db().ExecuteScript(
        "DROP TABLE download_bytes; DROP TABLE audit; DROP TABLE events; "
        "DROP TABLE session_minutes; DROP TABLE sessions; DROP TABLE session_names; "
        "DROP TABLE downloads; DROP TABLE instruments; DROP TABLE schema_version;"));
    std::string error;
    ASSERT_TRUE(Migrate(db(), error, 4)) << error;
    std::string sql =
        "INSERT INTO instruments VALUES ('A100', '2019-01-01 10:00:00'), "
        "('B200', '2019-01-01 10:00:00');"
        "INSERT INTO downloads VALUES ('ab', 'A100', 'a.DataLog', 8244, '2019-01-01 10:00', "
        "'2019-01-01 10:00:05', 'OLD-PC', 'download', 10, 2);";
    // (serial, start, name): a name twice on two instruments, one in another letter case, none.
    const char* const kSessions[][3] = {{"A100", "100", "SMITH J"}, {"B200", "200", "SMITH J"},
                                        {"A100", "300", "smithers"}, {"B200", "400", ""},
                                        {"A100", "500", "JONES K"}};
    for (const auto& s : kSessions) {
        sql += std::string("INSERT INTO sessions VALUES ('") + s[0] + "', " + s[1] + ", 'ab', 1, 1, '" +
               s[2] + "', 3000, 2900, 2900, 100, 90, 1, 0, 0, 0, 0, 0, 0);";
    }
    ASSERT_TRUE(db().ExecuteScript(sql)) << db().LastError();
    Disconnect();

    Reconnect();
    EXPECT_EQ(ReadSchemaVersion(db(), error), kSchemaVersion) << error;
    EXPECT_EQ(RowsText({"SELECT name FROM session_names ORDER BY name"}),
              "|\nJONES K|\nSMITH J|\nsmithers|\n");
    EXPECT_EQ(Scalar("SELECT count(*) FROM sessions s JOIN session_names n ON n.id = s.name_id "
                     "WHERE n.name = s.name"),
              5);
    std::vector<SessionRow> rows;
    ASSERT_TRUE(FindSessions(db(), {.nameContains = "Smith"}, rows, error)) << error;
    std::vector<std::string> found;
    for (const SessionRow& r : rows) found.push_back(r.serial + " " + r.name);
    EXPECT_EQ(found, (std::vector<std::string>{"A100 SMITH J", "B200 SMITH J", "A100 smithers"}));

    for (const FleetFile& f : Fleet()) ASSERT_TRUE(ImportDataLog(db(), f.bytes, f.name).ok);
    EXPECT_EQ(Scalar("SELECT count(*) FROM session_names WHERE name = 'SMITH J'"), 1);
    ASSERT_TRUE(FindSessions(db(), {.nameContains = "smith j"}, rows, error)) << error;
    EXPECT_EQ(rows.size(), 3u);  // the two old sessions and the imported one
}

// An archive of schema 5 with sessions gets an index for each status line: every status filter
// answers as it did before, alone and with the others, and the engine reads the line's index.
TEST_P(Schema, AnArchiveOfSchemaFiveGetsItsStatusLineIndexes) {
    ASSERT_TRUE(db().ExecuteScript(
        "DROP TABLE download_bytes; DROP TABLE audit; DROP TABLE events; "
        "DROP TABLE session_minutes; DROP TABLE sessions; DROP TABLE session_names; "
        "DROP TABLE downloads; DROP TABLE instruments; DROP TABLE schema_version;"));
    std::string error;
    ASSERT_TRUE(Migrate(db(), error, 5)) << error;
    for (const FleetFile& f : Fleet()) ASSERT_TRUE(ImportDataLog(db(), f.bytes, f.name).ok);
    const std::string indexes =
        db().Kind() == Engine::Sqlite
            ? "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE "
              "'sessions!_with!_%' ESCAPE '!'"
            : "SELECT count(*) FROM pg_indexes WHERE indexname LIKE 'sessions!_with!_%' ESCAPE '!'";
    EXPECT_EQ(Scalar(indexes), 0);
    std::vector<SessionFilter> filters;
    for (int line = 0; line < 7; ++line) {
        filters.push_back({.statusLine = line});
        filters.push_back({.serial = "A100", .statusLine = line});
        filters.push_back({.nameContains = "smith", .fromDay = LocalDateTime{2020, 1, 10, 0, 0, 0, 0},
                           .statusLine = line});
    }
    const auto answers = [this, &filters] {
        std::vector<std::string> out;
        for (const SessionFilter& f : filters) {
            std::vector<SessionRow> rows;
            std::string e;
            EXPECT_TRUE(FindSessions(db(), f, rows, e)) << e;
            std::string found;
            for (const SessionRow& r : rows) found += r.serial + " " + r.name + "; ";
            out.push_back(found);
        }
        return out;
    };
    const std::vector<std::string> before = answers();
    EXPECT_NE(before[0], "");                                 // Radio Link
    EXPECT_EQ(before[5 * 3], "A100 SMITH J; ");               // Manual Alarm
    Disconnect();

    Reconnect();
    EXPECT_EQ(ReadSchemaVersion(db(), error), kSchemaVersion) << error;
    EXPECT_EQ(Scalar(indexes), 7);
    EXPECT_EQ(answers(), before);
    if (db().Kind() == Engine::Sqlite) {
        // The query states the index's condition exactly, or SQLite would not use it.
        EXPECT_NE(RowsText({"EXPLAIN QUERY PLAN SELECT serial FROM sessions WHERE "
                            "minutes_manual_alarm > 0 ORDER BY start_minute, serial LIMIT 10"})
                      .find("sessions_with_manual_alarm"),
                  std::string::npos);
    }
    // A session archived later is in its lines' indexes.
    const Bytes c300 = viewer::test::FileBuilder::WithHeader("C300", "03.03.2020", "10:00")
                           .Start(At(2020, 3, 1, 6, 0))
                           .Minute(0, 0x5A, 0x02, 0xE1);
    ASSERT_TRUE(ImportDataLog(db(), c300, "C300_20200303_1000.DataLog").ok);
    std::vector<SessionRow> motion;
    ASSERT_TRUE(FindSessions(db(), {.statusLine = 6}, motion, error)) << error;
    ASSERT_EQ(motion.size(), 1u);
    EXPECT_EQ(motion[0].serial, "C300");
}

// Workstations that open a new, empty archive at the same moment: one migrates, the others wait
// and find it done.
TEST_P(Schema, WorkstationsThatStartAtOnceMigrateOnce) {
    ASSERT_TRUE(db().ExecuteScript(
        "DROP TABLE download_bytes; DROP TABLE audit; DROP TABLE events; "
        "DROP TABLE session_minutes; DROP TABLE sessions; DROP TABLE session_names; "
        "DROP TABLE downloads; DROP TABLE instruments; DROP TABLE schema_version;"));
    Disconnect();
    constexpr int kWorkstations = 4;
    std::vector<std::string> errors(kWorkstations, "not run");
    std::vector<std::thread> workstations;
    const ArchiveLocation location = Location();
    for (int i = 0; i < kWorkstations; ++i) {
        workstations.emplace_back([&errors, &location, i] {
            std::string error;
            const bool opened = OpenArchive(location, error) != nullptr;
            errors[static_cast<std::size_t>(i)] = opened ? "" : error;
        });
    }
    for (std::thread& t : workstations) t.join();
    for (const std::string& e : errors) EXPECT_EQ(e, "");
    Reconnect();
    EXPECT_EQ(Scalar("SELECT count(*) FROM schema_version"), 1);
    EXPECT_EQ(Scalar("SELECT version FROM schema_version"), kSchemaVersion);
}

TEST_P(Schema, AnArchiveOfALaterVersionIsLeftAsItIs) {
    ASSERT_TRUE(db().ExecuteScript("UPDATE schema_version SET version = 99"));
    const std::string before = Dump();
    Disconnect();
    std::string error;
    EXPECT_EQ(OpenArchive(Location(), error), nullptr);
    EXPECT_NE(error.find("later version of the program (schema 99; this one knows up to " +
                         std::to_string(kSchemaVersion) + ")"),
              std::string::npos)
        << error;
    ReconnectWithoutMigrating();
    EXPECT_EQ(Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, Schema, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
