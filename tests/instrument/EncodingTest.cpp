// Argument encodings, the settings page decoding, the temperature field rules and the DataLog
// naming and header: pure functions, checked against tables.
#include <gtest/gtest.h>

#include <cstring>

#include "instrument/core/Commands.h"
#include "instrument/core/DataLogWriter.h"
#include "instrument/core/Download.h"
#include "instrument/core/Settings.h"
#include "platform/DateFormat.h"

namespace tw::instrument {
namespace {

// BCD keeps one decimal digit per nibble, so 25 becomes 0x25. FromBcd gives nullopt when either
// nibble is above 9: 0x1A fails on the low nibble and 0xA1 on the high one.
TEST(Encoding, BcdBothWays) {
    struct Case {
        int value;
        uint8_t bcd;
    };
    const Case cases[] = {{0, 0x00}, {9, 0x09}, {10, 0x10}, {25, 0x25}, {59, 0x59}, {99, 0x99}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToBcd(c.value), c.bcd) << c.value;
        EXPECT_EQ(FromBcd(c.bcd), c.value) << int(c.bcd);
    }
    EXPECT_EQ(FromBcd(0x1A), std::nullopt);
    EXPECT_EQ(FromBcd(0xA1), std::nullopt);
}

// HexToInt takes upper- and lower-case digits and rejects empty text, letters beyond F and a
// leading space. Hex2 pads to at least two digits but never cuts a wider value, so 0x123 stays
// "123".
TEST(Encoding, HexToIntAndHex2) {
    EXPECT_EQ(HexToInt("01"), 1);
    EXPECT_EQ(HexToInt("1f"), 0x1F);
    EXPECT_EQ(HexToInt("0186A0"), 100000);
    EXPECT_EQ(HexToInt(""), std::nullopt);
    EXPECT_EQ(HexToInt("G1"), std::nullopt);
    EXPECT_EQ(HexToInt(" 1"), std::nullopt);
    EXPECT_EQ(Hex2(0x0A), "0A");
    EXPECT_EQ(Hex2(0xFF), "FF");
    EXPECT_EQ(Hex2(0x123), "123");
}

// The log line names each page read, each with a leading comma, from the start page for the page
// count. A count of zero leaves "AnzRead:" with nothing after it.
TEST(PageLog, LinesOfChunksAndOfTheSettingsRead) {
    EXPECT_EQ(PageLogLine(0, 7, 0, 7), "StartPage:0  Pagecount:7  AnzRead:,0,1,2,3,4,5,6");
    EXPECT_EQ(PageLogLine(7, 7, 7, 7), "StartPage:7  Pagecount:7  AnzRead:,7,8,9,10,11,12,13");
    EXPECT_EQ(PageLogLine(0, 0, 0, 0), "StartPage:0  Pagecount:0  AnzRead:");
}

// Only bytes 4, 5, 12, 13 and 15 go into InstrumentSettings, in that order; the 0x77 filler shows
// every other byte is ignored. Byte 15 must exist, so a 15-byte page gives nullopt and 16 bytes is
// the minimum.
TEST(SettingsPage, DecodesTheFiveOffsetsAndNeedsSixteenBytes) {
    std::vector<uint8_t> page(32, 0x77);
    page[4] = 0x94;
    page[5] = 0xBB;
    page[12] = 0xAA;
    page[13] = 0x55;
    page[15] = 0x00;
    const auto s = DecodeSettingsPage(page);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (InstrumentSettings{0x94, 0xBB, 0xAA, 0x55, 0x00}));
    page.resize(15);
    EXPECT_FALSE(DecodeSettingsPage(page));
    page.resize(16);
    EXPECT_TRUE(DecodeSettingsPage(page));
}

// Raw threshold byte -> what the temperature controls show.
TEST(SettingsPage, TemperatureShown) {
    struct Case {
        uint8_t raw;
        bool alarm;
        const char* tempL;
        int track;
    };
    // Raw bytes on the table give exact steps: 252 is 170 at track 5. 255 is above 170 and shows
    // 180 at track 6, and a byte below the table is clamped to 120 at track 0. Raw 0 turns the
    // alarm off and shows 160. 200 lies between 197 (150) and 222 (160): the text shows 151 and
    // the bar goes to track 4.
    const Case cases[] = {
        {255, true, "180", 6},  // 171 °F is above 170
        {252, true, "170", 5}, {222, true, "160", 4},
        {197, true, "150", 3}, {94, true, "120", 0},  // 104 °F clamped up
        {0, false, "160", 4},                         // alarm off
        {200, true, "151", 4},  // between two steps: the bar shows the next step up
    };
    for (const Case& c : cases) {
        // The other four bytes are fixed, valid choices, so only the threshold byte changes the
        // outcome.
        const SettingsControls ctl = ShowSettingsPage({c.raw, 0xAA, 0x00, 0x55, 0x00});
        EXPECT_EQ(ctl.temperatureAlarm, c.alarm) << int(c.raw);
        EXPECT_EQ(ctl.tempL, c.tempL) << int(c.raw);
        EXPECT_EQ(ctl.trackPosition, c.track) << int(c.raw);
    }
}

TEST(SettingsPage, ChoiceBytesShownAndUnknownBytesCheckNothing) {
    struct Case {
        InstrumentSettings s;
        Cylinder cylinder;
        TagMemory tag;
        Regulator regulator;
        TimeRemaining remaining;
    };
    // The field order is threshold, cylinder, tag memory, regulator, time remaining. Known bytes
    // select a choice, for example 0xBB for 3000 PSI and 0xAA for BMR. Any other byte, as in the
    // last case, selects None, so no choice is checked.
    const Case cases[] = {
        {{1, 0xAA, 0x00, 0x55, 0x00},
         Cylinder::Psi4500,
         TagMemory::Delete24h,
         Regulator::Mmr,
         TimeRemaining::ZeroPsi},
        {{1, 0xBB, 0xAA, 0xAA, 0xAA},
         Cylinder::Psi3000,
         TagMemory::KeepUntilNextRead,
         Regulator::Bmr,
         TimeRemaining::LowAlarmSetPoint},
        {{1, 0x00, 0x00, 0x55, 0x00},
         Cylinder::Psi2216,
         TagMemory::Delete24h,
         Regulator::Mmr,
         TimeRemaining::ZeroPsi},
        {{1, 0x12, 0x55, 0x00, 0xBB},
         Cylinder::None,
         TagMemory::None,
         Regulator::None,
         TimeRemaining::None},
    };
    for (const Case& c : cases) {
        const SettingsControls ctl = ShowSettingsPage(c.s);
        EXPECT_EQ(ctl.cylinder, c.cylinder);
        EXPECT_EQ(ctl.tagMemory, c.tag);
        EXPECT_EQ(ctl.regulator, c.regulator);
        EXPECT_EQ(ctl.timeRemaining, c.remaining);
    }
}

TEST(TemperatureField, TempLChangedKeepsRangeAndMovesTheBar) {
    struct Case {
        const char* typed;
        const char* kept;
        int track;
    };
    // TempLChanged rewrites the text in place. It clamps above 180 to 180 and maps below 120,
    // empty, non-numeric and negative text to 120. It returns the bar track on 10-degree steps
    // rounded up: 125 and 130 both give track 1, and 175 gives 6.
    const Case cases[] = {
        {"120", "120", 0}, {"125", "125", 1}, {"130", "130", 1}, {"175", "175", 6},
        {"180", "180", 6}, {"181", "180", 6}, {"999", "180", 6}, {"119", "120", 0},
        {"0", "120", 0},   {"", "120", 0},    {"abc", "120", 0}, {"-5", "120", 0},
    };
    for (const Case& c : cases) {
        std::string t = c.typed;
        EXPECT_EQ(TempLChanged(t), c.track) << c.typed;
        EXPECT_EQ(t, c.kept) << c.typed;
    }
    // Each track position's text maps back to that same position, so moving the bar and typing
    // agree.
    for (int p = 0; p <= 6; ++p) {
        std::string t = TempLForTrackPosition(p);
        EXPECT_EQ(TempLChanged(t), p);
    }
}

TEST(WriteArguments, TemperatureThresholdThroughTheTable) {
    struct Case {
        bool alarm;
        const char* tempL;
        uint8_t arg;
    };
    // The shown text is looked up in a table, for example 150 gives 197. 175 and 180 both give
    // 255, the top of the bar. With the alarm off the argument is 0x00, whatever the text.
    const Case cases[] = {
        {true, "120", 127},   {true, "130", 148},   {true, "140", 169}, {true, "150", 197},
        {true, "160", 222},   {true, "170", 252},   {true, "175", 255}, {true, "180", 255},
        {false, "160", 0x00}, {false, "180", 0x00},
    };
    for (const Case& c : cases) EXPECT_EQ(TemperatureArg(c.alarm, c.tempL), c.arg) << c.tempL;
}

TEST(WriteArguments, ChoiceCodes) {
    // None falls back to a fixed byte: 0x00 for the cylinder, the same byte as 2216 PSI, and 0xAA
    // for the other three.
    EXPECT_EQ(CylinderArg(Cylinder::Psi4500), 0xAA);
    EXPECT_EQ(CylinderArg(Cylinder::Psi3000), 0xBB);
    EXPECT_EQ(CylinderArg(Cylinder::Psi2216), 0x00);
    EXPECT_EQ(CylinderArg(Cylinder::None), 0x00);
    EXPECT_EQ(RegulatorArg(Regulator::Mmr), 0x55);
    EXPECT_EQ(RegulatorArg(Regulator::Bmr), 0xAA);
    EXPECT_EQ(RegulatorArg(Regulator::None), 0xAA);
    EXPECT_EQ(TimeRemainingArg(TimeRemaining::ZeroPsi), 0x00);
    EXPECT_EQ(TimeRemainingArg(TimeRemaining::LowAlarmSetPoint), 0xAA);
    EXPECT_EQ(TimeRemainingArg(TimeRemaining::None), 0xAA);
    EXPECT_EQ(TagMemoryArg(TagMemory::Delete24h), 0x00);
    EXPECT_EQ(TagMemoryArg(TagMemory::KeepUntilNextRead), 0xAA);
    EXPECT_EQ(TagMemoryArg(TagMemory::None), 0xAA);
}

TEST(DownloadPlan, ChunkSequences) {
    struct Case {
        int setting;
        size_t requests;
        PageChunk first;
        PageChunk secondLast;
        PageChunk last;
    };
    // A setting of 0, 255 or more gives one request for 255 pages. A negative setting plans as 7
    // does. The last chunk can be shorter than the rest, as 4 is with a setting of 7.
    const Case cases[] = {
        {0, 1, {0, 255}, {0, 255}, {0, 255}},
        {-3, 37, {0, 7}, {245, 7}, {252, 4}},
        {7, 37, {0, 7}, {245, 7}, {252, 4}},
        {5, 51, {0, 5}, {245, 5}, {250, 5}},
        {8, 32, {0, 8}, {240, 8}, {248, 8}},
        {1, 255, {0, 1}, {253, 1}, {254, 1}},
        {255, 1, {0, 255}, {0, 255}, {0, 255}},
        {1000, 1, {0, 255}, {0, 255}, {0, 255}},  // a count that fits no byte is capped
    };
    for (const Case& c : cases) {
        const auto chunks = DownloadChunks(c.setting);
        ASSERT_EQ(chunks.size(), c.requests) << c.setting;
        EXPECT_EQ(chunks.front(), c.first) << c.setting;
        // With a single chunk, the second-last check falls back to that same chunk.
        EXPECT_EQ(chunks[chunks.size() > 1 ? chunks.size() - 2 : 0], c.secondLast) << c.setting;
        EXPECT_EQ(chunks.back(), c.last) << c.setting;
        // Chunks follow each other without gap or overlap.
        for (size_t i = 1; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].firstPage, chunks[i - 1].firstPage + chunks[i - 1].pageCount);
        }
    }
}

TEST(DataLogFile, NameFromSerialAndTime) {
    // The name is the serial, then the date as yyyymmdd, then the time as hhmm. Seconds and
    // milliseconds are dropped without rounding, so 14:07:59.999 stays 1407.
    EXPECT_EQ(DataLogFileName("100000", {2024, 3, 5, 14, 7, 59, 999}),
              "100000_20240305_1407.DataLog");
    EXPECT_EQ(DataLogFileName("7", {2031, 12, 31, 0, 0, 0, 0}), "7_20311231_0000.DataLog");
}

TEST(DataLogFile, HeaderBytes) {
    // The dd.mm.yyyy format fixes the date text under test. The global settings are reset right
    // after building the header, so later tests see the defaults.
    FormatSettings fs;
    fs.shortDateFormat = "dd.mm.yyyy";
    fs.dateSeparator = '.';
    GlobalFormatSettings() = fs;
    const DataLogHeader h = BuildDataLogHeader({2024, 3, 5, 14, 7, 0, 0}, "100000");
    GlobalFormatSettings() = FormatSettings{};

    // The header is four 21-byte fields at offsets 0, 21, 42 and 63. Each field is a length byte,
    // then up to 20 characters, then zero padding. The four-byte marker is the first field's
    // length byte and its "-1-" text.
    ASSERT_EQ(h.size(), 84u);
    const uint8_t marker[] = {0x03, 0x2D, 0x31, 0x2D};
    EXPECT_EQ(std::memcmp(h.data(), marker, 4), 0);
    const struct {
        size_t offset;
        const char* text;
    } fields[] = {{0, "-1-"}, {21, "05.03.2024"}, {42, "14:07"}, {63, "100000"}};
    for (const auto& f : fields) {
        const size_t n = std::strlen(f.text);
        EXPECT_EQ(h[f.offset], n) << f.text;
        EXPECT_EQ(std::string(h.begin() + f.offset + 1, h.begin() + f.offset + 1 + n), f.text);
        // Every byte after the text, up to the end of its 21-byte field, must be zero.
        for (size_t i = f.offset + 1 + n; i < f.offset + 21; ++i) EXPECT_EQ(h[i], 0) << f.text;
    }
}

TEST(DataLogFile, HeaderStringsAreCutToTwenty) {
    // This overload takes date, time and serial as text. Any text over 20 characters is cut to 20,
    // and its length byte reads 20.
    const DataLogHeader h =
        BuildDataLogHeader("a date longer than twenty", "14:07", "123456789012345678901234");
    EXPECT_EQ(h[21], 20);
    EXPECT_EQ(std::string(h.begin() + 22, h.begin() + 42), "a date longer than t");
    EXPECT_EQ(h[63], 20);
    EXPECT_EQ(std::string(h.begin() + 64, h.begin() + 84), "12345678901234567890");
}

}  // namespace
}  // namespace tw::instrument
