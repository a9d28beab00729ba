// The program's archiving in the background: the queue file that keeps every entry until the
// archive has it, and the worker that archives files and audit records, also after the
// database could not be reached.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include "archive/core/ArchiveQueue.h"
#include "archive/core/Archivist.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"

namespace tw::archive::test {
namespace {

// Every field but the serial, operation and before/after values is fixed, so two calls with the
// same arguments give equal records. The test at 379 relies on this when it compares an archived
// record with a freshly built one.
AuditRecord Record(const std::string& serial, const std::string& operation,
                   const std::string& before = "", const std::string& after = "") {
    return AuditRecord{LocalDateTime{2026, 12, 15, 10, 4, 5, 0}, "WS-1", "tech", 2, serial,
                       operation, before, after, "done"};
}

TEST(ArchiveQueueLines, EveryEntryReadsBackAsItWasWritten) {
    // The entries cover what the line format must escape. The second path holds backslashes and a
    // real tab. The first record's before value holds a tab, a line feed, a backslash and a
    // carriage return. The last record has an empty serial and an empty before value.
    const QueueEntry entries[] = {
        QueuedFile{"/data/DataLog/A100_20200112_0930.DataLog", DownloadSource::Download},
        QueuedFile{"C:\\Data\\tab\there\\x.DataLog", DownloadSource::Import},
        Record("A100", "Write Settings", "Cylinder: 4500 PSI\tline\nnext\\end\r",
               "Cylinder: 3000 PSI"),
        Record("", "Tag Write", "", "Name tag: SMITH J"),
    };
    for (const QueueEntry& entry : entries) {
        const std::string line = QueueLine(entry);
        // A line feed or carriage return inside a line would split one entry over two lines of the
        // queue file when it is read back.
        EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
        const auto back = ParseQueueLine(line);
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_TRUE(*back == entry) << line;
    }
}

TEST(ArchiveQueueLines, LinesThatAreNoEntryAreRefused) {
    // These lines are, in order: empty; a kind alone; a kind and source without a path; an unknown
    // source; an empty path; an audit line of nine fields where ten are needed; month 13; access
    // level "x"; an unknown escape "\q"; and an unknown kind.
    for (const char* line : {
             "", "file", "file\tdownload", "file\tsomewhere\t/x.DataLog", "file\tdownload\t",
             "audit\t2026-12-15 10:04:05\tWS\tu\t2\tA\tOp\t\t",  // a field short
             "audit\t2026-13-15 10:04:05\tWS\tu\t2\tA\tOp\t\t\tdone",
             "audit\t2026-12-15 10:04:05\tWS\tu\tx\tA\tOp\t\t\tdone",
             "file\tdownload\t/x\\q.DataLog",  // an escape that is none
             "other\tdownload\t/x.DataLog"}) {
        EXPECT_FALSE(ParseQueueLine(line).has_value()) << line;
    }
}

TEST(ArchiveQueueFile, RemovesTheFirstEntriesAndKeepsTheRestAndWhatItCannotRead) {
    // The folder is removed first, so the test starts with no queue file and no "sub" folder. The
    // test expects Append to succeed there all the same.
    const std::filesystem::path dir = tw::test::TestFolder("tw_queue_");
    std::filesystem::remove_all(dir);
    const ArchiveQueue queue((dir / "sub" / kArchiveQueueFileName).string());
    std::string error;
    std::vector<QueueEntry> entries;
    ASSERT_TRUE(queue.Load(entries, error)) << error;  // no file: empty
    EXPECT_TRUE(entries.empty());
    ASSERT_TRUE(queue.Append(QueuedFile{"/a.DataLog"}, error)) << error;
    ASSERT_TRUE(queue.Append(Record("A100", "Self-Test"), error)) << error;
    // A hand-written line that ParseQueueLine refuses goes between the second and third entries.
    // It stands for a line this program cannot read.
    std::ofstream(queue.Path(), std::ios::app) << "a line of a later program\n";
    ASSERT_TRUE(queue.Append(QueuedFile{"/b.DataLog"}, error)) << error;

    std::vector<std::string> skipped;
    ASSERT_TRUE(queue.Load(entries, error, &skipped)) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(skipped, std::vector<std::string>{"a line of a later program"});

    // RemoveFirst counts parsed entries, not lines. Removing 2 drops /a.DataLog and the Self-Test
    // record, and keeps both the foreign line and /b.DataLog in the file, as 289 and 295 check.
    ASSERT_TRUE(queue.RemoveFirst(2, error)) << error;
    ASSERT_TRUE(queue.Load(entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(std::get<QueuedFile>(entries[0]).path, "/b.DataLog");
    {
        // Closed before the folder goes: Windows does not remove a file that is open.
        std::ifstream in(queue.Path());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("a line of a later program"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// Notices as the worker gives them, and a wait for a number of them.
class Notices {
  public:
    // The sink captures `this`, so the Notices must outlive the Archivist that calls it. The mutex
    // is there because the worker pushes notices while the test thread reads them.
    Archivist::Notify Sink() {
        return [this](const ArchiveNotice& n) {
            const std::lock_guard lock(mutex_);
            list_.push_back(n);
        };
    }
    // Returns a copy taken under the lock, so callers iterate without holding the lock while the
    // worker may append.
    std::vector<ArchiveNotice> List() {
        const std::lock_guard lock(mutex_);
        return list_;
    }
    std::string Texts() {
        std::string all;
        for (const ArchiveNotice& n : List()) all += n.text + "\n";
        return all;
    }
    std::size_t Count(ArchiveNotice::Kind kind) {
        std::size_t n = 0;
        // The comparison gives a bool, which adds 1 for a match and 0 otherwise.
        for (const ArchiveNotice& notice : List()) n += notice.kind == kind;
        return n;
    }

  private:
    std::mutex mutex_;
    std::vector<ArchiveNotice> list_;
};

class ArchivistTest : public ArchiveTest {
  protected:
    std::string QueuePath() const { return (Folder() / kArchiveQueueFileName).string(); }
    // The paths come back in Fleet() order. The expected notices below show that files[0] is an
    // A100 file and files[1] a B200 file, with two sessions each.
    std::vector<std::string> WriteFleet() {
        std::vector<std::string> paths;
        for (const FleetFile& f : Fleet()) paths.push_back(WriteFile(f.name, f.bytes));
        return paths;
    }
    // A place the archive cannot be opened at: a file's name used as a folder, or a server
    // socket that is not there.
    ArchiveLocation Unreachable() {
        // libpq reads a host that is a path as the folder of a Unix-domain socket. Nothing listens
        // in this folder inside the test's own directory, so the connection fails.
        if (GetParam() == Engine::Postgresql) {
            return {ArchiveLocation::Kind::Postgresql,
                    "host=" + (Folder() / "no-server").string() + " port=5432 dbname=x"};
        }
        // A path that continues below a plain file cannot be opened, so SQLite fails to create the
        // archive there.
        const std::string file = WriteFile("plain-file", Bytes{1});
        return {ArchiveLocation::Kind::Sqlite, file + "/archive.sqlite"};
    }
    std::size_t QueuedEntries() {
        std::vector<QueueEntry> entries;
        std::string error;
        // This reads the queue file from disk through a fresh ArchiveQueue, independent of the
        // Archivist's own count.
        EXPECT_TRUE(ArchiveQueue(QueuePath()).Load(entries, error)) << error;
        return entries.size();
    }
};

TEST_P(ArchivistTest, ArchivesFilesAndRecordsInTheOrderTheyCame) {
    const std::vector<std::string> files = WriteFleet();
    Notices notices;
    {
        // The archivist lives in an inner scope, so it is destroyed before the queue file and the
        // notices are checked.
        Archivist archivist(Location(), QueuePath(), notices.Sink());
        ASSERT_TRUE(archivist.ArchiveFile(files[0]));
        ASSERT_TRUE(archivist.Record(Record("A100", "Write Settings", "a\tb", "c\nd")));
        ASSERT_TRUE(archivist.ArchiveFile(files[1]));
        // Archiving the same file again adds no download and no session. The expected notices show
        // 0 new and 2 already archived, and the counts below stay at 4 sessions and 2 downloads.
        ASSERT_TRUE(archivist.ArchiveFile(files[0]));  // the same file again changes nothing
        archivist.WaitIdle();
        EXPECT_EQ(archivist.Waiting(), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));
    EXPECT_EQ(notices.Texts(),
              "Archived A100_20200112_0930.DataLog: 2 new sessions, 0 already archived.\n"
              "Recorded in the archive: Write Settings, A100.\n"
              "Archived B200_20200202_0700.DataLog: 2 new sessions, 0 already archived.\n"
              "Archived A100_20200112_0930.DataLog: 0 new sessions, 2 already archived.\n");
    EXPECT_EQ(Scalar("SELECT count(*) FROM sessions"), 4);
    EXPECT_EQ(Scalar("SELECT count(*) FROM downloads WHERE source = 'download'"), 2);
    std::vector<AuditRecord> history;
    std::string error;
    ASSERT_TRUE(AuditHistory(db(), "A100", history, error)) << error;
    ASSERT_EQ(history.size(), 1u);
    // The tab and line feed in the values survive the queue line and the database unchanged.
    EXPECT_EQ(history[0], Record("A100", "Write Settings", "a\tb", "c\nd"));
}

TEST_P(ArchivistTest, KeepsEverythingWhileTheArchiveIsAwayAndArchivesItAtTheNextStart) {
    const std::vector<std::string> files = WriteFleet();
    Notices away;
    {
        // The two entries must stay in the queue file while the archive cannot be opened.
        Archivist archivist(Unreachable(), QueuePath(), away.Sink(), std::chrono::hours(1));
        archivist.ArchiveFile(files[0]);
        archivist.Record(Record("A100", "Reset Instrument"));
        archivist.WaitIdle();
        EXPECT_EQ(archivist.Waiting(), 2u);
    }
    // The test accepts more than one Unreachable notice, but the last one must report both waiting
    // entries.
    ASSERT_GE(away.Count(ArchiveNotice::Kind::Unreachable), 1u);
    const ArchiveNotice last = away.List().back();
    EXPECT_EQ(last.kind, ArchiveNotice::Kind::Unreachable);
    EXPECT_EQ(last.waiting, 2u);
    // rfind with position 0 checks that the text starts with this prefix.
    EXPECT_EQ(last.text.rfind("The archive cannot be reached: ", 0), 0u) << last.text;
    EXPECT_NE(last.text.find("2 entries wait and will be archived when it answers again."),
              std::string::npos)
        << last.text;
    EXPECT_EQ(QueuedEntries(), 2u);
    // db() is the test's real archive, which the unreachable archivist never touched.
    EXPECT_EQ(Scalar("SELECT count(*) FROM downloads"), 0);

    // The next start, with the archive there: what waited goes in by itself, in its order.
    Notices back;
    {
        // No call is made on this archivist. Only the entries loaded from the queue file are
        // archived, and the sessions count of 2 comes from files[0] alone.
        Archivist archivist(Location(), QueuePath(), back.Sink());
        archivist.WaitIdle();
        EXPECT_EQ(archivist.Waiting(), 0u);
    }
    EXPECT_EQ(back.Count(ArchiveNotice::Kind::Archived), 1u) << back.Texts();
    EXPECT_EQ(back.Count(ArchiveNotice::Kind::Recorded), 1u) << back.Texts();
    EXPECT_EQ(Scalar("SELECT count(*) FROM sessions"), 2);
    EXPECT_EQ(Scalar("SELECT count(*) FROM audit WHERE operation = 'Reset Instrument'"), 1);
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));
}

TEST_P(ArchivistTest, AFileThatCannotBeArchivedIsSaidAndDoesNotHoldUpTheOthers) {
    const std::vector<std::string> files = WriteFleet();
    // The file is 4096 bytes of 0xFF, which the test expects to be refused for having no serial
    // number.
    const std::string bare = WriteFile("image.DataLog", Bytes(4096, 0xFF));  // no serial number
    Notices notices;
    {
        Archivist archivist(Location(), QueuePath(), notices.Sink());
        // The missing file, the file without a serial and a valid file are asked for in this
        // order. Each refusal gets its own Refused notice and none stays queued, so files[1] is
        // still archived third.
        archivist.ArchiveFile((Folder() / "gone.DataLog").string());
        archivist.ArchiveFile(bare);
        archivist.ArchiveFile(files[1]);
        archivist.WaitIdle();
        EXPECT_EQ(archivist.Waiting(), 0u);
    }
    const std::vector<ArchiveNotice> list = notices.List();
    ASSERT_EQ(list.size(), 3u) << notices.Texts();
    EXPECT_EQ(list[0].kind, ArchiveNotice::Kind::Refused);
    EXPECT_EQ(list[0].text.rfind("gone.DataLog cannot be archived: cannot open ", 0), 0u)
        << list[0].text;
    EXPECT_EQ(list[1].kind, ArchiveNotice::Kind::Refused);
    EXPECT_EQ(list[1].text, std::string("image.DataLog cannot be archived: ") + kNoSerialNumber);
    EXPECT_EQ(list[2].kind, ArchiveNotice::Kind::Archived);
    EXPECT_TRUE(std::filesystem::exists(bare));  // left as it is
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));
}

// A setting that is refused (a password in the settings file) keeps what comes in the queue;
// once the setting is right, Retry archives it, and a Retry with nothing waiting says the
// archive answers.
TEST_P(ArchivistTest, WhatComesWhileTheSettingIsRefusedIsArchivedOnceItIsRight) {
    const std::vector<std::string> files = WriteFleet();
    // The flag is atomic because the location function reads it and may run on the worker while
    // the test thread sets it.
    std::atomic<bool> right{false};
    const ArchiveLocation location = Location();
    Notices notices;
    Archivist archivist(
        [&](std::string& error) -> std::optional<ArchiveLocation> {
            if (right) return location;
            error = "[Archive] Database= in the settings file holds a password";
            return std::nullopt;
        },
        QueuePath(), notices.Sink(), std::chrono::hours(1));
    archivist.ArchiveFile(files[0]);
    archivist.WaitIdle();
    EXPECT_EQ(archivist.Waiting(), 1u);
    EXPECT_EQ(QueuedEntries(), 1u);
    ASSERT_FALSE(notices.List().empty());
    const ArchiveNotice refused = notices.List().back();
    // A refused setting gives NotInUse, not Unreachable. The text counts in the singular: "1 entry
    // waits".
    EXPECT_EQ(refused.kind, ArchiveNotice::Kind::NotInUse);
    EXPECT_EQ(refused.text,
              "The archive is not in use: [Archive] Database= in the settings file holds a "
              "password. 1 entry waits and will be archived once the setting is right (then "
              "Retry).");
    EXPECT_EQ(Scalar("SELECT count(*) FROM downloads"), 0);

    right = true;
    // Retry is what makes the archivist ask the location function again. The queued file then goes
    // in and the queue file is removed.
    archivist.Retry();
    archivist.WaitIdle();
    EXPECT_EQ(archivist.Waiting(), 0u);
    EXPECT_EQ(notices.List().back().kind, ArchiveNotice::Kind::Archived) << notices.Texts();
    EXPECT_EQ(Scalar("SELECT count(*) FROM downloads"), 1);
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));

    // A Retry with nothing waiting only reports Ready.
    archivist.Retry();
    archivist.WaitIdle();
    EXPECT_EQ(notices.List().back().kind, ArchiveNotice::Kind::Ready) << notices.Texts();
}

// Every test runs once per engine. The PostgreSQL runs are skipped when no test server is set.
INSTANTIATE_TEST_SUITE_P(Engines, ArchivistTest, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
