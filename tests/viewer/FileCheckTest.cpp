// Is this file sound? The rules of CheckDataLog on small fixtures, real downloads of the
// simulated instrument that must never be warned about, and each class of file as the file
// commands of tarnwick-cli meet it: the warnings on stderr, the exit status, stdout as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FileCommands.h"
#include "sim/DataMemoryGenerator.h"
#include "tests/support/TestFolder.h"
#include "tests/viewer/FileFolderFixture.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/RecordDecoder.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;
using test::FileFolderTest;
using test::kMarch15;
using Kind = FileWarningKind;

// Length of the DataLog header; the memory image comes behind it, with its records 64 bytes
// further on, at file offset 148.
constexpr std::size_t kHeader = 84;

// A bare image of `size` bytes whose settings area holds valid codes (cylinder 2216 psi, delete
// the ID after 24 hours, MMR, 0 psi) and whose record area is `records` followed by zeros.
Bytes BareImage(std::size_t size, const Bytes& records = {}) {
    // Starts all zero. Of the coded settings offsets 5, 12, 13 and 15, only 13 lacks 0x00 among
    // its codes, so it alone must be written for the settings to pass.
    Bytes image(size, 0x00);
    if (size > 13) image[13] = 0x55;
    // Records go where a bare image's record area begins, at 64; the bound clips them to the
    // image, so an image of 64 bytes or fewer gets none.
    for (std::size_t i = 0; i < records.size() && 64 + i < size; ++i) image[64 + i] = records[i];
    return image;
}

Bytes WithHeader(const Bytes& image) {
    // Keeps only the 84 header bytes of a built file, so everything behind the header comes from
    // `image`.
    Bytes file = FileBuilder::WithHeader().Truncate(kHeader);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The record bytes FileBuilder writes behind its settings area.
Bytes Records(const FileBuilder& b) {
    // For a Bare() builder the records are what follows its 64-byte settings area, ready for
    // BareImage to place again at 64 in an image of another size.
    const Bytes all = b.Build();
    return Bytes(all.begin() + 64, all.end());
}

// Reduces warnings to their kinds in order, for checks that do not compare texts.
std::vector<Kind> KindsOf(const std::vector<FileWarning>& warnings) {
    std::vector<Kind> kinds;
    for (const FileWarning& w : warnings) kinds.push_back(w.kind);
    return kinds;
}

// Opening of each NotMemoryImage text; the reasons follow the colon, joined by ", and" when there
// are two.
const std::string kBare =
    "The file has no DataLog header and was read as a bare memory image; it does not look like "
    "one: ";

// Settings and size are judged only for a file without a header. With a header, a memory that is
// not a whole instrument memory is reported as cut off. NothingDecoded follows the other warning
// when no header, settings area or record could be read.
TEST(FileCheck, Rules) {
    // A start record and two minutes: 12 bytes.
    const Bytes session = Records(FileBuilder::Bare().Start(kMarch15).Minutes({0, 1}));
    Bytes nameTagAtTheEnd = BareImage(8192, session);
    // 8192 bytes is 256 pages of 32, a whole memory, so the record running past its end is not
    // reported as cut off.
    nameTagAtTheEnd[8188] = 0x03;  // a name tag record would need 20 bytes from here
    Bytes oddCylinder = BareImage(8192, session);
    // Offset 5 accepts only 0x00, 0xAA and 0xBB, so 0x12 spoils the settings while the size stays
    // right.
    oddCylinder[5] = 0x12;
    // An erased chip reads 0xFF everywhere: the size is right, but the settings offsets hold no
    // codes and nothing decodes.
    Bytes erased(8192, 0xFF);
    struct Case {
        const char* name;
        Bytes file;
        std::vector<FileWarning> warnings;
    };
    // 8160 is 255 pages of 32, so the first row is a whole download, while 8000 is not 255 or 256
    // times any allowed page size. The cut-off minute sits at 64 + 4 = 68 in a 70-byte file, and
    // the name tag at 148 + 4 + 4 = 156. Behind a header, memories of 64 + 12 = 76 and 64 + 8 + 2
    // = 74 bytes are not a memory size, so those rows warn Truncated rather than NotMemoryImage.
    const Case cases[] = {
        {"a whole download", WithHeader(BareImage(8160, session)), {}},
        {"a whole download with settings no instrument stores",
         WithHeader(oddCylinder),
         {}},  // settings are judged only without a header
        {"a cleared memory, bare", BareImage(4096), {}},
        {"a record that runs past the end of a whole memory is not a cut-off file",
         nameTagAtTheEnd,
         {}},
        {"bare, memory size, one setting off",
         oddCylinder,
         {{Kind::NotMemoryImage, kBare + "its settings area holds values no instrument stores."}}},
        {"bare, settings valid, size off",
         BareImage(8000, session),
         {{Kind::NotMemoryImage,
           kBare + "its size, 8000 bytes, is not that of an instrument's memory."}}},
        {"bare, shorter than the settings area",
         BareImage(40),
         {{Kind::NotMemoryImage,
           kBare + "its 40 bytes do not even hold the 64-byte settings area."},
          {Kind::NothingDecoded,
           "Nothing could be decoded: the file holds no whole DataLog header, no settings area "
           "of an instrument and no record."}}},
        {"an erased memory chip: right size, nothing in it",
         erased,
         {{Kind::NotMemoryImage, kBare + "its settings area holds values no instrument stores."},
          {Kind::NothingDecoded,
           "Nothing could be decoded: the file holds no whole DataLog header, no settings area "
           "of an instrument and no record."}}},
        {"bare with a cut-off minute",
         FileBuilder::Bare().Start(kMarch15).Raw({0x80, 0x5A}),
         {{Kind::NotMemoryImage,
           kBare + "its size, 70 bytes, is not that of an instrument's memory, and its settings "
                   "area holds values no instrument stores."},
          {Kind::Truncated,
           "The last record is cut off (truncated): the minute data record at file offset 68 is "
           "4 bytes long, but the file ends 2 bytes into it."}}},
        {"header cut off",
         FileBuilder::WithHeader().Truncate(50),
         {{Kind::Truncated,
           "The DataLog header is cut off (truncated): the file ends after 50 of its 84 bytes."},
          {Kind::NothingDecoded,
           "Nothing could be decoded: the file holds no whole DataLog header, no settings area "
           "of an instrument and no record."}}},
        {"the marker alone",
         FileBuilder::WithHeader().Truncate(4),
         {{Kind::Truncated,
           "The DataLog header is cut off (truncated): the file ends after 4 of its 84 bytes."},
          {Kind::NothingDecoded,
           "Nothing could be decoded: the file holds no whole DataLog header, no settings area "
           "of an instrument and no record."}}},
        {"name tag cut off after a download's header",
         FileBuilder::WithHeader().Start(kMarch15).Minutes({0}).Raw(
             {0x03, 'A', 'N', 'N', 'A', ' '}),
         {{Kind::Truncated,
           "The last record is cut off (truncated): the name tag record at file offset 156 is 20 "
           "bytes long, but the file ends 6 bytes into it."}}},
        {"a download that ends at a record boundary",
         FileBuilder::WithHeader().Start(kMarch15).Minutes({0, 1}),
         {{Kind::Truncated,
           "The data memory image is incomplete or cut off (truncated): its 76 bytes are not a "
           "whole instrument memory of 255 or 256 pages."}}},
        {"stray bytes of no record kind at the end are no record",
         FileBuilder::WithHeader().Start(kMarch15).Minutes({0}).Raw({0x00, 0x00}),
         {{Kind::Truncated,
           "The data memory image is incomplete or cut off (truncated): its 74 bytes are not a "
           "whole instrument memory of 255 or 256 pages."}}},
        {"a header alone (a download that brought nothing)",
         FileBuilder::WithHeader().Truncate(84),
         {{Kind::Truncated,
           "The data memory image is incomplete or cut off (truncated): its 0 bytes are not a "
           "whole instrument memory of 255 or 256 pages."}}},
    };
    // Each list is compared whole, so an extra, missing or reordered warning, or a changed text,
    // fails the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckDataLog(ParseDataLog(c.file)), c.warnings);
    }
}

// An instrument memory is 255 or 256 pages, each a power of two from 16 to 4096 bytes. At every
// page size, 254 or 257 pages and a size 4 bytes short are refused.
TEST(FileCheck, InstrumentMemorySizes) {
    for (std::size_t page = 16; page <= 4096; page *= 2) {
        for (std::size_t pages : {255u, 256u}) {
            EXPECT_TRUE(IsInstrumentMemorySize(pages * page)) << pages << " x " << page;
            EXPECT_FALSE(IsInstrumentMemorySize(pages * page - 4)) << pages << " x " << page;
        }
        EXPECT_FALSE(IsInstrumentMemorySize(254 * page)) << page;
        EXPECT_FALSE(IsInstrumentMemorySize(257 * page)) << page;
    }
    // Pages of 8, 48 and 8192 bytes are refused as well, as are sizes 0 and 64.
    for (std::size_t size : {0u, 64u, 255u * 8, 256u * 8, 255u * 48, 256u * 48, 256u * 8192}) {
        EXPECT_FALSE(IsInstrumentMemorySize(size)) << size;
    }
}

TEST(FileCheck, EachCodedSettingHasItsCodes) {
    struct Setting {
        std::size_t offset;
        std::vector<uint8_t> codes;
    };
    const Setting settings[] = {
        {5, {0x00, 0xAA, 0xBB}}, {12, {0x00, 0xAA}}, {13, {0x55, 0xAA}}, {15, {0x00, 0xAA}}};
    // Steps one coded offset at a time through all 256 values on an otherwise valid image; the
    // check must pass exactly for the listed codes.
    for (const Setting& s : settings) {
        for (int v = 0; v < 256; ++v) {
            Bytes image = BareImage(8192);
            image[s.offset] = static_cast<uint8_t>(v);
            const bool code =
                std::find(s.codes.begin(), s.codes.end(), static_cast<uint8_t>(v)) != s.codes.end();
            EXPECT_EQ(LooksLikeInstrumentSettings(ParseDataLog(image)), code)
                << "offset " << s.offset << " value " << v;
        }
    }
    // The temperature alarm and the counters may hold anything.
    Bytes image = BareImage(8192);
    // 0xC7 is in none of the code lists, so passing with it shows these offsets go unchecked.
    for (std::size_t off : {4u, 6u, 7u, 8u, 19u, 20u, 63u}) image[off] = 0xC7;
    EXPECT_TRUE(LooksLikeInstrumentSettings(ParseDataLog(image)));
    // 63 bytes cannot hold the 64-byte area, so the check fails even though byte 13 is set.
    EXPECT_FALSE(LooksLikeInstrumentSettings(ParseDataLog(BareImage(63))));
    // With a header the area begins behind it.
    EXPECT_TRUE(LooksLikeInstrumentSettings(ParseDataLog(WithHeader(BareImage(64)))));
}

// What a download of the simulated instrument writes (the DataLog header and the whole memory,
// 255 or 256 pages) and the same memory without its header: never a warning, whether the
// memory is full, three quarters full or cleared.
TEST(FileCheck, RealDownloadsAreNeverWarnedAbout) {
    // Counts the runs so the last check can confirm that every combination was tried.
    int checked = 0;
    for (int pages : {255, 256}) {
        for (int pageSize : {16, 32, 64, 256}) {
            for (uint32_t seed = 1; seed <= 12; ++seed) {
                sim::DataMemoryConfig config;
                config.seed = seed;
                config.pages = pages;
                config.pageSize = pageSize;
                // Even seeds turn withDleEtx on, so both of its settings are covered.
                config.withDleEtx = seed % 2 == 0;
                if (seed % 3 == 0) config.sessions = 400;  // more than fit: the memory is full
                Bytes image = sim::GenerateDataMemory(config).image;
                // Seed 12 is also a multiple of 3, so the memory cleared here is a full one; the
                // 64 settings bytes before the fill stay.
                if (seed == 12) std::fill(image.begin() + 64, image.end(), 0x00);  // cleared
                SCOPED_TRACE(std::to_string(pages) + " pages of " + std::to_string(pageSize) +
                             ", seed " + std::to_string(seed));
                // The same memory is checked with the header and bare; neither may give any
                // warning.
                EXPECT_EQ(CheckDataLog(ParseDataLog(WithHeader(image))),
                          std::vector<FileWarning>{});
                EXPECT_EQ(CheckDataLog(ParseDataLog(image)), std::vector<FileWarning>{});
                ++checked;
            }
        }
    }
    // 2 page counts x 4 page sizes x 12 seeds.
    EXPECT_EQ(checked, 2 * 4 * 12);
}

// Each class of file through the file commands.
class FileClasses : public FileFolderTest {};

// A download of the simulated instrument, 256 pages of 32 bytes, serial 12345678.
Bytes Download() {
    // Only the seed is set; every other field keeps its default.
    sim::DataMemoryConfig config;
    config.seed = 5;
    return WithHeader(sim::GenerateDataMemory(config).image);
}

// File offset of the last minute data record the walk decodes.
std::size_t LastMinuteOffset(const Bytes& file) {
    std::size_t last = 0;
    // Events arrive in walk order, so the last MinuteData seen wins; the result stays 0 when the
    // walk finds none.
    ForEachEvent(ParseDataLog(file), [&](const DecodedEvent& e) {
        if (e.kind == RecordKind::MinuteData) last = static_cast<std::size_t>(e.offset);
    });
    return last;
}

TEST_F(FileClasses, WarningsExitStatusAndUnchangedOutput) {
    const Bytes download = Download();
    const std::size_t lastMinute = LastMinuteOffset(download);
    // Keeps the cut points below inside the record area, well past the 148 bytes of header and
    // settings.
    ASSERT_GT(lastMinute, 1000u);
    const std::string text =
        "Service report, unit 4711\r\nAll checks passed; no fault found.\r\n"
        "Next service due in March.\r\n";
    // Read without a header, the text gives ---- for serial and upload time, and its own bytes
    // become the cumulative values, read big-endian.
    const Bytes textFile(text.begin(), text.end());
    const std::string missing = (dir_ / "missing.DataLog").string();

    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<Kind> kinds;
        const char* phrase;    // a phrase every warning's text holds
        const char* header;    // stdout of "header", nullptr when not compared
        const char* sessions;  // stdout of "sessions", nullptr when not compared
        int status;
    };
    // Stdout is compared only where given, and an empty phrase matches any text. The bare row
    // drops the 84 header bytes. lastMinute + 3 ends the file 3 bytes into a 4-byte minute;
    // cutting at lastMinute leaves a memory too short to be whole. A header cut at 50 still prints
    // serial and upload time but ---- for the cumulative values. 8160 bytes of 0xFF have an
    // instrument's size but no valid settings or record, so the session list is empty. Only the
    // empty file is refused, with status 1.
    const Case cases[] = {
        {"a real download", download, {}, "", nullptr, nullptr, 0},
        {"a bare image of an instrument's size",
         Bytes(download.begin() + kHeader, download.end()),
         {},
         "",
         nullptr,
         nullptr,
         0},
        {"a text file",
         textFile,
         {Kind::NotMemoryImage, Kind::NothingDecoded},
         "",
         // The cumulative values are the text's bytes 6..8 ("e r") and 19..20 ("t ").
         "Serial #: ----\nInstrument Upload Time: ----\nCumulative pressurizations: 29728\n"
         "Cumulative Time: 6627442 minutes\n",
         "",
         0},
        {"a download whose header is cut off",
         Bytes(download.begin(), download.begin() + 50),
         {Kind::Truncated, Kind::NothingDecoded},
         "",
         "Serial #: \nInstrument Upload Time: 15.03.2010 14:05\n"
         "Cumulative pressurizations: ----\nCumulative Time: ----\n",
         "",
         0},
        {"a download whose last record is cut off",
         Bytes(download.begin(), download.begin() + static_cast<std::ptrdiff_t>(lastMinute) + 3),
         {Kind::Truncated},
         "the minute data record at file offset",
         nullptr,
         nullptr,
         0},
        {"a download cut off at a record boundary",
         Bytes(download.begin(), download.begin() + static_cast<std::ptrdiff_t>(lastMinute)),
         {Kind::Truncated},
         "not a whole instrument memory",
         nullptr,
         nullptr,
         0},
        {"a file with nothing decodable",
         Bytes(8160, 0xFF),
         {Kind::NotMemoryImage, Kind::NothingDecoded},
         "",
         nullptr,
         "",
         0},
        {"an empty file", {}, {}, "", nullptr, nullptr, 1},
    };
    // Each row runs through all seven commands; args.front() names the command and is then
    // replaced by the path.
    const std::vector<std::vector<std::string>> commands = {
        {"events"}, {"sessions"},        {"minutes"},         {"hexdump"},
        {"header"}, {"export", "--csv"}, {"export", "--json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("file.DataLog", c.bytes);
        std::string expectedErr;
        // For a readable file the expected stderr comes from CheckDataLog on the same bytes, one
        // "warning: " line per warning, in order.
        if (c.status == 0) {
            const std::vector<FileWarning> warnings = CheckDataLog(ParseDataLog(c.bytes));
            EXPECT_EQ(KindsOf(warnings), c.kinds);
            for (const FileWarning& w : warnings) {
                EXPECT_NE(w.text.find(c.phrase), std::string::npos) << w.text;
                if (w.kind == Kind::NotMemoryImage) {
                    EXPECT_NE(w.text.find("read as a bare memory image; it does not look like one"),
                              std::string::npos);
                }
                if (w.kind == Kind::Truncated) {
                    EXPECT_NE(w.text.find("cut off (truncated)"), std::string::npos);
                }
                expectedErr += "warning: " + w.text + "\n";
            }
        } else {
            // An empty file gets only this refusal on stderr, with no warnings.
            expectedErr = "cannot read " + path + ": the file is empty\n";
        }
        for (std::vector<std::string> args : commands) {
            const std::string command = args.front();
            args.front() = path;
            std::ostringstream out, err;
            EXPECT_EQ(cli::RunFileCommand(command, args, out, err), c.status) << command;
            // Each line is a message of the command that says it.
            std::string expected;
            std::istringstream lines(expectedErr);
            // Every stderr line is prefixed with the program name and the command.
            for (std::string line; std::getline(lines, line);) {
                expected += "tarnwick-cli " + command + ": " + line + "\n";
            }
            EXPECT_EQ(err.str(), expected) << command;
            if (c.status != 0) {
                // A refused file leaves stdout empty, and the output checks below are skipped.
                EXPECT_EQ(out.str(), "") << command;
                continue;
            }
            // Standard output is what the file decodes to, with no trace of the warnings.
            EXPECT_EQ(out.str().find("warning"), std::string::npos) << command;
            if (command == "events") {
                std::ostringstream events;
                // The events command must print exactly what WriteEventLog writes for the parsed
                // file, with warnings or without.
                WriteEventLog(events, ParseDataLog(c.bytes));
                EXPECT_EQ(out.str(), events.str());
            }
            if (command == "header" && c.header != nullptr) {
                EXPECT_EQ(out.str(), c.header);
            }
            if (command == "sessions" && c.sessions != nullptr) {
                EXPECT_EQ(out.str(), c.sessions);
            }
        }
    }

    // An unreadable path: the system's message, exit status 1, nothing on stdout.
    for (const std::string& path : {missing, dir_.string()}) {
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunFileCommand("sessions", {path}, out, err), 1) << path;
        // rfind from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(err.str().rfind("tarnwick-cli sessions: cannot ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace tw::viewer
