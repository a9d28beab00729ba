// Several importers at once over the same files of a generated fleet, as a fire service's
// workshops import their folders: no importer fails another, and the archive ends as one
// importer alone leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

#include "archive/core/ImportFiles.h"
#include "archive/core/Schema.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/GeneratedFleet.h"

namespace tw::archive::test {
namespace {

constexpr int kFiles = 800;
constexpr int kInstruments = 50;
constexpr int kFolders = 4;
constexpr int kImporters = 4;

class ParallelImport : public ArchiveTest {
  protected:
    // The fleet in kFolders folders, a quarter of the files (by name) in each.
    std::vector<std::string> WriteFolders() {
        const std::vector<GeneratedFile> fleet = GenerateFleet(kFiles, kInstruments);
        std::vector<std::string> folders;
        for (int f = 0; f < kFolders; ++f) {
            folders.push_back((Folder() / ("part" + std::to_string(f))).string());
        }
        for (std::size_t k = 0; k < fleet.size(); ++k) {
            WriteFile("part" + std::to_string(k * kFolders / fleet.size()) + "/" + fleet[k].name,
                      fleet[k].bytes);
        }
        return folders;
    }

    // A connection of an importer's own. On SQLite it waits only 20 ms for the write lock
    // instead of 10 s: a batch then holds the others up far longer than they wait, as the
    // batches of a fleet's thousands of files do against the full time-out.
    std::unique_ptr<Database> ImporterConnection() {
        if (GetParam() == Engine::Postgresql) return Connect();
        std::string error;
        auto db = OpenSqliteDatabase(Location().target, error, 20);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }
    ImportFilesOptions Options() const {
        ImportFilesOptions o;
        o.import.workstation = "WS-TEST";
        o.batchFiles = 100;
        // Enough runs that waiting ends before the attempts do, however the importers meet.
        o.retry = {400, std::chrono::milliseconds(2), std::chrono::milliseconds(50)};
        return o;
    }

    // What the archive holds, without what depends on who came first (ids, times, which of two
    // equally long copies of a session is kept).
    std::string Contents() {
        return RowsText({"SELECT serial FROM instruments ORDER BY serial",
                         "SELECT sha256, serial, file_name, bytes FROM downloads ORDER BY sha256",
                         "SELECT count(*) FROM download_bytes",
                         "SELECT serial, start_minute, minute_records FROM sessions "
                         "ORDER BY serial, start_minute",
                         "SELECT count(*) FROM session_minutes", "SELECT count(*) FROM events",
                         "SELECT count(*) FROM session_names"});
    }
};

// Four importers, each over three of the four folders (every file imported three times at
// once), two of them in the reverse order, each with its own connection.
TEST_P(ParallelImport, FourImportersOverOverlappingFoldersEqualOne) {
    const std::vector<std::string> folders = WriteFolders();
    const ImportFilesOptions options = Options();

    std::vector<std::string> failed;
    const auto collect = [&failed](std::mutex& mutex) {
        return [&failed, &mutex](const FileToImport& f, const ImportResult& r) {
            const std::lock_guard lock(mutex);
            if (!r.ok) failed.push_back(f.path + ": " + r.error);
        };
    };
    std::mutex mutex;
    ASSERT_TRUE(ImportFiles(db(), ListImportFiles(folders).files, options, collect(mutex)));
    const std::string alone = Contents();
    EXPECT_NE(alone.find(GeneratedSerial(kInstruments - 1)), std::string::npos);
    ASSERT_TRUE(db().ExecuteScript(
        "DELETE FROM events; DELETE FROM session_minutes; DELETE FROM sessions; "
        "DELETE FROM session_names; DELETE FROM download_bytes; DELETE FROM downloads; "
        "DELETE FROM instruments;"));

    std::vector<std::unique_ptr<Database>> connections;
    for (int i = 0; i < kImporters; ++i) {
        connections.push_back(ImporterConnection());
        ASSERT_NE(connections.back(), nullptr);
    }
    int retries = 0;
    std::vector<std::thread> importers;
    for (int i = 0; i < kImporters; ++i) {
        importers.emplace_back([&, i] {
            std::vector<std::string> operands;
            for (int f = 0; f < kFolders - 1; ++f) operands.push_back(folders[(i + f) % kFolders]);
            std::vector<FileToImport> files = ListImportFiles(operands).files;
            if (i % 2 == 1) std::reverse(files.begin(), files.end());
            ImportFilesOptions o = options;
            o.retryLog = [&](const std::string&) {
                const std::lock_guard lock(mutex);
                ++retries;
            };
            ImportFiles(*connections[i], files, o, collect(mutex));
        });
    }
    for (std::thread& t : importers) t.join();

    std::string failures;
    for (const std::string& f : failed) failures += f + "\n";
    EXPECT_TRUE(failed.empty()) << failed.size() << " files failed:\n" << failures;
    EXPECT_EQ(Contents(), alone);
    std::printf("[     NOTE ] %d batches were run again after another importer's conflict\n",
                retries);
}

INSTANTIATE_TEST_SUITE_P(Engines, ParallelImport, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
