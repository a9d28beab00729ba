// Importing folders with nothing skipped, and the commands that only read, which never create an
// archive.
#include <gtest/gtest.h>

#include <sstream>

#include "archive/core/ImportFiles.h"
#include "cli/ArchiveCommands.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tw::archive::test {
namespace {

namespace fs = std::filesystem;

using ImportFilesTest = ArchiveTest;

// A folder whose sub-folder cannot be read, with a link that leads nowhere and a file that is no
// DataLog: each is named with its own path and reason, and every readable file goes in.
TEST_P(ImportFilesTest, WhatCannotBeReadIsNamedAndTheRestIsImported) {
    const std::vector<FleetFile> fleet = Fleet();
    const std::string a100 = WriteFile("in/" + fleet[0].name, fleet[0].bytes);
    const std::string b200 = WriteFile("in/sub/" + fleet[1].name, fleet[1].bytes);
    const std::string notes = WriteFile("in/notes.DataLog", {'n', 'o', 't', 'e', 's'});
    const fs::path broken = Folder() / "in" / "broken";
    fs::create_directory_symlink(Folder() / "in" / "gone", broken);
    std::vector<std::pair<std::string, std::string>> expected = {
        {a100, ""},
        {broken.string(), "cannot read it: No such file or directory"},
        {notes, kNoSerialNumber},
        {b200, ""},
    };
#ifndef _WIN32
    // A folder without permissions stops nobody running as root: that case needs another user.
    const fs::path locked = Folder() / "in" / "locked";
    WriteFile("in/locked/" + fleet[1].name, fleet[1].bytes);
    ::chmod(locked.c_str(), 0);
    if (::geteuid() != 0) {
        expected.insert(expected.begin() + 2,
                        {locked.string(), "cannot read the folder: Permission denied"});
    } else {
        std::printf("[     NOTE ] running as root: the folder without permissions is readable\n");
        expected.insert(expected.begin() + 2, {(locked / fleet[1].name).string(), ""});
    }
#endif

    std::vector<std::pair<std::string, std::string>> said;
    ImportFilesOptions options;
    const bool ok = ImportFiles(db(), ListImportFiles({(Folder() / "in").string()}).files,
                                options, [&said](const FileToImport& f, const ImportResult& r) {
                                    said.emplace_back(f.path, r.ok ? "" : r.error);
                                });
#ifndef _WIN32
    ::chmod(locked.c_str(), 0755);
#endif
    EXPECT_FALSE(ok);
    EXPECT_EQ(said, expected);
    EXPECT_EQ(Scalar("SELECT count(*) FROM downloads"), 2);
}

// "sessions", "instruments" and "history" against an archive that is not there: exit status 1
// with its place named, and nothing created (no SQLite file or folder, no table on a server).
TEST_P(ImportFilesTest, ReadCommandsCreateNoArchive) {
    std::string url;
    std::string message;
    ServerDatabase empty;
    const fs::path folder = Folder() / "nowhere";
    if (GetParam() == Engine::Postgresql) {
        std::string error;
        url = empty.Create(error);
        ASSERT_FALSE(url.empty()) << error;
        message = "there is no archive in it yet (nothing was imported)\n";
    } else {
        const std::string path = (folder / "archive.sqlite").string();
        url = "sqlite:" + path;
        message = path + ": there is no archive: no such file\n";
    }
    const std::vector<std::vector<std::string>> commands = {
        {"sessions"}, {"sessions", "--serial", "A100", "--json"}, {"instruments"},
        {"history", "A100"}};
    const cli::ArchiveDefaults defaults{(Folder() / "none.ini").string(),
                                        (Folder() / "data" / "archive.sqlite").string()};
    for (std::vector<std::string> args : commands) {
        args.insert(args.begin(), {"--database", url});
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunArchiveCommand(args, out, err, defaults), 1) << args[2];
        EXPECT_EQ(out.str(), "");
        const std::string said = err.str();
        EXPECT_EQ(said.rfind("tarnwick-cli archive: ", 0), 0u) << said;
        EXPECT_GE(said.size(), message.size());
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), message.size())), message);
    }
    // The default archive of the settings is not created either.
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunArchiveCommand({"instruments"}, out, err, defaults), 1);
    EXPECT_FALSE(fs::exists(Folder() / "data"));
    EXPECT_FALSE(fs::exists(folder));
    if (GetParam() == Engine::Postgresql) {
        std::string error;
        auto db = OpenPostgresDatabase(url, error);
        ASSERT_NE(db, nullptr) << error;
        std::vector<std::string> tables;
        ASSERT_TRUE(db->ListTables(tables));
        EXPECT_TRUE(tables.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportFilesTest, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
