// What only the PostgreSQL engine has: its placeholders, its time-out when a server does not
// answer, and a server that goes away while the program works.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <mutex>

#include "archive/core/Archivist.h"
#include "archive/core/PostgresDatabase.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"
#ifndef _WIN32
#include "tests/support/ShellRun.h"
#endif

namespace tw::archive::test {
namespace {

TEST(PostgresPlaceholders, NumberedInOrderOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* numbered;
    };
    const Case cases[] = {
        {"SELECT 1", "SELECT 1"},
        {"INSERT INTO t VALUES (?, ?, ?)", "INSERT INTO t VALUES ($1, $2, $3)"},
        {"SELECT a FROM t WHERE b = ? AND c < ?", "SELECT a FROM t WHERE b = $1 AND c < $2"},
        {"SELECT '?' || ?", "SELECT '?' || $1"},
        {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1"},
        {"SELECT \"odd?name\" FROM t WHERE x = ?", "SELECT \"odd?name\" FROM t WHERE x = $1"},
        {"SELECT ? -- why?\n, ?", "SELECT $1 -- why?\n, $2"},
        {"SELECT /* ? */ ?", "SELECT /* ? */ $1"},
        {"WHERE name LIKE ? ESCAPE '!'", "WHERE name LIKE $1 ESCAPE '!'"},
        {"SELECT 'open ?", "SELECT 'open ?"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberedPlaceholders(c.sql), c.numbered) << c.sql;
}

#ifndef _WIN32
// The tests below listen on a socket of their own and start and stop a server with a shell
// script, which the Windows build of the tests has neither of.

// A server that takes the connection but never answers: the connection fails after the
// time-out instead of waiting for ever.
TEST(PostgresConnection, AServerThatDoesNotAnswerFailsAfterTheTimeOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    const std::string conninfo =
        "host=127.0.0.1 port=" + std::to_string(ntohs(addr.sin_port)) + " dbname=archive";

    const auto started = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_EQ(OpenPostgresDatabase(conninfo, error, 2), nullptr);
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(listener);
    EXPECT_EQ(error.rfind("cannot connect to PostgreSQL: ", 0), 0u) << error;
    EXPECT_NE(error.find("timeout"), std::string::npos) << error;
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_LT(waited, std::chrono::seconds(10));
}

// A server of the test's own (scripts/pg-test-cluster.sh), stopped between two imports.
class StoppedServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (TestServer().empty()) GTEST_SKIP() << kNoTestServer;
        dir_ = tw::test::TestFolder("tw_pg_stopped_");
        std::filesystem::create_directories(dir_);
        const tw::test::ProcessResult r = Script("start");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        cluster_ = Line(r.out);
        conninfo_ = Line(Script("env " + tw::test::ShellQuote(cluster_)).out);
        ASSERT_FALSE(conninfo_.empty());
    }
    void TearDown() override {
        if (!cluster_.empty()) Stop();
        std::filesystem::remove_all(dir_);
    }
    void Stop() {
        Script("stop " + tw::test::ShellQuote(cluster_));
        cluster_.clear();
    }
    // Stops the server and starts it again, data kept.
    void Pause() { ASSERT_EQ(Script("pause " + tw::test::ShellQuote(cluster_)).exitCode, 0); }
    void Resume() {
        const tw::test::ProcessResult r = Script("resume " + tw::test::ShellQuote(cluster_));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    tw::test::ProcessResult Script(const std::string& args) {
        return tw::test::RunInShell(dir_, tw::test::ShellQuote(TW_PG_TEST_CLUSTER) + " " + args);
    }
    static std::string Line(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

    std::filesystem::path dir_;
    std::string cluster_;
    std::string conninfo_;
};

TEST_F(StoppedServer, GivesAClearErrorAndNothingHangs) {
    const std::vector<FleetFile> fleet = Fleet();
    std::string error;
    auto db = OpenArchive({ArchiveLocation::Kind::Postgresql, conninfo_}, error);
    ASSERT_NE(db, nullptr) << error;
    const ImportResult first = ImportDataLog(*db, fleet[0].bytes, fleet[0].name);
    ASSERT_TRUE(first.ok) << first.error;

    Stop();
    const auto started = std::chrono::steady_clock::now();
    const ImportResult second = ImportDataLog(*db, fleet[1].bytes, fleet[1].name);
    EXPECT_FALSE(second.ok);
    EXPECT_NE(second.error.find("connection"), std::string::npos) << second.error;
    // And again on the broken connection, then a new connection: each says so at once.
    const ImportResult third = ImportDataLog(*db, fleet[1].bytes, fleet[1].name);
    EXPECT_FALSE(third.ok);
    EXPECT_FALSE(third.error.empty());
    db.reset();
    EXPECT_EQ(OpenArchive({ArchiveLocation::Kind::Postgresql, conninfo_}, error), nullptr);
    EXPECT_EQ(error.rfind("cannot connect to PostgreSQL: ", 0), 0u) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// The program goes on while the server is down: what it saves waits in the queue and goes in
// once the server answers again, without a new start.
TEST_F(StoppedServer, WhatComesWhileTheServerIsDownIsArchivedWhenItIsBack) {
    const std::vector<FleetFile> fleet = Fleet();
    std::vector<std::string> paths;
    for (const FleetFile& f : fleet) {
        paths.push_back((dir_ / f.name).string());
        std::ofstream(paths.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()),
                   static_cast<std::streamsize>(f.bytes.size()));
    }
    const std::string queue = (dir_ / "queue.txt").string();
    std::mutex mutex;
    std::vector<ArchiveNotice> notices;
    Archivist archivist({ArchiveLocation::Kind::Postgresql, conninfo_}, queue,
                        [&](const ArchiveNotice& n) {
                            const std::lock_guard lock(mutex);
                            notices.push_back(n);
                        },
                        std::chrono::hours(1));
    archivist.ArchiveFile(paths[0]);
    archivist.WaitIdle();
    ASSERT_EQ(archivist.Waiting(), 0u);

    Pause();
    archivist.ArchiveFile(paths[1]);
    archivist.Record({LocalDateTime{2026, 12, 15, 9, 0, 0, 0}, "WS", "tech", 2, "B200",
                      "Self-Test", "", "", "done"});
    archivist.WaitIdle();
    EXPECT_EQ(archivist.Waiting(), 2u);
    {
        const std::lock_guard lock(mutex);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back().kind, ArchiveNotice::Kind::Unreachable) << notices.back().text;
    }

    Resume();
    archivist.Retry();
    archivist.WaitIdle();
    EXPECT_EQ(archivist.Waiting(), 0u);
    EXPECT_FALSE(std::filesystem::exists(queue));
    std::string error;
    auto db = OpenArchive({ArchiveLocation::Kind::Postgresql, conninfo_}, error);
    ASSERT_NE(db, nullptr) << error;
    auto st = db->Prepare(
        "SELECT (SELECT count(*) FROM sessions) * 10 + (SELECT count(*) FROM audit)");
    ASSERT_EQ(st->Step(), StepResult::Row);
    std::string said;
    for (const ArchiveNotice& n : notices) said += n.text + "\n";
    EXPECT_EQ(st->Int(0), 41) << said;  // four sessions, one record
}

#endif  // _WIN32

}  // namespace
}  // namespace tw::archive::test
