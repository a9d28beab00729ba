// The archive suite runs against every engine this build has. A test derives from ArchiveTest,
// is written with TEST_P, and is instantiated with TW_ARCHIVE_ENGINES; it gets an empty archive
// of its own (db()), a second connection to it (Connect()), and its location as the command
// line names it (Url()).
//
// PostgreSQL runs on the server that TW_TEST_POSTGRES names (a libpq key=value string; ./dev.sh
// test starts one with scripts/pg-test-cluster.sh), each test in a database of its own. Without
// the variable the PostgreSQL tests are skipped: a fixture's own SetUp() returns when IsSkipped()
// after ArchiveTest::SetUp().
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Database.h"
#include "archive/core/Import.h"
#include "archive/core/PostgresDatabase.h"
#include "archive/core/SqliteDatabase.h"
#include "tests/support/TestFolder.h"

namespace tw::archive::test {

using Bytes = std::vector<uint8_t>;

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgresql";
}

#define TW_ARCHIVE_ENGINES \
    ::testing::Values(::tw::archive::Engine::Sqlite, ::tw::archive::Engine::Postgresql)

// The test server's connection string, or empty.
inline std::string TestServer() {
    const char* conn = std::getenv("TW_TEST_POSTGRES");
    return conn != nullptr ? conn : "";
}
inline constexpr const char* kNoTestServer =
    "no PostgreSQL server for the tests: TW_TEST_POSTGRES is not set. Start one with "
    "\"scripts/pg-test-cluster.sh start\" and set TW_TEST_POSTGRES to what "
    "\"scripts/pg-test-cluster.sh env FOLDER\" prints (./dev.sh test does both)";

// A database of its own on the test server, dropped at the end.
class ServerDatabase {
  public:
    // Empty connection string (and error set) when it cannot be created. It sorts texts as
    // en-US does, as a server set up for a workshop commonly does, not by character codes.
    std::string Create(std::string& error) {
        static std::atomic<int> counter{0};
        admin_ = OpenPostgresDatabase(TestServer(), error);
        if (!admin_) return {};
        name_ = "tw_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        // One statement a call: neither may run inside a transaction.
        if (!admin_->ExecuteScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)") ||
            !admin_->ExecuteScript("CREATE DATABASE " + name_ +
                                   " TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US'")) {
            error = admin_->LastError();
            return {};
        }
        return TestServer() + " dbname=" + name_;
    }
    ~ServerDatabase() {
        if (admin_ && !name_.empty()) {
            admin_->ExecuteScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        }
    }

  private:
    std::unique_ptr<Database> admin_;
    std::string name_;
};

class ArchiveTest : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_archive_");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (GetParam() == Engine::Postgresql) {
            if (TestServer().empty()) GTEST_SKIP() << kNoTestServer;
            std::string error;
            server_ = std::make_unique<ServerDatabase>();
            conninfo_ = server_->Create(error);
            ASSERT_FALSE(conninfo_.empty()) << "the test server: " << error;
        }
        db_ = Connect();
        ASSERT_NE(db_, nullptr);
    }
    void TearDown() override {
        db_.reset();
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    Database& db() { return *db_; }
    // Every row the queries give, a line each with its columns followed by "|".
    std::string RowsText(std::initializer_list<const char*> queries) {
        std::string text;
        for (const char* sql : queries) {
            auto st = db().Prepare(sql);
            while (st->Step() == StepResult::Row) {
                for (int c = 0; c < st->ColumnCount(); ++c) text += st->Text(c) + "|";
                text += "\n";
            }
        }
        return text;
    }
    const std::filesystem::path& Folder() const { return dir_; }

    ArchiveLocation Location() const {
        if (GetParam() == Engine::Postgresql) return {ArchiveLocation::Kind::Postgresql, conninfo_};
        return {ArchiveLocation::Kind::Sqlite, (dir_ / "archive.sqlite").string()};
    }
    std::string Url() const {
        return GetParam() == Engine::Postgresql ? conninfo_ : "sqlite:" + Location().target;
    }

    // Another connection to the test's archive, schema brought up to date.
    std::unique_ptr<Database> Connect() {
        std::string error;
        auto db = OpenArchive(Location(), error);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }
    // A connection to the test's archive that leaves its schema as it is.
    std::unique_ptr<Database> ConnectWithoutMigrating() {
        std::string error;
        auto db = GetParam() == Engine::Postgresql ? OpenPostgresDatabase(conninfo_, error)
                                                   : OpenSqliteDatabase(Location().target, error);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }
    void ReconnectWithoutMigrating() { db_ = ConnectWithoutMigrating(); }
    // Drops the test's own connection (to reopen the archive as a later run would).
    void Disconnect() { db_.reset(); }
    void Reconnect() { db_ = Connect(); }

    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        // `name` may hold "/"; the path comes back with the system's own separators, as the
        // program writes the paths it finds.
        const std::filesystem::path p = (dir_ / name).make_preferred();
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    ImportResult Import(const Bytes& bytes, const std::string& name = "12345678_20100315_1405",
                        const ImportOptions& options = {}) {
        ImportOptions o = options;
        if (o.workstation.empty()) o.workstation = "WS-TEST";
        return ImportDataLog(db(), bytes, name + ".DataLog", o);
    }

    // One integer of the first row of `sql` (with text parameters bound in order).
    int64_t Scalar(const std::string& sql, const std::vector<std::string>& params = {}) {
        auto st = db().Prepare(sql);
        EXPECT_NE(st, nullptr) << db().LastError();
        if (!st) return -1;
        for (std::size_t i = 0; i < params.size(); ++i) {
            st->BindText(static_cast<int>(i + 1), params[i]);
        }
        EXPECT_EQ(st->Step(), StepResult::Row) << sql << ": " << db().LastError();
        return st->Int(0);
    }

    // Every row of every table as text, in key order: two equal dumps mean nothing changed.
    std::string Dump() {
        static const char* const kTables[] = {
            "SELECT * FROM schema_version",
            "SELECT * FROM instruments ORDER BY serial",
            "SELECT * FROM downloads ORDER BY sha256",
            "SELECT * FROM sessions ORDER BY serial, start_minute",
            "SELECT * FROM session_minutes ORDER BY serial, start_minute, seq",
            "SELECT * FROM events ORDER BY download_sha256, file_offset",
            "SELECT * FROM audit ORDER BY id",
            "SELECT download_sha256, length(content) FROM download_bytes ORDER BY download_sha256",
        };
        std::string text;
        for (const char* sql : kTables) {
            auto st = db().Prepare(sql);
            EXPECT_NE(st, nullptr) << db().LastError();
            if (!st) continue;
            text += std::string(sql) + "\n";
            while (st->Step() == StepResult::Row) {
                for (int c = 0; c < st->ColumnCount(); ++c) {
                    text += (st->IsNull(c) ? std::string("NULL") : st->Text(c)) + "|";
                }
                text += "\n";
            }
        }
        return text;
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<ServerDatabase> server_;
    std::string conninfo_;
    std::unique_ptr<Database> db_;
};

}  // namespace tw::archive::test
