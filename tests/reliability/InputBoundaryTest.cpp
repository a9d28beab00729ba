// Input boundaries: file names built from device data, file sizes taken from the file system,
// and the inputs the fuzz targets found (kept here byte for byte).
#include <gtest/gtest.h>

#include <string>

#include "ReliabilityFixture.h"
#include "instrument/core/DataLogWriter.h"
#include "instrument/core/Download.h"
#include "instrument/core/ReadInstrument.h"
#include "platform/DateFormat.h"
#include "platform/Settings.h"
#include "viewer/core/DataLog.h"

namespace tw::reliability {
namespace {

const LocalDateTime kWhen{2024, 3, 5, 14, 7, 0, 0};

TEST(DataLogFileName, NoSerialTextNamesAFileOutsideTheFolder) {
    const struct {
        std::string serial;
        std::string name;
    } cases[] = {
        {"100000", "100000_20240305_1407.DataLog"},
        {"", "_20240305_1407.DataLog"},
        {"../../etc/x", ".._.._etc_x_20240305_1407.DataLog"},
        {"..\\..\\Windows", ".._.._Windows_20240305_1407.DataLog"},
        {"C:evil", "C_evil_20240305_1407.DataLog"},
        {std::string("a\0b\n\x7F", 5), "a_b___20240305_1407.DataLog"},
        {"*?\"<>|", "_______20240305_1407.DataLog"},
    };
    for (const auto& c : cases) {
        const std::string name = instrument::DataLogFileName(c.serial, kWhen);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(fs::path(name).filename().string(), name) << "a single name, no folders";
    }
}

// The serial number comes from three identity bytes of the device; whatever they are, the file
// lands in the DataLog folder under the serial's decimal digits.
TEST(DataLogFileName, DeviceSerialBytesGiveADecimalNameInTheFolder) {
    for (uint32_t serial : {0u, 0x101003u, 0x2F2E2Eu, 0xFFFFFFu}) {
        SCOPED_TRACE(serial);
        sim::SimConfig config;
        config.instrument.serialNumber = serial;
        SimBoxFixture f(TestFolder("tw_rel_"), config);
        ASSERT_TRUE(f.Opened());
        ASSERT_TRUE(instrument::ReadInstrument(f.Context(), f.state, false).outcome.ok);
        EXPECT_EQ(f.state.fields.serialId, std::to_string(serial));
        const auto d = instrument::DownloadDataMemory(f.Context(), f.state);
        ASSERT_TRUE(d.fileWritten) << d.outcome.message;
        EXPECT_EQ(fs::path(d.path).parent_path(), f.Dir() / "DataLog");
        EXPECT_EQ(fs::path(d.path).filename().string(),
                  std::to_string(serial) + "_20240305_1407.DataLog");
    }
}

// Sparse files of gigabytes cost nothing on Linux file systems; elsewhere they may be real.
#ifdef __linux__
TEST(ReadWholeFile, RefusesAFileTooLargeForADataLogInsteadOfExhaustingMemory) {
    const fs::path dir = TestFolder("tw_rel_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path big = dir / "sparse.DataLog";
    WriteBytes(big, {0x03, 0x2D, 0x31, 0x2D});
    // A sparse file: no disk space, but a size no viewer could hold.
    fs::resize_file(big, std::uintmax_t{4} << 30);
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(viewer::ReadWholeFile(big.string(), bytes, error));
    EXPECT_EQ(error,
              "cannot read " + big.string() + ": the file is larger than a DataLog file can be");
    EXPECT_TRUE(bytes.empty());
    fs::remove_all(dir);
}

TEST(SettingsFile, OneTooLargeToBeASettingsFileGivesTheDefaults) {
    const fs::path dir = TestFolder("tw_rel_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path ini = dir / "tarnwick.ini";
    const std::string text = "[Settings]\nReadPageCount=5\n";
    WriteBytes(ini, Bytes(text.begin(), text.end()));
    EXPECT_EQ(ReadProgramSettings(ini.string()).readPageCount, 5);
    fs::resize_file(ini, std::uintmax_t{4} << 30);  // sparse: no disk space used
    EXPECT_EQ(ReadProgramSettings(ini.string()).readPageCount, 0);
    fs::remove_all(dir);
}
#endif

// Locale short date patterns (as QLocale or a customised Windows setting gives them) are taken
// only when dates written in them can be typed back; otherwise start-up falls back to
// yyyy-mm-dd. The last two patterns are inputs of the dates fuzz target.
TEST(ApplyLocaleShortDatePattern, TakesOnlyPatternsWhoseDatesParseBack) {
    const struct {
        std::string pattern;
        bool taken;
    } cases[] = {
        {"dd.MM.yyyy", true},     // German
        {"M/d/yy", true},         // US English
        {"yyyy. MM. dd.", false},  // Hungarian: too wide for the fixed positions of typing
        {"yyyyMMdd", false},      // no separator between the fields
        {"1 dd.MM.yyyy", false},  // a number as literal text before the date
        {"d/M\x17/yy", false},    // fuzz input: control character after the month
        {"/dM/yy", false},        // fuzz input: day and month without a separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        FormatSettings fs;
        ASSERT_EQ(ApplyLocaleShortDatePattern(c.pattern, fs), c.taken);
        if (!c.taken) {
            EXPECT_EQ(fs.shortDateFormat, "yyyy-mm-dd");
            continue;
        }
        NormalizeShortDateFormat(fs);
        const LocalDateTime date{Now().year, 12, 28, 0, 0, 0, 0};
        LocalDateTime back;
        ASSERT_TRUE(TryStrToDate(FormatDateTime(fs.shortDateFormat, date, fs), back, fs));
        EXPECT_EQ(back.month, 12);
        EXPECT_EQ(back.day, 28);
    }
}

}  // namespace
}  // namespace tw::reliability
