// The big tables (session_minutes, events) go in through the engine's bulk path: COPY on
// PostgreSQL, many rows an INSERT on SQLite. The rows must be the very rows the decoder gives,
// whatever the texts hold, and a file whose rows the server refuses halfway must leave nothing
// of itself.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/core/Import.h"
#include "archive/core/ImportFiles.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"

namespace tw::archive::test {
namespace {

using viewer::test::FileBuilder;

// Serial numbers (from the DataLog header, CP1252) whose texts a COPY in text form must escape
// or could mistake: COPY's NULL marker on its own, quotes and a backslash, a tab, a line feed
// and a carriage return inside, and characters beyond ASCII (Å and the euro sign).
const std::vector<std::pair<std::string, std::string>> kSerials = {
    // {as the header holds it, as the archive keeps it (UTF-8)}
    {"\\N", "\\N"},
    {"A'B\"C\\D", "A'B\"C\\D"},
    {"T\tAB\nLF\rCR", "T\tAB\nLF\rCR"},
    {"\xC5S 12 \x80", "\xC3\x85S 12 \xE2\x82\xAC"},
};

// A file of `serial`: a session of 150 minutes (more than two of SQLite's 64-row statements,
// the counter past its wrap at 127), one of 3 minutes closed by an error and a calibration, and the
// first session's start again with 160 minutes (a longer copy in the same file replaces it).
FleetFile FileOf(const std::string& serial, int k) {
    const uint32_t start = At(2021, 3, 1 + k, 8, 0);
    FileBuilder b = FileBuilder::WithHeader(serial, "05.03.2021", "10:0" + std::to_string(k));
    b.Start(start).Name("CREW " + std::to_string(k)).MinuteRun(0, 127).MinuteRun(0, 21);
    b.Start(start + 300).MinuteRun(0, 1).Minute(2, 0x60, 0x04, 0x70).Error().Calibration();
    b.Start(start).Name("CREW " + std::to_string(k)).MinuteRun(0, 127).MinuteRun(0, 31);
    return {"bulk" + std::to_string(k) + "_20210305_100" + std::to_string(k) + ".DataLog", b};
}

class BulkImportTest : public ArchiveTest {
  protected:
    // Each line: the columns of one row, "|" after each.
    std::string Rows(const std::string& sql, const std::vector<std::string>& texts,
                     const std::vector<int64_t>& ints = {}) {
        auto st = db().Prepare(sql);
        EXPECT_NE(st, nullptr) << db().LastError();
        if (!st) return {};
        int p = 1;
        for (const std::string& t : texts) st->BindText(p++, t);
        for (const int64_t i : ints) st->BindInt(p++, i);
        std::string text;
        StepResult r;
        while ((r = st->Step()) == StepResult::Row) {
            for (int c = 0; c < st->ColumnCount(); ++c) {
                text += (st->IsNull(c) ? std::string("NULL") : st->Text(c)) + "|";
            }
            text += "\n";
        }
        EXPECT_EQ(r, StepResult::Done) << db().LastError();
        return text;
    }

    // The rows the archive must hold for the file, from the decoder itself: every kept
    // session's minutes, and every event but the minute records.
    void ExpectRowsOf(const FleetFile& f, const std::string& serial) {
        const viewer::SessionModel model(f.bytes);
        const std::string sha = Sha(f.bytes);
        // The longest copy of each start minute, the first of equally long ones.
        std::map<uint32_t, const viewer::Session*> kept;
        for (const viewer::Session& s : model.Sessions()) {
            const viewer::Session*& k = kept[s.startMinutes];
            if (k == nullptr || s.minutes.size() > k->minutes.size()) k = &s;
        }
        std::string minutes;
        for (const auto& [start, s] : kept) {
            int64_t seq = 0;
            for (const viewer::MinuteRecord& m : s->minutes) {
                const int64_t record = (int64_t{m.bytes[0]} << 24) | (int64_t{m.bytes[1]} << 16) |
                                       (int64_t{m.bytes[2]} << 8) | m.bytes[3];
                minutes += serial + "|" + std::to_string(start) + "|" + std::to_string(seq++) +
                           "|" + std::to_string(m.index) + "|" + std::to_string(record) + "|" +
                           std::to_string(viewer::MinuteTemperatureF(m)) + "|" +
                           std::to_string(viewer::MinutePressurePsi(m)) + "|" +
                           std::to_string(m.bytes[2]) + "|\n";
            }
        }
        EXPECT_EQ(Rows("SELECT serial, start_minute, seq, minute_index, record, temperature_f, "
                       "pressure_psi, flags FROM session_minutes WHERE serial = ? "
                       "ORDER BY start_minute, seq",
                       {serial}),
                  minutes);
        std::string events;
        for (const viewer::DecodedEvent& e : model.Decoded().events) {
            if (e.kind == viewer::RecordKind::MinuteData) continue;
            events += sha + "|" + std::to_string(e.offset) + "|" + serial + "|" +
                      (e.kind == viewer::RecordKind::SessionStart ? std::to_string(e.minutes)
                                                                  : std::string("NULL")) +
                      "|" + viewer::EventLine(e, model.Log()) + "|\n";
        }
        EXPECT_EQ(Rows("SELECT download_sha256, file_offset, serial, instrument_minute, line "
                       "FROM events WHERE serial = ? ORDER BY file_offset",
                       {serial}),
                  events);
    }

    std::string Sha(const Bytes& bytes) { return DecodeDataLog(bytes, "x.DataLog").sha256; }

    // Makes the engine refuse one row of session_minutes of `serial` (the one of sequence
    // number `seq`), as a server refuses a row that breaks a constraint.
    void RefuseMinute(const std::string& serial, int seq) {
        const std::string when =
            "NEW.serial = '" + serial + "' AND NEW.seq = " + std::to_string(seq);
        const std::string sql =
            GetParam() == Engine::Sqlite
                ? "CREATE TRIGGER refuse BEFORE INSERT ON session_minutes WHEN " + when +
                      " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"
                : "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$;"
                  "CREATE TRIGGER refuse BEFORE INSERT ON session_minutes FOR EACH ROW WHEN (" +
                      when + ") EXECUTE FUNCTION refuse();";
        ASSERT_TRUE(db().ExecuteScript(sql)) << db().LastError();
    }

    int64_t RowsOf(const std::string& table, const std::string& serial) {
        return Scalar("SELECT count(*) FROM " + table + " WHERE serial = ?", {serial});
    }
};

// Each file of the fleet on its own (ImportDataLog) and all of them in one batch (ImportBatch,
// as the command line imports) give the decoder's rows, texts byte for byte.
TEST_P(BulkImportTest, TheRowsAreTheDecodersWhateverTheTextsHold) {
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "one batch" : "file by file");
        ASSERT_TRUE(
            db().ExecuteScript("DELETE FROM events; DELETE FROM session_minutes; "
                               "DELETE FROM sessions; DELETE FROM download_bytes; "
                               "DELETE FROM downloads; DELETE FROM instruments;"))
            << db().LastError();
        std::vector<FleetFile> files;
        for (std::size_t k = 0; k < kSerials.size(); ++k) {
            files.push_back(FileOf(kSerials[k].first, static_cast<int>(k)));
        }
        std::optional<ImportBatch> batch;
        if (batched) batch.emplace(db());
        for (const FleetFile& f : files) {
            const ImportResult r =
                batched ? batch->Import(f.bytes, f.name) : ImportDataLog(db(), f.bytes, f.name);
            ASSERT_TRUE(r.ok) << f.name << ": " << r.error;
            EXPECT_EQ(r.newSessions, 2);
            EXPECT_EQ(r.alreadyArchived, 1);
            EXPECT_EQ(r.replacedSessions, 1);
        }
        std::string error;
        if (batched) {
            ASSERT_TRUE(batch->Commit(error)) << error;
        }
        for (std::size_t k = 0; k < kSerials.size(); ++k) {
            SCOPED_TRACE(kSerials[k].second);
            EXPECT_EQ(RowsOf("session_minutes", kSerials[k].second), 160 + 3);
            ExpectRowsOf(files[k], kSerials[k].second);
        }
        EXPECT_EQ(Scalar("SELECT count(*) FROM session_minutes"),
                  static_cast<int64_t>((160 + 3) * kSerials.size()));
        EXPECT_EQ(Scalar("SELECT count(*) FROM session_minutes WHERE serial IS NULL"), 0);
    }
}

// The server refuses a minute row in the middle of a file's rows (the 70th of its first
// session: past SQLite's first statement of 64 rows, inside PostgreSQL's COPY): that file is
// reported with the reason and leaves nothing of itself, the files before and after it go in.
TEST_P(BulkImportTest, ARowRefusedMidwayLeavesNothingOfItsFile) {
    const FleetFile before = FileOf("B100", 0);
    const FleetFile refused = FileOf("R900", 1);
    const FleetFile after = FileOf("C200", 2);
    RefuseMinute("R900", 70);
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "ImportFiles, one batch" : "ImportDataLog, file by file");
        ASSERT_TRUE(
            db().ExecuteScript("DELETE FROM events; DELETE FROM session_minutes; "
                               "DELETE FROM sessions; DELETE FROM download_bytes; "
                               "DELETE FROM downloads; DELETE FROM instruments;"))
            << db().LastError();
        std::vector<ImportResult> results;
        if (batched) {
            std::vector<FileToImport> paths;
            for (const FleetFile* f : {&before, &refused, &after}) {
                paths.push_back({WriteFile(f->name, f->bytes), {}});
            }
            ImportFilesOptions options;
            EXPECT_FALSE(ImportFiles(
                db(), paths, options,
                [&results](const FileToImport&, const ImportResult& r) { results.push_back(r); }));
        } else {
            for (const FleetFile* f : {&before, &refused, &after}) {
                results.push_back(ImportDataLog(db(), f->bytes, f->name));
            }
        }
        ASSERT_EQ(results.size(), 3u);
        EXPECT_TRUE(results[0].ok) << results[0].error;
        EXPECT_FALSE(results[1].ok);
        EXPECT_TRUE(results[1].databaseFailed);
        EXPECT_FALSE(results[1].conflict);
        EXPECT_NE(results[1].error.find("refused by the test"), std::string::npos)
            << results[1].error;
        EXPECT_TRUE(results[2].ok) << results[2].error;
        for (const char* table :
             {"instruments", "downloads", "sessions", "session_minutes", "events"}) {
            EXPECT_EQ(RowsOf(table, "R900"), 0) << table;
        }
        EXPECT_EQ(Scalar("SELECT count(*) FROM download_bytes WHERE download_sha256 = ?",
                         {Sha(refused.bytes)}),
                  0);
        ExpectRowsOf(before, "B100");
        ExpectRowsOf(after, "C200");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BulkImportTest, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
