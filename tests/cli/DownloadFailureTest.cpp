// tarnwick-cli download when the download breaks off, in one request and in chunks, with and
// without -o: FILE is written only by a complete download, what came goes beside it (or into the
// DataLog folder) under the partial name, standard output names no file, and the one message on
// standard error says how many of how many pages came. The command runs in this process against
// the simulated box with its faults on a fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/Device.h"
#include "cli/DeviceCommands.h"
#include "platform/AppFolders.h"
#include "platform/ProgramFolder.h"
#include "sim/SimBox.h"
#include "tests/support/TestFolder.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;
using sim::FaultTarget;
using sim::SimFault;

// Passed only to FaultTarget::Instrument, so that every fault in these cases acts on the same
// target.
constexpr uint8_t kPages = 2;

// Reads the whole file as raw bytes; a missing file gives an empty string rather than an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliDownloadFailure : public ::testing::Test {
  protected:
    // Clearing the folder before creating it stops files from an earlier run from satisfying the
    // fs::exists checks below.
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_cli_broken_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Resets the global hook so later tests in this process do not get this fixture's faulty
        // box, or a memory pointer to a vector that is already gone.
        MakeDevicePartsHook = nullptr;
        fs::remove_all(dir_);
    }
    struct Run {
        int status;
        std::string out, err;
    };
    // "download" with `args` against a simulated box that has `fault`; `memory` receives the
    // instrument's data memory.
    Run Download(int readPageCount, const SimFault& fault, std::vector<std::string> args,
                 std::vector<uint8_t>* memory = nullptr) {
        // ReadPageCount 0 makes the command read in one request; 8 makes it read in chunks of 8
        // pages.
        std::ofstream(dir_ / "test.ini") << "[Settings]\nReadPageCount=" << readPageCount << "\n";
        // The memory is copied before the box is moved into the parts, so the test can compare the
        // file against exactly what this box served.
        MakeDevicePartsHook = [fault, memory](bool) {
            DeviceParts parts;
            parts.clock = std::make_unique<FakeClock>();
            auto box = sim::MakeSimBox(*parts.clock);
            box->AddFault(fault);
            // Copies only when a caller asked, so callers that pass no vector are unaffected.
            if (memory != nullptr) *memory = box->Instrument().Memory();
            parts.drivers.push_back(std::move(box));
            return parts;
        };
        // The simulator and settings options go in front of the caller's arguments, so every run
        // uses the ini file written above.
        args.insert(args.begin(), {"--simulator", "--settings", (dir_ / "test.ini").string()});
        std::istringstream none;
        // The last flag marks standard error as no terminal, so no progress line is mixed into the
        // expected error text.
        const Console console{&none, false, false, false};
        std::ostringstream out, err;
        const int status = RunDeviceCommand("download", args, out, err, console);
        return {status, out.str(), err.str()};
    }
    fs::path dir_;
};

TEST_F(CliDownloadFailure, FileOnlyWhenCompleteWhatCameBesideIt) {
    const SimFault pullOut = SimFault::PullOut(0).For(FaultTarget::Instrument(kPages));
    // Chunked reads count 256 pages and a single request counts 255. PassFirst(n) lets n chunks
    // through at 8 pages each: 7 gives 56 pages, and 31 gives 248. A bad check still delivers all
    // 255 pages.
    const struct {
        const char* what;
        int readPageCount;
        SimFault fault;
        int pages;  // pages that came
        const char* said;
    } cases[] = {
        {"one request, pulled out before the first page", 0, pullOut, 0,
         "No page of the data memory came (0 of 255 pages)."},
        {"chunks, pulled out before the first page", 8, pullOut, 0,
         "No page of the data memory came (0 of 256 pages)."},
        {"chunks, pulled out after 56 pages", 8, SimFault(pullOut).PassFirst(7), 56,
         "The download broke off after 56 of 256 pages."},
        {"chunks, pulled out on the last chunk", 8, SimFault(pullOut).PassFirst(31), 248,
         "The download broke off after 248 of 256 pages."},
        {"one request, every page but a bad check", 0,
         SimFault::BadCrc().For(FaultTarget::Instrument(kPages)), 255,
         "All 255 pages came, but the reply failed its check."},
    };
    // Without -o the files go into the DataLog folder the command line uses.
    const fs::path dataLog = PathFromUtf8(SystemAppFolders().DataLogFolder());
    const fs::path folderPartial = dataLog / "100000_20240305_1407_partial.DataLog";
    // Each case runs twice: once with -o, where the partial file goes beside FILE, and once
    // without, where it goes into the DataLog folder.
    for (const bool withTarget : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withTarget ? ", -o" : ", DataLog folder"));
            // These folder files are removed before each run because the DataLog folder is shared
            // between runs, and a leftover would pass the checks below.
            fs::remove(folderPartial);
            fs::remove(dataLog / "100000_20240305_1407.DataLog");
            const fs::path target = dir_ / "memory.DataLog";
            std::vector<uint8_t> memory;
            const Run r = Download(c.readPageCount, c.fault,
                                   withTarget ? std::vector<std::string>{"-o", target.string()}
                                              : std::vector<std::string>{},
                                   &memory);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "") << "only a complete download is named on standard output";
            EXPECT_FALSE(fs::exists(target));
            EXPECT_FALSE(fs::exists(dataLog / "100000_20240305_1407.DataLog"));
            const fs::path partial = withTarget ? dir_ / "memory_partial.DataLog" : folderPartial;
            // A partial file exists only when at least one page came; a download with 0 pages
            // leaves no file at all.
            EXPECT_EQ(fs::exists(partial), c.pages > 0);
            if (c.pages > 0) {
                const std::string file = ReadAll(partial);
                // The file is an 84-byte header followed by 32 bytes per page. For example, 56
                // pages give 84 + 1792 = 1876 bytes, and the bytes after the header must equal the
                // start of the instrument's memory.
                ASSERT_EQ(file.size(), 84u + c.pages * 32u);
                EXPECT_EQ(std::vector<uint8_t>(file.begin() + 84, file.end()),
                          std::vector<uint8_t>(memory.begin(), memory.begin() + c.pages * 32));
            }
            // The DataLog folder gets a partial file only without -o and only when pages came.
            EXPECT_EQ(fs::exists(folderPartial), !withTarget && c.pages > 0);
            fs::remove(folderPartial);
            fs::remove(dir_ / "memory_partial.DataLog");

            std::string expected =
                std::string("tarnwick-cli download: Communication Error.\n") + c.said + "\n";
            // Only the second line of advice depends on whether the fault was a pull-out.
            expected += c.fault.kind == sim::FaultKind::PullOut
                            ? "The interface box was unplugged or lost its USB connection.\n"
                            : "Check that the interface box is plugged in and that its cable is "
                              "connected to the instrument.\n";
            if (withTarget) {
                expected += "\"" + target.string() + "\" was not written.";
                if (c.pages > 0) expected += " What came was saved as " + partial.string() + ".";
            } else {
                expected += c.pages > 0 ? "What came was saved as " + partial.string() + "."
                                        : std::string("Nothing was saved.");
            }
            expected += "\nRun the command again to retry.\n";
            EXPECT_EQ(r.err, expected);
        }
    }

    // The retry is not refused: -o FILE was never written.
    const fs::path target = dir_ / "memory.DataLog";
    // Retries into the same target after all the failures. It must succeed, print the path and
    // write the full 84 + 256 × 32 = 8276 bytes.
    const Run again = Download(8, SimFault::SlowTrickle(0).Times(0), {"-o", target.string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, target.string() + "\n");
    EXPECT_EQ(fs::file_size(target), 84u + 256u * 32u);
}

}  // namespace
}  // namespace tw::cli
