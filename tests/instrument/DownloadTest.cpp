// The data memory download against the simulated instrument: request sequences, retries and the
// five-failure limit, page log lines, the file's name, header and contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "SimFixture.h"
#include "instrument/core/AtomicFile.h"
#include "instrument/core/DataLogWriter.h"
#include "instrument/core/Download.h"
#include "instrument/core/Progress.h"
#include "instrument/core/ReadInstrument.h"
#include "instrument/core/Service.h"

// The error for a path that runs through a plain file: Windows reports it as a path that
// does not exist.
#ifdef _WIN32
constexpr int kPathThroughFileError = ENOENT;
#else
constexpr int kPathThroughFileError = ENOTDIR;
#endif

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

constexpr uint8_t kPages = 2;

class DownloadTest : public SimFixture {
  protected:
    // Reads the identity (as the window does before a download) with this page count.
    void Prepare(int32_t readPageCount, sim::SimConfig cfg = {}) {
        Start(cfg, readPageCount);
        ASSERT_TRUE(ReadInstrument(*ctx_, state_, false).completed);
        mark_ = Mark();
        log_.clear();
        clock_.SetWallStart({2024, 3, 5, 14, 7, 0, 0});
    }
    // The name the file gets when it is saved now.
    fs::path NameNow() { return dir_ / "DataLog" / DataLogFileName("100000", clock_.LocalNow()); }
    std::string TimeNow() {
        const LocalDateTime t = clock_.LocalNow();
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
        return buf;
    }
    std::vector<PageChunk> PageRequests() const {
        std::vector<PageChunk> r;
        for (const auto& q : Requests(mark_)) {
            EXPECT_EQ(q.command, kPages);
            EXPECT_EQ(q.address, 0x01);
            r.push_back({q.arg1, q.arg2});
        }
        return r;
    }
    std::vector<uint8_t> ExpectedFile(const std::string& date, const std::string& time, int pages) {
        const DataLogHeader h = BuildDataLogHeader(date, time, "100000");
        std::vector<uint8_t> bytes(h.begin(), h.end());
        const auto image = MemoryPages(0, pages);
        bytes.insert(bytes.end(), image.begin(), image.end());
        return bytes;
    }
    // The names in the DataLog folder, sorted.
    std::vector<std::string> Folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ / "DataLog"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    size_t mark_ = 0;
};

TEST_F(DownloadTest, RequestSequencesAndFileContents) {
    struct Case {
        int32_t setting;
        size_t requests;
        int pagesInFile;  // pages 0 .. n-1
    };
    const Case cases[] = {
        {0, 1, 255},    // one request (0, 255): pages 0..254
        {-3, 37, 256},  // 36 chunks of 7, then 252..255
        {5, 51, 255},   // the last from 250; page 255 is not asked for
        {8, 32, 256},   // 31 chunks of 8, then 248..255
    };
    for (const Case& c : cases) {
        Prepare(c.setting);
        const DownloadOutcome d = DownloadDataMemory(*ctx_, state_);
        ASSERT_TRUE(d.outcome.ok) << c.setting << ": " << d.outcome.message;
        const auto requests = PageRequests();
        EXPECT_EQ(requests.size(), c.requests) << c.setting;
        EXPECT_EQ(requests, DownloadChunks(c.setting)) << c.setting;
        ASSERT_TRUE(d.fileWritten);
        EXPECT_EQ(fs::path(d.path), NameNow());
        // One request: stamped after it; chunks: stamped at the start.
        EXPECT_EQ(ReadFile(d.path),
                  ExpectedFile("2024-03-05", c.setting == 0 ? TimeNow() : "14:07", c.pagesInFile))
            << c.setting;
        EXPECT_EQ(state_.dataStream, ReadFile(d.path));
        EXPECT_EQ(LinesStartingWith("StartPage:").size(), c.setting == 0 ? 0u : c.requests);
    }
}

TEST_F(DownloadTest, PageLogLinesCountPagesAcrossChunks) {
    Prepare(7);
    ASSERT_TRUE(DownloadDataMemory(*ctx_, state_).outcome.ok);
    const auto lines = LinesStartingWith("StartPage:");
    ASSERT_EQ(lines.size(), 37u);
    EXPECT_EQ(lines[0], "StartPage:0  Pagecount:7  AnzRead:,0,1,2,3,4,5,6");
    EXPECT_EQ(lines[1], "StartPage:7  Pagecount:7  AnzRead:,7,8,9,10,11,12,13");
    EXPECT_EQ(lines[35], "StartPage:245  Pagecount:7  AnzRead:,245,246,247,248,249,250,251");
    EXPECT_EQ(lines[36], "StartPage:252  Pagecount:4  AnzRead:,252,253,254,255");
}

// Five failed requests in all end a chunked download; four do not. What came before the fifth is
// kept under the partial name, never under the complete one.
TEST_F(DownloadTest, FiveFailureLimit) {
    struct Case {
        const char* what;
        int32_t setting;
        int passFirst;  // requests that succeed before the failures
        int failures;
        bool complete;
        int pagesKept;  // pages in the partial file when not complete (0: no file)
    };
    const Case cases[] = {
        {"four at the start", 7, 0, 4, true, 0},
        {"five at the start", 7, 0, 5, false, 0},
        {"four in the middle", 8, 10, 4, true, 0},
        {"five in the middle", 8, 10, 5, false, 80},
        {"four on the last chunk", 7, 36, 4, true, 0},
        {"five on the last chunk", 7, 36, 5, false, 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.setting);
        box_->AddFault(SimFault::BadCrc()
                           .For(FaultTarget::Instrument(kPages))
                           .PassFirst(c.passFirst)
                           .Times(c.failures));
        const DownloadOutcome d = DownloadDataMemory(*ctx_, state_);
        EXPECT_EQ(d.outcome.ok, c.complete);
        EXPECT_EQ(d.fileWritten, c.complete);
        const size_t chunks = DownloadChunks(c.setting).size();
        EXPECT_EQ(PageRequests().size(),
                  c.complete ? chunks + c.failures : static_cast<size_t>(c.passFirst + 5));
        if (c.complete) {
            // The repeated chunks were not stored twice.
            EXPECT_EQ(ReadFile(d.path), ExpectedFile("2024-03-05", "14:07", 256));
            EXPECT_EQ(Folder(), std::vector<std::string>{NameNow().filename().string()});
            continue;
        }
        EXPECT_TRUE(d.brokeOff);
        EXPECT_EQ(d.pagesReceived, c.pagesKept);
        EXPECT_EQ(d.pagesTotal, 256);
        EXPECT_EQ(d.outcome.message.rfind("Communication Error.\n", 0), 0u) << d.outcome.message;
        if (c.pagesKept == 0) {
            EXPECT_TRUE(Folder().empty());
        } else {
            EXPECT_EQ(ReadFile(d.partialPath), ExpectedFile("2024-03-05", "14:07", c.pagesKept));
        }
    }
}

// A download the link breaks off, in either mode and at any moment, to the DataLog folder or to
// a file of the caller's: no page, no file; some pages, exactly those under the partial name
// (beside the caller's file, which is not written); the message says how many of how many came,
// the likely cause and where they went.
TEST_F(DownloadTest, ABrokenOffDownloadKeepsOnlyWhatCameUnderThePartialName) {
    enum class Pages { None, Some, NearlyAll, All };
    struct Case {
        const char* what;
        int32_t setting;
        SimFault fault;
        Pages pages;
        int exactPages;  // -1: not known exactly (one request cut within its reply)
        bool boxLost;
        int pulledOutInPage = -1;  // the box is pulled out in the middle of this page's bytes
    };
    const SimFault pullOut = SimFault::PullOut(0).For(FaultTarget::Instrument(kPages));
    const SimFault silence =
        SimFault::Silence().For(FaultTarget::Instrument(kPages)).Times(sim::kAlways);
    const Case cases[] = {
        {"one request, pulled out before the first page", 0, pullOut, Pages::None, 0, true},
        {"one request, silent instrument", 0, silence, Pages::None, 0, false},
        {"one request, cut mid-way", 0, SimFault::Unplug(4000).For(FaultTarget::Instrument(kPages)),
         Pages::Some, -1, false},
        {"one request, pulled out on the last page", 0, pullOut, Pages::NearlyAll, -1, true, 254},
        {"one request, every page but a bad check", 0,
         SimFault::BadCrc().For(FaultTarget::Instrument(kPages)), Pages::All, 255, false},
        {"chunks, pulled out before the first page", 8, pullOut, Pages::None, 0, true},
        {"chunks, pulled out after 56 pages", 8, SimFault(pullOut).PassFirst(7), Pages::Some, 56,
         true},
        {"chunks, cable loose on the last chunk", 8, SimFault(silence).PassFirst(31), Pages::Some,
         248, false},
    };
    for (const bool toTarget : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (toTarget ? ", -o" : ""));
            Prepare(c.setting);
            SimFault fault = c.fault;
            if (c.pulledOutInPage >= 0) {
                // Reply bytes on the line up to there: the frame's start, then the data with
                // every DLE byte sent twice.
                const auto before = MemoryPages(0, c.pulledOutInPage + 1);
                const size_t data = before.size() - 16;
                const auto dle = std::count(before.begin(), before.begin() + data, 0x10);
                fault = SimFault::PullOut(static_cast<int>(6 + data + dle))
                            .For(FaultTarget::Instrument(kPages));
            }
            box_->AddFault(fault);
            const fs::path target = dir_ / "chosen.DataLog";
            const DownloadOutcome d =
                DownloadDataMemory(*ctx_, state_, toTarget ? target.string() : std::string());
            const int total = c.setting == 0 ? 255 : 256;
            EXPECT_FALSE(d.outcome.ok);
            EXPECT_FALSE(d.fileWritten);
            EXPECT_TRUE(d.brokeOff);
            EXPECT_EQ(d.boxLost, c.boxLost);
            EXPECT_EQ(d.pagesTotal, total);
            switch (c.pages) {
                case Pages::None:
                    EXPECT_EQ(d.pagesReceived, 0);
                    break;
                case Pages::Some:
                    EXPECT_GT(d.pagesReceived, 0);
                    EXPECT_LT(d.pagesReceived, total);
                    break;
                case Pages::NearlyAll:
                    EXPECT_GE(d.pagesReceived, total - 3);
                    EXPECT_LT(d.pagesReceived, total);
                    break;
                case Pages::All:
                    EXPECT_EQ(d.pagesReceived, total);
                    break;
            }
            if (c.exactPages >= 0) {
                EXPECT_EQ(d.pagesReceived, c.exactPages);
            }

            // The files: the caller's never; the partial one with exactly the pages that came.
            EXPECT_FALSE(fs::exists(target));
            const std::string complete = toTarget ? target.string() : NameNow().string();
            const std::vector<std::string> inDataLog = Folder();
            const bool kept = d.pagesReceived > 0;
            EXPECT_EQ(d.partialPath, kept ? PartialDownloadName(complete) : std::string());
            EXPECT_EQ(inDataLog.size(), !toTarget && kept ? 1u : 0u);
            if (kept) {
                const auto file = ReadFile(d.partialPath);
                ASSERT_EQ(file.size(), kDataLogHeaderSize + d.pagesReceived * 32u);
                EXPECT_EQ(std::vector<uint8_t>(file.begin() + kDataLogHeaderSize, file.end()),
                          MemoryPages(0, d.pagesReceived));
                fs::remove(d.partialPath);
            }

            // One message: what happened, how far it came, the likely cause, where it went.
            std::string expected = "Communication Error.\n" + PagesCameText(d) + "\n";
            expected += c.boxLost ? "The interface box was unplugged or lost its USB connection."
                                  : "Check that the interface box is plugged in and that its "
                                    "cable is connected to the instrument.";
            expected += "\n";
            if (toTarget) expected += "\"" + target.string() + "\" was not written.";
            if (kept) {
                expected +=
                    (toTarget ? " " : "") + ("What came was saved as " + d.partialPath + ".");
            } else if (!toTarget) {
                expected += "Nothing was saved.";
            }
            EXPECT_EQ(d.outcome.message, expected);
            EXPECT_EQ(d.outcome.kind, MessageKind::Error);
        }
    }
}

// A partial file never replaces one: a taken partial name is numbered.
TEST_F(DownloadTest, APartialFileTakesAFreeName) {
    Prepare(8);
    const std::string partial = PartialDownloadName(NameNow().string());
    std::ofstream(partial, std::ios::binary) << "earlier";
    box_->AddFault(SimFault::PullOut(0).For(FaultTarget::Instrument(kPages)).PassFirst(2));
    const DownloadOutcome d = DownloadDataMemory(*ctx_, state_);
    EXPECT_EQ(d.pagesReceived, 16);
    EXPECT_EQ(fs::path(d.partialPath).filename(), "100000_20240305_1407_partial_2.DataLog");
    EXPECT_EQ(ReadFile(partial), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(PagesCameText(d), "The download broke off after 16 of 256 pages.");
}

// Other kinds of failed request count the same way.
TEST_F(DownloadTest, EveryKindOfFailedChunkIsRepeated) {
    const SimFault faults[] = {SimFault::Silence(), SimFault::NoData(), SimFault::DropByte(20),
                               SimFault::Error(0xF1)};
    for (const SimFault& f : faults) {
        Prepare(15);
        SimFault fault = f;
        box_->AddFault(fault.For(FaultTarget::Instrument(kPages)).PassFirst(3).Times(2));
        const DownloadOutcome d = DownloadDataMemory(*ctx_, state_);
        ASSERT_TRUE(d.outcome.ok) << static_cast<int>(f.kind);
        EXPECT_EQ(PageRequests().size(), 17u + 2u);
        EXPECT_EQ(ReadFile(d.path), ExpectedFile("2024-03-05", "14:07", 255));
    }
}

// The header of the one-request download carries the time after the request; the chunked one the
// time at its start. The name carries the time of saving.
TEST_F(DownloadTest, TimeStampsAndName) {
    struct Case {
        int32_t setting;
        const char* headerTime;
        const char* name;
    };
    const Case cases[] = {
        {0, "14:08", "100000_20240305_1408.DataLog"},
        {15, "14:07", "100000_20240305_1408.DataLog"},
    };
    for (const Case& c : cases) {
        Prepare(c.setting);
        clock_.SetWallStart({2024, 3, 5, 14, 7, 59, 0});
        const DownloadOutcome d = DownloadDataMemory(*ctx_, state_);
        ASSERT_TRUE(d.fileWritten);
        const auto bytes = ReadFile(d.path);
        EXPECT_EQ(std::string(bytes.begin() + 43, bytes.begin() + 48), c.headerTime);
        EXPECT_EQ(fs::path(d.path).filename().string(), c.name);
    }
}

TEST_F(DownloadTest, ExplicitTargetAndUnwritableFolders) {
    Prepare(0);
    const fs::path target = dir_ / "chosen.DataLog";
    DownloadOutcome d = DownloadDataMemory(*ctx_, state_, target.string());
    ASSERT_TRUE(d.outcome.ok);
    EXPECT_EQ(d.path, target.string());
    EXPECT_EQ(ReadFile(target), ExpectedFile("2024-03-05", TimeNow(), 255));

    const fs::path badFolders[] = {dir_ / "missing", dir_ / "a file"};
    for (const fs::path& folder : badFolders) {
        Prepare(8);
        std::ofstream(dir_ / "a file") << "x";
        ctx_->dataLogFolder = folder.string();
        d = DownloadDataMemory(*ctx_, state_);
        EXPECT_FALSE(d.outcome.ok);
        EXPECT_FALSE(d.fileWritten);
        EXPECT_EQ(d.outcome.kind, MessageKind::Error);
        EXPECT_NE(d.outcome.message.find((folder / NameNow().filename()).string()),
                  std::string::npos)
            << d.outcome.message;
        EXPECT_NE(d.outcome.message.find(std::generic_category().message(
                      folder == badFolders[0] ? ENOENT : kPathThroughFileError)),
                  std::string::npos)
            << d.outcome.message;
        EXPECT_TRUE(fs::is_empty(dir_ / "DataLog"));
    }
}

// Downloads within one minute (say before and after clearing the log memory) get names of their
// own: the earlier file keeps its bytes.
TEST_F(DownloadTest, ASecondDownloadInTheSameMinuteGetsANameOfItsOwn) {
    Prepare(0);
    const DownloadOutcome first = DownloadDataMemory(*ctx_, state_);
    ASSERT_TRUE(first.outcome.ok);
    const auto firstBytes = ReadFile(first.path);
    ASSERT_TRUE(RunServiceFunction(*ctx_, state_, ServiceFunction::ClearLog).outcome.ok);
    const DownloadOutcome second = DownloadDataMemory(*ctx_, state_);
    ASSERT_TRUE(second.outcome.ok);
    EXPECT_EQ(first.path, NameNow().string());
    EXPECT_EQ(fs::path(second.path).filename(), "100000_20240305_1407_2.DataLog");
    EXPECT_EQ(ReadFile(first.path), firstBytes);
    EXPECT_NE(ReadFile(second.path), firstBytes);

    // An explicit target is not replaced unless asked; the download then fails without a file.
    const DownloadOutcome refused = DownloadDataMemory(*ctx_, state_, first.path);
    EXPECT_FALSE(refused.outcome.ok);
    EXPECT_FALSE(refused.fileWritten);
    EXPECT_EQ(refused.outcome.message, FileExistsMessage(first.path));
    EXPECT_EQ(ReadFile(first.path), firstBytes);
    const DownloadOutcome replaced =
        DownloadDataMemory(*ctx_, state_, first.path, /*replaceTarget=*/true);
    ASSERT_TRUE(replaced.outcome.ok);
    EXPECT_EQ(ReadFile(first.path), ReadFile(second.path));
}

// Progress of both download modes: from nothing to every page, never backwards, with an
// estimate of the time left that starts near the line time and ends at zero.
TEST_F(DownloadTest, ReportsPagesPercentAndTimeLeft) {
    const struct {
        int32_t setting;
        int pages;
        size_t requests;
    } cases[] = {{0, 255, 1}, {7, 256, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Prepare(c.setting);
        std::vector<DownloadProgress> seen;
        ctx_->onDownloadProgress = [&](const DownloadProgress& p) { seen.push_back(p); };
        ASSERT_TRUE(DownloadDataMemory(*ctx_, state_).outcome.ok);
        ASSERT_GT(seen.size(), c.requests);
        EXPECT_EQ(seen.front().pagesDone, 0);
        EXPECT_EQ(seen.front().percent, 0);
        // 32-byte pages at 960 bytes a second.
        EXPECT_NEAR(seen.front().msLeft, c.pages * 32 * 1000 / 960, 100);
        EXPECT_EQ(seen.back(), (DownloadProgress{c.pages, c.pages, 100, 0}));
        int withinOneRequest = 0;
        for (size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].pagesTotal, c.pages);
            EXPECT_GE(seen[i].pagesDone, seen[i - 1].pagesDone);
            EXPECT_GE(seen[i].percent, seen[i - 1].percent);
            if (seen[i].percent < 100) {
                EXPECT_GT(seen[i].msLeft, 0);
            }
            if (seen[i].percent > 0 && seen[i].percent < 100 && c.requests == 1) ++withinOneRequest;
        }
        // Even one request for everything moves the figures while its reply comes in.
        if (c.requests == 1) {
            EXPECT_GT(withinOneRequest, 10);
        }
    }
}

// Cancel asked for before the first, at a middle and at the last read: the download ends without
// a file, an earlier file keeps its bytes, and it says so.
TEST_F(DownloadTest, CancelEndsWithoutAFile) {
    for (const int32_t setting : {0, 7}) {
        // How often a whole download asks whether to stop.
        Prepare(setting);
        int asked = 0;
        ctx_->cancelRequested = [&] { return ++asked < 0; };
        ASSERT_TRUE(DownloadDataMemory(*ctx_, state_).outcome.ok);
        const int total = asked;
        ASSERT_GT(total, 3);
        for (const int at : {1, total / 2, total}) {
            SCOPED_TRACE(std::to_string(setting) + ": cancelled at " + std::to_string(at) + " of " +
                         std::to_string(total));
            Prepare(setting);
            std::ofstream(NameNow(), std::ios::binary) << "earlier";
            int count = 0;
            ctx_->cancelRequested = [&] { return ++count >= at; };
            const DownloadOutcome d = DownloadDataMemory(*ctx_, state_);
            EXPECT_TRUE(d.cancelled);
            EXPECT_FALSE(d.fileWritten);
            EXPECT_EQ(d.outcome.message, "Download cancelled.");
            EXPECT_EQ(d.outcome.kind, MessageKind::Information);
            EXPECT_EQ(Requests(mark_).empty(), at == 1) << "nothing is sent when cancelled at once";
            const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
            EXPECT_EQ(ReadFile(NameNow()), earlier);
            EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "DataLog"), {}), 1);
            // The link's hooks are its own again.
            EXPECT_FALSE(link_->CancelRequested);
            EXPECT_FALSE(link_->OnReplyBytes);
        }
    }
}

TEST_F(DownloadTest, NeedsAnInstrumentAddress) {
    Start({}, 0);
    NewDataOutcome n = LoadNewData(*ctx_, state_);
    EXPECT_EQ(n.download.outcome.kind, MessageKind::Information);
    EXPECT_EQ(n.download.outcome.message, "No Instr. ID.\rPlease execute \"Read Settings\"");
    EXPECT_TRUE(Requests().empty());

    // With an address, the identity is read again and a failure there does not stop it.
    state_.fields.iID = "01";
    state_.fields.serialId = "100000";
    box_->AddFault(SimFault::Silence().For(FaultTarget::Instrument(1)));
    n = LoadNewData(*ctx_, state_);
    EXPECT_EQ(n.read.outcome.message, "Communication Error.");
    EXPECT_TRUE(n.download.outcome.ok);
    EXPECT_TRUE(n.download.fileWritten);
}

}  // namespace
}  // namespace tw::instrument::test

namespace tw::instrument::test {
namespace {

TEST(ProgressFigures, PagesPercentAndTimeLeft) {
    const struct {
        DownloadProgress p;
        const char* text;
    } cases[] = {
        {{0, 255, 0, -1}, "Page 0 of 255 \u00b7 0 %"},
        {{120, 255, 47, 5200}, "Page 120 of 255 \u00b7 47 % \u00b7 about 6 s left"},
        {{10, 256, 3, 60000}, "Page 10 of 256 \u00b7 3 % \u00b7 about 1 min left"},
        {{10, 256, 3, 212001}, "Page 10 of 256 \u00b7 3 % \u00b7 about 3 min 33 s left"},
        {{255, 255, 100, 0}, "Page 255 of 255 \u00b7 100 %"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressFigures(c.p), c.text);
}

// An action of a few requests: the request under way, a share of its expected time within it,
// no time left once a request takes longer than expected, and a total that grows when more
// replies come than expected.
TEST(RequestProgress, CountsRequestsAndTheTimeWithinOne) {
    RequestProgressTracker t(4, 1000, 0);
    const struct {
        int replyEnds;    // replies that ended before `nowMs`, each at 1000 ms steps
        int64_t nowMs;
        RequestProgress p;
        const char* text;
    } cases[] = {
        {0, 0, {1, 4, 0, 4000}, "Request 1 of 4 \u00b7 0 % \u00b7 about 4 s left"},
        {0, 500, {1, 4, 12, 3500}, "Request 1 of 4 \u00b7 12 % \u00b7 about 4 s left"},
        {2, 2000, {3, 4, 50, 2000}, "Request 3 of 4 \u00b7 50 % \u00b7 about 2 s left"},
        {2, 3800, {3, 4, 73, -1}, "Request 3 of 4 \u00b7 73 % \u00b7 waiting for the reply"},
        {3, 3500, {4, 4, 87, 500}, "Request 4 of 4 \u00b7 87 % \u00b7 about 1 s left"},
        // Every expected reply has ended: finishing (or one more, repeated request).
        {4, 4000, {4, 4, 99, 0}, "Request 4 of 4 \u00b7 99 %"},
        {5, 5900, {5, 5, 99, 0}, "Request 5 of 5 \u00b7 99 %"},
    };
    int ended = 0;
    for (const auto& c : cases) {
        while (ended < c.replyEnds) t.ReplyEnded(1000 * ++ended);
        EXPECT_EQ(t.Now(c.nowMs), c.p) << c.nowMs;
        EXPECT_EQ(RequestFigures(c.p), c.text);
    }
}

}  // namespace
}  // namespace tw::instrument::test
