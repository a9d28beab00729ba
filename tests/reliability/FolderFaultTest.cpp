// Faults outside the line: the box pulled out in the middle of a download, and the folders
// beside the program missing, not writable or full. Each ends with the message the user needs,
// no file under a final name unless one must be written, nothing half-written left behind and
// no existing file damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ReliabilityFixture.h"
#include "instrument/core/AtomicFile.h"
#include "instrument/core/DataLogWriter.h"
#include "instrument/core/Download.h"
#include "instrument/core/Outcome.h"
#include "instrument/core/ReadInstrument.h"

#ifdef __linux__
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#endif

namespace tw::reliability {
namespace {

using instrument::kCommunicationError;
using sim::SimFault;

constexpr int kPageSize = 32;
const Bytes kOld = {'K', 'E', 'E', 'P', ' ', 'M', 'E'};

bool HasTempFiles(const Snapshot& files) {
    for (const auto& [name, bytes] : files) {
        if (name.find(".tmp") != std::string::npos) return true;
    }
    return false;
}

// The name the download of serial 100000 takes at 14:07 on 5 March 2024.
const char* const kDownloadName = "100000_20240305_1407.DataLog";

class Unplug : public ::testing::Test {};

TEST_F(Unplug, InTheMiddleOfAChunkedDownloadKeepsWhatCameApartAndTheOldFile) {
    SimBoxFixture f(TestFolder("tw_rel_"), sim::SimConfig{}, /*readPageCount=*/51);
    ASSERT_TRUE(f.Opened());
    ASSERT_TRUE(instrument::ReadInstrument(f.Context(), f.state, false).outcome.ok);
    WriteBytes(f.Dir() / "DataLog" / kDownloadName, kOld);
    // Two chunks arrive, the third is cut after 100 bytes and the box is gone for good.
    f.Box().AddFault(SimFault::Unplug(100).For(sim::FaultTarget::Instrument(2)).PassFirst(2));
    const Snapshot before = f.Files();
    const size_t logMark = f.log.size();

    const auto d = instrument::DownloadDataMemory(f.Context(), f.state);
    EXPECT_FALSE(d.outcome.ok);
    EXPECT_EQ(d.outcome.message.rfind(std::string(kCommunicationError) + "\n", 0), 0u);
    EXPECT_FALSE(d.fileWritten);
    EXPECT_TRUE(f.Box().Unplugged());
    // The two chunks that came are kept apart; the earlier download keeps its bytes.
    EXPECT_EQ(d.pagesReceived, 102);
    Snapshot after = f.Files();
    // Named after the time it broke off (the cut request and the failures took their time).
    const std::string partial =
        "DataLog/" + instrument::PartialDownloadName(instrument::DataLogFileName(
                         "100000", f.Context().link.clock().LocalNow()));
    ASSERT_EQ(after.count(partial), 1u);
    EXPECT_EQ(after[partial].size(), instrument::kDataLogHeaderSize + 102u * kPageSize);
    after.erase(partial);
    EXPECT_EQ(after, before);
    // Two chunks came, then five failed requests in all: the one cut short and four that could
    // not even be written.
    int requests = 0, unwritten = 0;
    for (size_t i = logMark; i < f.log.size(); ++i) {
        if (f.log[i].rfind("OUT ", 0) == 0) ++requests;
        if (f.log[i].rfind("OUT FALSE", 0) == 0) ++unwritten;
    }
    EXPECT_EQ(requests, 2 + 5);
    EXPECT_EQ(unwritten, 4);

    // Everything after fails cleanly as well.
    EXPECT_EQ(instrument::ReadInstrument(f.Context(), f.state, true).outcome.message,
              kCommunicationError);
    after = f.Files();
    after.erase(partial);
    EXPECT_EQ(after, before);
}

TEST_F(Unplug, InTheMiddleOfTheOneRequestDownloadKeepsTheWholePagesApart) {
    SimBoxFixture f(TestFolder("tw_rel_"));
    ASSERT_TRUE(f.Opened());
    ASSERT_TRUE(instrument::ReadInstrument(f.Context(), f.state, false).outcome.ok);
    f.Box().AddFault(SimFault::Unplug(4000).For(sim::FaultTarget::Instrument(2)));

    const auto d = instrument::DownloadDataMemory(f.Context(), f.state);
    EXPECT_EQ(d.outcome.message.rfind(std::string(kCommunicationError) + "\n", 0), 0u);
    EXPECT_FALSE(d.fileWritten);
    ASSERT_FALSE(d.partialPath.empty());
    EXPECT_FALSE(fs::exists(f.Dir() / "DataLog" / kDownloadName));
    const Bytes file = ReadBytes(d.partialPath);
    // The header, then the whole pages among the bytes that came before the box went.
    EXPECT_EQ(file.size(), instrument::kDataLogHeaderSize + d.pagesReceived * size_t{kPageSize});
    EXPECT_LT(file.size(), instrument::kDataLogHeaderSize + 4000u);
    EXPECT_FALSE(HasTempFiles(f.Files()));
}

// A download and a settings read against a DataLog or Work folder that cannot take the file.
struct FolderCase {
    const char* name;
    // Makes the folder unusable; returns false when this system does not allow it (skip).
    bool (*breakFolder)(const fs::path& folder);
    const char* reason;  // the system's text in the message
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

bool RemoveFolder(const fs::path& folder) {
    fs::remove_all(folder);
    return true;
}

// Running as root ignores permission bits, so "not writable" is a path through a regular file.
bool ReplaceByFile(const fs::path& folder) {
    fs::remove_all(folder);
    WriteBytes(folder, kOld);
    return true;
}

#ifdef __linux__
bool MountReadOnly(const fs::path& folder) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
}
#endif

const FolderCase kFolderCases[] = {
    {"Missing", RemoveFolder, "No such file or directory"},
#ifdef _WIN32
    // Windows reports a path through a file as a path not found.
    {"IsAFile", ReplaceByFile, "No such file or directory"},
#else
    {"IsAFile", ReplaceByFile, "Not a directory"},
#endif
#ifdef __linux__
    {"ReadOnlyMount", MountReadOnly, "Read-only file system"},
#endif
};

class UnusableFolder : public ::testing::TestWithParam<FolderCase> {
  protected:
    void TearDown() override {
#ifdef __linux__
        for (const fs::path& p : mounted_) ::umount(p.c_str());
#endif
    }
    bool Break(const fs::path& folder) {
        if (!GetParam().breakFolder(folder)) return false;
        if (std::string(GetParam().name) == "ReadOnlyMount") mounted_.push_back(folder);
        return true;
    }
    std::vector<fs::path> mounted_;
};

TEST_P(UnusableFolder, DownloadReportsTheSystemsTextAndWritesNothing) {
    for (int32_t pages : {0, 51}) {
        SCOPED_TRACE(pages == 0 ? "one request" : "chunked");
        SimBoxFixture f(TestFolder("tw_rel_"), sim::SimConfig{}, pages);
        ASSERT_TRUE(f.Opened());
        ASSERT_TRUE(instrument::ReadInstrument(f.Context(), f.state, false).outcome.ok);
        const fs::path folder = f.Dir() / "DataLog";
        if (!Break(folder)) GTEST_SKIP() << "not permitted here: " << GetParam().name;
        const Snapshot before = f.Files();

        const auto d = instrument::DownloadDataMemory(f.Context(), f.state);
        EXPECT_FALSE(d.outcome.ok);
        EXPECT_EQ(d.outcome.kind, instrument::MessageKind::Error);
        EXPECT_FALSE(d.fileWritten);
        const std::string expected = "Cannot create file \"" + (folder / kDownloadName).string() +
                                     "\". " + GetParam().reason;
        EXPECT_EQ(d.outcome.message, expected);
        EXPECT_EQ(f.Files(), before);
        TearDown();
        mounted_.clear();
    }
}

TEST_P(UnusableFolder, SettingsReadKeepsThePageAndReportsTheDumpItCouldNotSave) {
    SimBoxFixture f(TestFolder("tw_rel_"));
    ASSERT_TRUE(f.Opened());
    const fs::path folder = f.Dir() / "Work";
    if (!Break(folder)) GTEST_SKIP() << "not permitted here: " << GetParam().name;
    const Snapshot before = f.Files();

    const auto read = instrument::ReadInstrument(f.Context(), f.state, true);
    EXPECT_EQ(read.outcome.message, "Cannot create file \"" + (folder / "eeprom.dump").string() +
                                        "\". " + GetParam().reason);
    // The page was read: the controls show it and a write may follow.
    EXPECT_TRUE(read.settingsPageRead);
    EXPECT_TRUE(f.state.settingsRead.has_value());
    EXPECT_EQ(f.Files(), before);
    TearDown();  // unmount before the fixture removes its folder
    mounted_.clear();
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolder, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                             return std::string(info.param.name);
                         });

#ifdef __linux__
// A full disk: a tmpfs of 16 KB that already holds a DataLog file of 8 KB under the name the
// download takes, so the new file does not fit beside it.
class DiskFull : public ::testing::Test {
  protected:
    void TearDown() override {
        if (!mounted_.empty()) ::umount(mounted_.c_str());
    }
    bool MountSmall(const fs::path& folder) {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
        mounted_ = folder;
        return true;
    }
    fs::path mounted_;
};

TEST_F(DiskFull, DownloadFailsWithTheSystemsTextAndTheOldFileSurvives) {
    for (int32_t pages : {0, 51}) {
        SCOPED_TRACE(pages == 0 ? "one request" : "chunked");
        SimBoxFixture f(TestFolder("tw_rel_"), sim::SimConfig{}, pages);
        ASSERT_TRUE(f.Opened());
        ASSERT_TRUE(instrument::ReadInstrument(f.Context(), f.state, false).outcome.ok);
        const fs::path folder = f.Dir() / "DataLog";
        if (!MountSmall(folder)) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        const Bytes old(8 * 1024, 0x5A);
        WriteBytes(folder / kDownloadName, old);
        const Snapshot before = f.Files();

        const auto d = instrument::DownloadDataMemory(f.Context(), f.state);
        EXPECT_FALSE(d.fileWritten);
        EXPECT_EQ(d.outcome.message, "Error writing file \"" + (folder / kDownloadName).string() +
                                         "\". No space left on device");
        EXPECT_EQ(f.Files(), before);
        TearDown();
        mounted_.clear();
    }
}

// Where mounting is not allowed, a file size limit makes writes fail the same way (EFBIG).
TEST(FileSizeLimit, AtomicWriteFailsWholeAndKeepsTheOldFile) {
    const fs::path dir = TestFolder("tw_rel_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "eeprom.dump";
    WriteBytes(target, kOld);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = instrument::WriteFileAtomically(target.string(), Bytes(20000, 0x11));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Error writing file \"" + target.string() + "\". File too large");
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace tw::reliability
