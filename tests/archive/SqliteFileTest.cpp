/*
 * Tests how a SQLite archive file is opened and how the archive location is read from the settings
 * file. Each SqliteFile test gets an empty temporary folder and writes or creates a file there. It
 * then calls OpenArchive with a Sqlite location, and where the file is refused it compares the
 * bytes before and after to show nothing was touched. One test makes a trigger abort the import's
 * events insert to check that ImportDataLog leaves no rows behind. The last test feeds ini text
 * through IniFile::Parse and ArchiveLocationFromSettings and checks kinds, targets, refusals and
 * the password rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Import.h"
#include "archive/core/SqliteDatabase.h"
#include "tests/support/TestFolder.h"
#include "tests/viewer/Fixtures.h"

namespace tw::archive {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class SqliteFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_archive_file_");
        // Removing before creating means the folder starts empty even if files of an earlier run
        // are still there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before OpenArchive reads it.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The read is binary and whole, so the NUL and high bytes of the damaged case compare
        // exactly against what Write put.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static ArchiveLocation Sqlite(const std::string& path) {
        return {ArchiveLocation::Kind::Sqlite, path};
    }

    fs::path dir_;
};

TEST_F(SqliteFile, AFileThatIsNoArchiveIsRefusedAndLeftAsItIs) {
    const Bytes log = viewer::test::FileBuilder::WithHeader().Start(1).MinuteRun(0, 3);
    // The header text and its NUL make 16 bytes, and the loop adds 4080 more, so the file is 4096
    // bytes with a valid-looking start and patterned contents after it.
    std::string damaged = "SQLite format 3";
    damaged += '\0';
    for (int i = 0; i < 4080; ++i) damaged += static_cast<char>((i * 37) & 0xFF);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // An empty "says" matches any message: for the damaged file only the path prefix and "left as
    // it is" are required.
    const Case cases[] = {
        {"a text file", "not a database at all\n", "file is not a database"},
        {"a DataLog file named by mistake", std::string(log.begin(), log.end()),
         "file is not a database"},
        {"a damaged database", damaged, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("archive.sqlite", c.bytes);
        std::string error;
        EXPECT_EQ(OpenArchive(Sqlite(path), error), nullptr);
        // rfind at position 0 returning 0 means the message starts with the path and ": ".
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        EXPECT_EQ(Read(path), c.bytes);
        // No rollback journal beside the file means nothing was written to it.
        EXPECT_FALSE(fs::exists(path + "-journal"));
    }
}

TEST_F(SqliteFile, ADatabaseOfAnotherProgramIsRefusedAndLeftAsItIs) {
    const std::string path = (dir_ / "other.sqlite").string();
    {
        std::string error;
        // The database goes out of scope at the closing brace, before the reference bytes are
        // read.
        auto db = OpenSqliteDatabase(path, error);
        ASSERT_NE(db, nullptr) << error;
        ASSERT_TRUE(db->ExecuteScript("CREATE TABLE contacts (name TEXT)"));
    }
    const std::string before = Read(path);
    std::string error;
    EXPECT_EQ(OpenArchive(Sqlite(path), error), nullptr);
    EXPECT_EQ(error, path +
                         ": the database holds tables but is no Tarnwick archive (it has no "
                         "schema_version table); it was left as it is");
    EXPECT_EQ(Read(path), before);
}

TEST_F(SqliteFile, TheFirstUseCreatesTheFileAndItsFolder) {
    const std::string path = (dir_ / "new" / "folder" / "archive.sqlite").string();
    std::string error;
    EXPECT_NE(OpenArchive(Sqlite(path), error), nullptr) << error;
    EXPECT_TRUE(fs::is_regular_file(path));

    AppFolders folders;
    folders.dataFolder = (dir_ / "data").string();
    // The default path is the data folder joined with archive.sqlite.
    EXPECT_EQ(DefaultArchivePath(folders), (dir_ / "data" / "archive.sqlite").string());
}

// One transaction per file: a failure on its last write leaves nothing of it behind.
TEST_F(SqliteFile, AnImportThatFailsPartWayLeavesNothing) {
    std::string error;
    auto db = OpenArchive(Sqlite((dir_ / "archive.sqlite").string()), error);
    ASSERT_NE(db, nullptr) << error;
    // Every insert into events aborts with that text. The import therefore fails at its events
    // write, after the other tables were written in the same transaction.
    ASSERT_TRUE(db->ExecuteScript(
        "CREATE TRIGGER full BEFORE INSERT ON events BEGIN SELECT RAISE(ABORT, 'disk full'); "
        "END"));
    // The log holds an event, so the import reaches the events insert and hits the trigger.
    const Bytes log = viewer::test::FileBuilder::WithHeader().Start(1).MinuteRun(0, 3).Error();
    const ImportResult r = ImportDataLog(*db, log, "x.DataLog");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "disk full");
    // All four tables are empty: the rows written before the failing insert were rolled back with
    // it.
    for (const char* table : {"instruments", "downloads", "sessions", "session_minutes"}) {
        auto st = db->Prepare(std::string("SELECT count(*) FROM ") + table);
        ASSERT_EQ(st->Step(), StepResult::Row);
        EXPECT_EQ(st->Int(0), 0) << table;
    }
    // The connection is usable afterwards: the transaction was closed.
    ASSERT_TRUE(db->ExecuteScript("DROP TRIGGER full"));
    EXPECT_TRUE(ImportDataLog(*db, log, "x.DataLog").ok);
}

TEST(ArchiveLocationTest, DatabaseUrlsAndTheSetting) {
    using Kind = ArchiveLocation::Kind;
    struct Case {
        const char* setting;
        std::optional<Kind> kind;  // nullopt: refused
        const char* target;
    };
    // A blank or whitespace setting gives the default file, and "off" in either case turns the
    // archive off. A sqlite: prefix is stripped and a relative path kept. PostgreSQL URLs and
    // key=value strings pass through whole. An empty sqlite path, a bare path, another scheme and
    // a key without a name are refused.
    const Case cases[] = {
        {"", Kind::Sqlite, "/data/archive.sqlite"},
        {"   ", Kind::Sqlite, "/data/archive.sqlite"},
        {"off", Kind::Off, ""},
        {"OFF", Kind::Off, ""},
        {"sqlite:/srv/fleet.sqlite", Kind::Sqlite, "/srv/fleet.sqlite"},
        {"sqlite:relative.sqlite", Kind::Sqlite, "relative.sqlite"},
        {"postgresql://archive.example/fleet", Kind::Postgresql,
         "postgresql://archive.example/fleet"},
        {"postgres://u@h/db", Kind::Postgresql, "postgres://u@h/db"},
        {"host=archive dbname=fleet", Kind::Postgresql, "host=archive dbname=fleet"},
        {"service=fleet", Kind::Postgresql, "service=fleet"},
        {"sqlite:", std::nullopt, ""},
        {"/srv/fleet.sqlite", std::nullopt, ""},
        {"mysql://h/db", std::nullopt, ""},
        {"=x", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::Parse(std::string("[Archive]\nDatabase=") + c.setting + "\n");
        std::string error;
        const auto location = ArchiveLocationFromSettings(ini, "/data/archive.sqlite", error);
        // The case fails both when a refused setting is accepted and when an accepted one is
        // refused; the message shows the setting and the error.
        ASSERT_EQ(location.has_value(), c.kind.has_value()) << c.setting << ": " << error;
        if (!location) {
            // Every refusal begins by naming the setting, so the user can find it in the file.
            EXPECT_EQ(error.rfind("[Archive] Database= in the settings file: ", 0), 0u) << error;
            continue;
        }
        EXPECT_EQ(location->kind, *c.kind) << c.setting;
        EXPECT_EQ(location->target, c.target) << c.setting;
    }
    // A password in the settings file is refused, wherever the connection string holds it.
    for (const char* setting :
         {"host=h password=secret dbname=fleet", "host=h PASSWORD = 'with blank' dbname=fleet",
          "postgresql://tech:secret@h/fleet",
          "postgresql://h/fleet?sslmode=require&password=secret"}) {
        const IniFile ini = IniFile::Parse(std::string("[Archive]\nDatabase=") + setting + "\n");
        std::string error;
        // These cover key=value with any letter case and blanks around the equals sign, the
        // user-info part of a URL, and its query string.
        EXPECT_FALSE(ArchiveLocationFromSettings(ini, "/data/archive.sqlite", error)) << setting;
        EXPECT_NE(error.find("holds a password"), std::string::npos) << error;
        EXPECT_NE(error.find("~/.pgpass"), std::string::npos) << error;
    }
    // Not a password: a user without one, a value that only mentions the word.
    for (const char* setting :
         {"postgresql://tech@h/fleet", "host=h user=password dbname=fleet",
          "host=h application_name='password=x' dbname=fleet", "service=fleet"}) {
        const IniFile ini = IniFile::Parse(std::string("[Archive]\nDatabase=") + setting + "\n");
        std::string error;
        EXPECT_TRUE(ArchiveLocationFromSettings(ini, "/data/archive.sqlite", error))
            << setting << ": " << error;
    }
    // No [Archive] section at all: the default file.
    std::string error;
    // The second argument is returned as the target when the settings have no [Archive] section.
    const auto location = ArchiveLocationFromSettings(IniFile::Parse(""), "/d/a.sqlite", error);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->target, "/d/a.sqlite");
}

}  // namespace
}  // namespace tw::archive
