/*
 * Checks how a DataLog file is split into an optional 84-byte header and an image, which header
 * texts and settings values are read from it, and how a whole file is read from disk. Table cases
 * are built from FileBuilder files patched by WithSettings, run through ParseDataLog and then the
 * text helpers. Any value the file is too short to hold shows as "----".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/viewer/Fixtures.h"
#include "viewer/core/DataLog.h"
#include "tests/support/TestFolder.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;

// Returns a copy of file with values written one after another from imageStart + offset, so
// offsets count from the image start: 84 with a header, 0 for a bare image.
Bytes WithSettings(Bytes file, std::size_t imageStart, std::size_t offset,
                   std::initializer_list<uint8_t> values) {
    std::size_t i = imageStart + offset;
    for (uint8_t v : values) file[i++] = v;
    return file;
}

struct HeaderCase {
    const char* what;
    Bytes file;
    std::size_t headerSize;
    std::size_t imageSize;
    std::string serial;  // label texts
    std::string uploadTime;
    std::string cumulativeTime;
    std::string cumulativePressurizations;
};

// A file shorter than the four marker bytes 03 2D 31 2D is a bare image. The marker alone is still
// a header, with an empty serial and an upload time of just the joining space.
std::vector<HeaderCase> Cases() {
    const Bytes header = FileBuilder::WithHeader("87654321", "15.03.2010", "14:05");
    Bytes longLength = header;
    // Byte 63 is the serial length. Bytes 64 to 83 get the last digit of their index, so the 20
    // characters kept read 45678901234567890123.
    longLength[63] = 200;  // serial length byte beyond the capacity of 20
    for (std::size_t i = 64; i < 84; ++i) longLength[i] = static_cast<uint8_t>('0' + i % 10);
    // Decoded as Windows-1252, 0xE9 gives é and 0x80 gives the euro sign; the date field holds
    // only the 0x80 byte.
    Bytes latin = FileBuilder::WithHeader("S\xE9rie", "\x80", "12:00");
    // Cumulative time is a big-endian 3-byte value at image offset 6 (01 02 03 gives 66051). The
    // pressurization count is a big-endian 2-byte value at offset 19 (12 34 gives 4660). All-FF
    // bytes give 16777215 and 65535.
    return {
        {"DataLog file with header and settings area",
         WithSettings(WithSettings(header, 84, 6, {0x01, 0x02, 0x03}), 84, 19, {0x12, 0x34}), 84,
         64, "87654321", "15.03.2010 14:05", "66051 minutes", "4660"},
        {"a length byte above 20 is clamped to 20", longLength, 84, 64, "45678901234567890123",
         "15.03.2010 14:05", "0 minutes", "0"},
        {"header strings are Windows-1252", latin, 84, 64, "S\u00E9rie", "\u20AC 12:00",
         "0 minutes", "0"},
        {"a bare image: no header, values from the first bytes of the file",
         WithSettings(WithSettings(FileBuilder::Bare(), 0, 6, {0xFF, 0xFF, 0xFF}), 0, 19,
                      {0xFF, 0xFF}),
         0, 64, "----", "----", "16777215 minutes", "65535"},
        {"an image that ends before offset 21 has no pressurization count",
         FileBuilder::Bare().Truncate(20), 0, 20, "----", "----", "0 minutes", "----"},
        {"an image that ends before offset 9 has no cumulative time",
         FileBuilder::Bare().Truncate(8), 0, 8, "----", "----", "----", "----"},
        {"a header of 84 bytes has an empty image", FileBuilder::WithHeader().Truncate(84), 84, 0,
         "12345678", "15.03.2010 14:05", "----", "----"},
        {"a header cut inside the serial number keeps what is there",
         FileBuilder::WithHeader().Truncate(67), 84, 0, "123", "15.03.2010 14:05", "----", "----"},
        {"just the marker", Bytes{0x03, 0x2D, 0x31, 0x2D}, 84, 0, "", " ", "----", "----"},
        {"three bytes of the marker are a bare image", Bytes{0x03, 0x2D, 0x31}, 0, 3, "----",
         "----", "----", "----"},
        {"an empty file", Bytes{}, 0, 0, "----", "----", "----", "----"},
    };
}

TEST(DataLog, HeaderAndCumulativeValues) {
    for (const HeaderCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const DataLog log = ParseDataLog(c.file);
        EXPECT_EQ(log.headerSize, c.headerSize);
        EXPECT_EQ(log.ImageSize(), c.imageSize);
        EXPECT_EQ(SerialText(log), c.serial);
        EXPECT_EQ(UploadTimeText(log), c.uploadTime);
        const SettingsArea s = ReadSettingsArea(log);
        EXPECT_EQ(CumulativeTimeText(s), c.cumulativeTime);
        EXPECT_EQ(CumulativePressurizationsText(s), c.cumulativePressurizations);
    }
}

TEST(DataLog, SettingsAreaBytes) {
    // Offsets 4 and 5 hold temperature alarm and cylinder type. Offsets 12, 13 and 15 hold tag
    // memory duration, regulator location and time-remaining basis; offset 14 is written but not
    // checked.
    Bytes file = WithSettings(FileBuilder::Bare(), 0, 4, {0x5A, 0xAA});
    file = WithSettings(file, 0, 12, {0xAA, 0x55, 0x00, 0xAA});
    SettingsArea s = ReadSettingsArea(ParseDataLog(file));
    EXPECT_EQ(s.temperatureAlarm, std::optional<uint8_t>(0x5A));
    EXPECT_EQ(s.cylinderType, std::optional<uint8_t>(0xAA));
    EXPECT_EQ(s.tagMemoryDuration, std::optional<uint8_t>(0xAA));
    EXPECT_EQ(s.regulatorLocation, std::optional<uint8_t>(0x55));
    EXPECT_EQ(s.timeRemainingBasis, std::optional<uint8_t>(0xAA));

    // A 14-byte zero image reaches offset 13, so the regulator location is read while the
    // time-remaining basis at offset 15 is absent.
    s = ReadSettingsArea(ParseDataLog(Bytes(14, 0)));
    EXPECT_TRUE(s.regulatorLocation.has_value());
    EXPECT_FALSE(s.timeRemainingBasis.has_value());
}

// Gives each test its own fresh folder and removes it, with everything in it, afterwards.
class ReadWholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_viewer_read_");
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ReadWholeFileTest, ReadsEveryByteOrReportsTheSystemMessage) {
    Bytes content(200000);
    // Truncating i * 31 to a byte gives a pattern that repeats only every 256 bytes, so a
    // misplaced or dropped chunk changes the comparison.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 31);
    const std::string path = (dir_ / "image.bin").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));

    Bytes read;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(path, read, error)) << error;
    EXPECT_EQ(read, content);

    // A failed open reports "cannot open", the path and the system message. It also empties read,
    // which still held the earlier file.
    const std::string missing = (dir_ / "missing.DataLog").string();
    EXPECT_FALSE(ReadWholeFile(missing, read, error));
    EXPECT_EQ(error, "cannot open " + missing + ": No such file or directory");
    EXPECT_TRUE(read.empty());

#ifndef _WIN32
    const std::string folder = dir_.string();
    EXPECT_FALSE(ReadWholeFile(folder, read, error));
    EXPECT_EQ(error.rfind("cannot ", 0), 0u) << error;
    EXPECT_NE(error.find(folder + ": Is a directory"), std::string::npos) << error;
#endif
}

}  // namespace
}  // namespace tw::viewer
