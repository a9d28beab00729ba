// Every fault knob of the simulated box against every exchange of the instrument and tag cores:
// read settings, write settings, the one-request and the chunked download, tag read and tag
// write. Each fault applies to every request it fits from the moment it is set. For each cell:
// the message the user gets, no crash, a DataLog file only where one must be written, and no
// existing file damaged (the settings dump and DataLog files under the names a download could
// take exist beforehand).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ReliabilityFixture.h"
#include "instrument/core/DataLogWriter.h"
#include "instrument/core/Download.h"
#include "instrument/core/Outcome.h"
#include "instrument/core/ReadInstrument.h"
#include "instrument/core/WriteInstrument.h"
#include "tagwriter/core/TagOperations.h"

namespace tw::reliability {
namespace {

using instrument::kCommunicationError;
using sim::SimFault;
using tagwriter::kErrorReadingTag;
using tagwriter::kErrorWritingTag;

enum class Op { ReadSettings, WriteSettings, DownloadOne, DownloadChunked, TagRead, TagWrite };
constexpr Op kOps[] = {Op::ReadSettings,    Op::WriteSettings, Op::DownloadOne,
                       Op::DownloadChunked, Op::TagRead,       Op::TagWrite};
const char* OpName(Op op) {
    switch (op) {
        case Op::ReadSettings:
            return "ReadSettings";
        case Op::WriteSettings:
            return "WriteSettings";
        case Op::DownloadOne:
            return "DownloadOne";
        case Op::DownloadChunked:
            return "DownloadChunked";
        case Op::TagRead:
            return "TagRead";
        case Op::TagWrite:
            return "TagWrite";
    }
    return "?";
}

// Pages per request of the chunked download: five chunks, pages 0 to 254.
constexpr int kChunkPages = 51;
const std::string kOk;
// The tag write shows the write's message and then the read-back's.
const std::string kTagWriteFailed = std::string(kErrorWritingTag) + " / " + kErrorReadingTag;

struct Row {
    const char* knob;
    SimFault fault;
    // Expected messages, in the order of kOps; empty = success.
    std::string expected[6];
};

const Row kRows[] = {
    // The baseline: a knob set to apply no times.
    {"none", SimFault::SlowTrickle(0).Times(0), {kOk, kOk, kOk, kOk, kOk, kOk}},
    {"silence",
     SimFault::Silence(),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError,
      kErrorReadingTag, kTagWriteFailed}},
    // The frame end (last byte on the wire) is lost.
    {"drop last byte",
     SimFault::DropByte(-1),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError,
      kErrorReadingTag, kTagWriteFailed}},
    // The STX is damaged: no frame start.
    {"corrupt STX",
     SimFault::CorruptByte(1),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError,
      kErrorReadingTag, kTagWriteFailed}},
    // Page replies only: identity reads still work, the settings page never does; the write's
    // seven commands go through and its read-back fails.
    {"bad CRC",
     SimFault::BadCrc(),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError, kOk,
      kOk}},
    // Codes 3 to 14 only: the write fails at its first command, reads and downloads work.
    {"NAK", SimFault::MissingAck(), {kOk, kCommunicationError, kOk, kOk, kOk, kOk}},
    {"no data",
     SimFault::NoData(),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError, kOk,
      kOk}},
    {"error reply F1",
     SimFault::Error(0xF1),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError, kOk,
      kOk}},
    // Box requests only.
    {"box status 01",
     SimFault::BoxStatus(0x01),
     {kOk, kOk, kOk, kOk, kErrorReadingTag, kTagWriteFailed}},
    {"unplug after 5 bytes",
     SimFault::Unplug(5),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError,
      kErrorReadingTag, kTagWriteFailed}},
    {"slow 50 ms a byte", SimFault::SlowTrickle(50), {kOk, kOk, kOk, kOk, kOk, kOk}},
    // Gaps longer than the 10-second read time-out.
    {"slow 20 s a byte",
     SimFault::SlowTrickle(20000),
     {kCommunicationError, kCommunicationError, kCommunicationError, kCommunicationError,
      kErrorReadingTag, kTagWriteFailed}},
    {"garbage before", SimFault::GarbageBefore(), {kOk, kOk, kOk, kOk, kOk, kOk}},
    {"stale bytes after", SimFault::TrailingStale(), {kOk, kOk, kOk, kOk, kOk, kOk}},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.knob; }

const Bytes kOldDump = {'O', 'L', 'D', ' ', 'D', 'U', 'M', 'P'};
const Bytes kOldDataLog = {'O', 'L', 'D', ' ', 'D', 'A', 'T', 'A', 'L', 'O', 'G'};

// DataLog files under every name a download of serial 100000 could take this hour.
void PlantFiles(const fs::path& dir) {
    WriteBytes(dir / "Work" / "eeprom.dump", kOldDump);
    for (int minute = 0; minute < 60; ++minute) {
        char name[64];
        std::snprintf(name, sizeof name, "100000_20240305_14%02d.DataLog", minute);
        WriteBytes(dir / "DataLog" / name, kOldDataLog);
    }
}

struct Result {
    std::string message;
    bool fileExpected = false;  // a download reports a file written
    std::string path;           // the file it wrote
};

class FaultMatrix : public ::testing::TestWithParam<Row> {};

TEST_P(FaultMatrix, EveryExchangeEndsAsTheUserMustSeeIt) {
    const Row& row = GetParam();
    for (size_t i = 0; i < std::size(kOps); ++i) {
        const Op op = kOps[i];
        SCOPED_TRACE(std::string(row.knob) + " x " + OpName(op));
        const int32_t pages = op == Op::DownloadChunked ? kChunkPages : 0;
        SimBoxFixture f(TestFolder("tw_rel_"), sim::SimConfig{}, pages);
        ASSERT_TRUE(f.Opened());
        PlantFiles(f.Dir());

        // What the user did before the fault: a read, for everything that needs one.
        const bool needsRead =
            op == Op::WriteSettings || op == Op::DownloadOne || op == Op::DownloadChunked;
        if (needsRead) {
            ASSERT_TRUE(instrument::ReadInstrument(f.Context(), f.state, true).outcome.ok);
            WriteBytes(f.Dir() / "Work" / "eeprom.dump", kOldDump);
        }
        SimFault fault = row.fault;
        if (std::string(row.knob) != "none") fault.Times(sim::kAlways);
        f.Box().AddFault(fault);
        const Snapshot before = f.Files();

        Result r;
        bool tagHoldsWritten = false;
        switch (op) {
            case Op::ReadSettings:
                r.message = instrument::ReadInstrument(f.Context(), f.state, true).outcome.message;
                break;
            case Op::WriteSettings:
                r.message = instrument::WriteInstrument(f.Context(), f.state, true).outcome.message;
                break;
            case Op::DownloadOne:
            case Op::DownloadChunked: {
                const auto d = instrument::DownloadDataMemory(f.Context(), f.state);
                r.message = d.outcome.message;
                r.fileExpected = d.fileWritten;
                r.path = d.path;
                break;
            }
            case Op::TagRead:
                r.message = tagwriter::ReadTag(f.Link()).message;
                break;
            case Op::TagWrite: {
                const auto w = tagwriter::WriteTagAndReadBack(f.Link(), tagwriter::TagKind::Name,
                                                              "JOHN SMITH");
                ASSERT_TRUE(w.readBack.has_value());
                r.message = w.write.message.empty() && w.readBack->message.empty()
                                ? ""
                                : w.write.message + " / " + w.readBack->message;
                tagHoldsWritten = w.TagHoldsWritten();
                break;
            }
        }
        const std::string& expected = row.expected[i];
        const bool download = op == Op::DownloadOne || op == Op::DownloadChunked;
        // A failed download's message goes on with how far it came and what became of it.
        EXPECT_EQ(download ? r.message.substr(0, r.message.find('\n')) : r.message, expected);
        const bool ok = expected.empty();

        // Files: only what the operation is allowed to write has changed.
        const FileChanges changes = Compare(before, f.Files());
        EXPECT_TRUE(changes.removed.empty());
        std::vector<std::string> touched = changes.created;
        touched.insert(touched.end(), changes.changed.begin(), changes.changed.end());
        for (const std::string& name : touched) EXPECT_EQ(name.find(".tmp"), std::string::npos);
        switch (op) {
            case Op::ReadSettings:
            case Op::WriteSettings:
                // The settings dump is rewritten only by a read that got its page.
                if (ok) {
                    EXPECT_EQ(touched, std::vector<std::string>{"Work/eeprom.dump"});
                    EXPECT_EQ(ReadBytes(f.Dir() / "Work" / "eeprom.dump"), f.state.dataStream);
                } else {
                    EXPECT_TRUE(touched.empty());
                }
                break;
            case Op::DownloadOne: {
                // One request: the complete file when it succeeds; otherwise at most the whole
                // pages that came, under the partial name.
                EXPECT_EQ(r.fileExpected, ok);
                if (touched.empty()) {
                    EXPECT_FALSE(ok);
                    break;
                }
                ASSERT_EQ(touched.size(), 1u);
                const fs::path written = f.Dir() / touched[0];
                EXPECT_EQ(written.string().find("_partial") != std::string::npos, !ok);
                if (ok) {
                    EXPECT_EQ(written, fs::path(r.path));
                }
                const Bytes file = ReadBytes(written);
                ASSERT_GE(file.size(), instrument::kDataLogHeaderSize + 32u);
                EXPECT_EQ(file, f.state.dataStream);
                EXPECT_EQ((file.size() - instrument::kDataLogHeaderSize) % 32u, 0u);
                // Read Pages (0, 255) covers pages 0 to 254.
                const Bytes& memory = f.Box().Instrument().Memory();
                if (ok) {
                    ASSERT_EQ(file.size(), instrument::kDataLogHeaderSize + 255u * 32u);
                }
                EXPECT_TRUE(std::equal(file.begin() + instrument::kDataLogHeaderSize, file.end(),
                                       memory.begin()));
                break;
            }
            case Op::DownloadChunked:
                EXPECT_EQ(r.fileExpected, ok);
                if (ok) {
                    ASSERT_EQ(touched.size(), 1u);
                    const Bytes file = ReadBytes(r.path);
                    const Bytes& memory = f.Box().Instrument().Memory();
                    ASSERT_EQ(file.size(), instrument::kDataLogHeaderSize + 255u * 32u);
                    EXPECT_TRUE(std::equal(file.begin() + instrument::kDataLogHeaderSize,
                                           file.end(), memory.begin()));
                } else {
                    EXPECT_TRUE(touched.empty());
                }
                break;
            case Op::TagRead:
            case Op::TagWrite:
                EXPECT_TRUE(touched.empty());
                if (op == Op::TagWrite) {
                    EXPECT_EQ(tagHoldsWritten, ok);
                }
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Knobs, FaultMatrix, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name = info.param.knob;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace tw::reliability
