#include <gtest/gtest.h>

#include "archive/core/Import.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"
#include "tests/viewer/Fixtures.h"

namespace tw::archive::test {
namespace {

using viewer::test::FileBuilder;

class ImportBatchTest : public ArchiveTest {
  protected:
    // Makes every insert of a session of `serial` fail on the engine's side, as a refused
    // statement or a full disk would.
    void RefuseSessionsOf(const std::string& serial) {
        const std::string sql =
            GetParam() == Engine::Sqlite
                ? "CREATE TRIGGER refuse BEFORE INSERT ON sessions WHEN NEW.serial = '" + serial +
                      "' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"
                : "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$;"
                  "CREATE TRIGGER refuse BEFORE INSERT ON sessions FOR EACH ROW WHEN "
                  "(NEW.serial = '" + serial + "') EXECUTE FUNCTION refuse();";
        ASSERT_TRUE(db().ExecuteScript(sql)) << db().LastError();
    }
    std::string Counts() {
        return RowsText({"SELECT serial FROM instruments ORDER BY serial",
                         "SELECT count(*) FROM downloads", "SELECT count(*) FROM download_bytes",
                         "SELECT serial, start_minute, name FROM sessions ORDER BY serial, "
                         "start_minute",
                         "SELECT count(*) FROM session_minutes", "SELECT count(*) FROM events",
                         "SELECT name FROM session_names ORDER BY name"});
    }
};

// One batch: a file that goes in, one whose writes the database refuses midway, the first file
// again, and a bare image without a serial number. Each gets its own result; the refused file
// leaves nothing of itself (not even its instrument), the others are archived as one by one.
TEST_P(ImportBatchTest, EachFileGoesInOrLeavesNothingOfItself) {
    // A100: SMITH J (3 minutes) and JONES K (2 minutes), 4 events besides; B200: two sessions.
    const std::vector<FleetFile> fleet = Fleet();
    RefuseSessionsOf("B200");
    std::vector<ImportResult> results;
    {
        ImportBatch batch(db());
        results.push_back(batch.Import(fleet[0].bytes, fleet[0].name));
        results.push_back(batch.Import(fleet[1].bytes, fleet[1].name));
        results.push_back(batch.Import(fleet[0].bytes, "copy.DataLog"));
        results.push_back(batch.Import(FileBuilder::Bare().Start(100).Minute(0), "bare.bin"));
        std::string error;
        ASSERT_TRUE(batch.Commit(error)) << error;
    }
    ASSERT_TRUE(results[0].ok) << results[0].error;
    EXPECT_EQ(results[0].newSessions, 2);
    EXPECT_FALSE(results[1].ok);
    EXPECT_TRUE(results[1].databaseFailed);
    EXPECT_NE(results[1].error.find("refused by the test"), std::string::npos) << results[1].error;
    ASSERT_TRUE(results[2].ok) << results[2].error;
    EXPECT_TRUE(results[2].fileAlreadyArchived);
    EXPECT_FALSE(results[3].ok);
    EXPECT_EQ(results[3].error, kNoSerialNumber);

    const std::string batched = Counts();
    EXPECT_EQ(batched, "A100|\n1|\n1|\nA100|" + std::to_string(At(2020, 1, 10, 8, 0)) +
                           "|SMITH J|\nA100|" + std::to_string(At(2020, 1, 11, 9, 0)) +
                           "|JONES K|\n5|\n4|\nJONES K|\nSMITH J|\n");

    // The same file on its own, into a fresh archive's worth of tables, gives the same rows.
    ASSERT_TRUE(db().ExecuteScript("DELETE FROM events; DELETE FROM session_minutes; "
                                   "DELETE FROM sessions; DELETE FROM session_names; "
                                   "DELETE FROM download_bytes; DELETE FROM downloads; "
                                   "DELETE FROM instruments;"));
    ASSERT_TRUE(ImportDataLog(db(), fleet[0].bytes, fleet[0].name).ok);
    EXPECT_EQ(Counts(), batched);
}

// A batch that is not committed leaves the archive as it was.
TEST_P(ImportBatchTest, ABatchNotCommittedLeavesNothing) {
    const std::string before = Dump();
    {
        ImportBatch batch(db());
        for (const FleetFile& f : Fleet()) ASSERT_TRUE(batch.Import(f.bytes, f.name).ok);
    }
    EXPECT_EQ(Dump(), before);
}

// The server ends the batch's connection midway: the files after it fail as the database's
// failures, Commit() says so, and nothing of the batch is in the archive.
TEST_P(ImportBatchTest, AConnectionLostMidwayArchivesNothing) {
    if (GetParam() != Engine::Postgresql) GTEST_SKIP() << "a server's connection only";
    const std::vector<FleetFile> fleet = Fleet();
    std::unique_ptr<Database> other = Connect();
    ASSERT_NE(other, nullptr);
    {
        ImportBatch batch(db());
        ASSERT_TRUE(batch.Import(fleet[0].bytes, fleet[0].name).ok);
        ASSERT_TRUE(other->ExecuteScript(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
            "current_database() AND pid <> pg_backend_pid()"))
            << other->LastError();
        const ImportResult r = batch.Import(fleet[1].bytes, fleet[1].name);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.databaseFailed);
        std::string error;
        EXPECT_FALSE(batch.Commit(error));
        EXPECT_FALSE(error.empty());
    }
    auto st = other->Prepare("SELECT count(*) FROM downloads");
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(st->Step(), StepResult::Row);
    EXPECT_EQ(st->Int(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportBatchTest, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
