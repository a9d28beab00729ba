// Atomic file writing: the final name gets the whole contents or nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "instrument/core/AtomicFile.h"
#include "tests/support/TestFolder.h"

// The error for a path that runs through a plain file: Windows reports it as a path that
// does not exist.
#ifdef _WIN32
constexpr int kPathThroughFileError = ENOENT;
#else
constexpr int kPathThroughFileError = ENOTDIR;
#endif

namespace tw::instrument {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_atomic_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::vector<uint8_t> ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t EntriesIn(const fs::path& p) const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(p), {}));
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesAndReplacesWholeFiles) {
    const fs::path target = dir_ / "eeprom.dump";
    const std::vector<uint8_t> first(300, 0xA5);
    const std::vector<uint8_t> second = {0x00, 0x10, 0x03, 0xFF};
    ASSERT_EQ(WriteFileAtomically(target.string(), first), std::nullopt);
    EXPECT_EQ(ReadAll(target), first);
    ASSERT_EQ(WriteFileAtomically(target.string(), second), std::nullopt);
    EXPECT_EQ(ReadAll(target), second);
    EXPECT_EQ(EntriesIn(dir_), 1u) << "no temporary file is left behind";
}

TEST_F(AtomicFileTest, FailureLeavesNoFileAndGivesTheSystemText) {
    // Running as root, a read-only folder would still be writable; a missing folder and a
    // "folder" that is a file fail for everyone.
    std::ofstream(dir_ / "plainfile") << "x";
    struct Case {
        fs::path target;
        std::string reason;
    };
    const Case cases[] = {
        {dir_ / "missing" / "x.DataLog",
         std::generic_category().message(static_cast<int>(std::errc::no_such_file_or_directory))},
        {dir_ / "plainfile" / "x.DataLog", std::generic_category().message(kPathThroughFileError)},
    };
    for (const Case& c : cases) {
        const auto error = WriteFileAtomically(c.target.string(), {1, 2, 3});
        ASSERT_TRUE(error) << c.target;
        EXPECT_NE(error->find(c.target.string()), std::string::npos) << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_FALSE(fs::exists(c.target));
    }
    EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(AtomicFileTest, FailedRenameKeepsTheOldFileAndRemovesTheTemporary) {
    // The final name is a non-empty folder: the rename fails after the temporary file was
    // written completely.
    const fs::path target = dir_ / "busy";
    fs::create_directories(target / "inside");
    const auto error = WriteFileAtomically(target.string(), {1, 2, 3});
    ASSERT_TRUE(error);
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_FALSE(fs::exists(dir_ / "busy.tmp"));
}

TEST_F(AtomicFileTest, WhatLiesUnderTheTemporaryNameIsLeftAlone) {
    // A temporary file left over from an interrupted write, and (where the system has them) a
    // symbolic link planted under the temporary name of another file: neither is followed or
    // overwritten, and the write still succeeds.
    const fs::path leftover = dir_ / "a.DataLog.tmp";
    std::ofstream(leftover) << "left over";
#ifndef _WIN32
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "victim";
    fs::create_symlink(victim, dir_ / "b.DataLog.tmp");
#endif
    const std::vector<uint8_t> bytes = {0x10, 0x03, 0x42};
    for (const char* name : {"a.DataLog", "b.DataLog"}) {
        ASSERT_EQ(WriteFileAtomically((dir_ / name).string(), bytes), std::nullopt) << name;
        EXPECT_EQ(ReadAll(dir_ / name), bytes) << name;
        EXPECT_FALSE(fs::exists(dir_ / (std::string(name) + ".1.tmp"))) << name;
    }
    EXPECT_EQ(ReadAll(leftover),
              std::vector<uint8_t>({'l', 'e', 'f', 't', ' ', 'o', 'v', 'e', 'r'}));
#ifndef _WIN32
    EXPECT_EQ(ReadAll(victim), std::vector<uint8_t>({'v', 'i', 'c', 't', 'i', 'm'}));
    EXPECT_TRUE(fs::is_symlink(dir_ / "b.DataLog.tmp"));
#endif
}

TEST_F(AtomicFileTest, NewFilesNeverReplaceAnExistingOne) {
    const fs::path wanted = dir_ / "100000_20240305_1407.DataLog";
    const std::vector<uint8_t> planted = {'o', 'l', 'd'};
    std::ofstream(wanted, std::ios::binary) << "old";
    std::ofstream(dir_ / "100000_20240305_1407_2.DataLog", std::ios::binary) << "old";

    // Numbered: the first free name, the planted files as they were.
    const std::vector<uint8_t> bytes = {0x10, 0x03, 0x00};
    NewFileResult r = WriteNewFileAtomically(wanted.string(), bytes, WhenTaken::Number);
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.path, (dir_ / "100000_20240305_1407_3.DataLog").string());
    EXPECT_EQ(ReadAll(r.path), bytes);
    EXPECT_EQ(ReadAll(wanted), planted);
    EXPECT_EQ(ReadAll(dir_ / "100000_20240305_1407_2.DataLog"), planted);

    // Refused: nothing written, the message names the file.
    r = WriteNewFileAtomically(wanted.string(), bytes, WhenTaken::Refuse);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, FileExistsMessage(wanted.string()));
    EXPECT_EQ(ReadAll(wanted), planted);
    // A free name is written either way; no temporary file is left behind.
    r = WriteNewFileAtomically((dir_ / "free.DataLog").string(), bytes, WhenTaken::Refuse);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(ReadAll(dir_ / "free.DataLog"), bytes);
    EXPECT_EQ(EntriesIn(dir_), 4u);
    // A folder that is missing fails like any write.
    r = WriteNewFileAtomically((dir_ / "missing" / "x.DataLog").string(), bytes, WhenTaken::Number);
    EXPECT_TRUE(r.error);
}

TEST(NumberedName, GoesBeforeTheExtensionOfTheFileName) {
    const struct {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"DataLog/100000_20240305_1407.DataLog", 1, "DataLog/100000_20240305_1407.DataLog"},
        {"DataLog/100000_20240305_1407.DataLog", 2, "DataLog/100000_20240305_1407_2.DataLog"},
        {"a.b/c", 3, "a.b/c_3"},  // a dot in a folder name is no extension
        {"C:\\data.x\\log", 2, "C:\\data.x\\log_2"},
        {"plain", 12, "plain_12"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberedName(c.path, c.n), c.expected) << c.path;
}

}  // namespace
}  // namespace tw::instrument
