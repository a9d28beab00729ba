/*
 * Checks the viewer's text helpers against fixed tables. The helpers turn instrument minute counts
 * into dates in several formats, convert Windows-1252 bytes to UTF-8, tidy fixed-width names for
 * display, and escape CSV fields and JSON strings. Each test loops over its table and compares one
 * function's result with the expected string.
 */
#include <gtest/gtest.h>

#include <string>

#include "viewer/core/Cp1252.h"
#include "viewer/core/DateText.h"
#include "viewer/core/SessionModel.h"
#include "viewer/core/TextEscape.h"

namespace tw::viewer {
namespace {

// Inputs that hold zero bytes are built with an explicit length, so the zero and anything after it
// stay in the string.
struct TextCase {
    std::string in;
    std::string out;
};

struct TimeCase {
    int64_t minutes;
    std::string dayMonthYear;  // "dd.mm.yyyy hh:mm"
    std::string sortKey;       // "yyyymmddhhmm"
};

TEST(InstrumentTime, MinutesSince2000) {
    const TimeCase cases[] = {
        {0, "01.01.2000 00:00", "200001010000"},
        {59, "01.01.2000 00:59", "200001010059"},
        {1439, "01.01.2000 23:59", "200001012359"},
        {1440, "02.01.2000 00:00", "200001020000"},
        {59 * 1440, "29.02.2000 00:00", "200002290000"},
        {366 * 1440, "01.01.2001 00:00", "200101010000"},
        {0x51E1AE, "15.03.2010 12:30", "201003151230"},
        {0xFFFFFF, "24.11.2031 20:15", "203111242015"},
        {0xFFFFFF + 4000000, "03.07.2039 14:55", "203907031455"},
    };
    for (const TimeCase& c : cases) {
        // InstrumentTime must equal plain minute addition to 01.01.2000 00:00. The rows cover the
        // day rollover at 1439/1440 and the leap day at 59 days.
        const LocalDateTime t = InstrumentTime(c.minutes);
        EXPECT_EQ(t, AddMinutes(LocalDateTime{2000, 1, 1, 0, 0, 0, 0}, c.minutes)) << c.minutes;
        EXPECT_EQ(DayMonthYearTime(t), c.dayMonthYear);
        EXPECT_EQ(SortKey(t), c.sortKey);
    }
    EXPECT_EQ(IsoMinute(InstrumentTime(0x51E1AE)), "2010-03-15 12:30");
    EXPECT_EQ(ClockWithSeconds(InstrumentTime(0x51E1AE)), "12:30:00");
    EXPECT_EQ(Clock(InstrumentTime(0x51E1AE)), "12:30");
}

TEST(Cp1252, ConvertsToUtf8) {
    const TextCase cases[] = {
        {"Plain ASCII ~", "Plain ASCII ~"},
        {"\x80", "\u20AC"},
        {"\x8A\x8C\x8E\x9A\x9C\x9E\x9F", "\u0160\u0152\u017D\u0161\u0153\u017E\u0178"},
        {"\x91\x92\x93\x94\x96\x97\x99", "\u2018\u2019\u201C\u201D\u2013\u2014\u2122"},
        // The five unassigned bytes keep their numbers.
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"\xA0\xB0\xC4\xD6\xDC\xDF\xE9\xFF", "\u00A0\u00B0\u00C4\u00D6\u00DC\u00DF\u00E9\u00FF"},
        {std::string("A\0B", 3), std::string("A\0B", 3)},
    };
    for (const TextCase& c : cases) EXPECT_EQ(Cp1252ToUtf8(c.in), c.out);
}

// Bytes below 0x80 and from 0xA0 up keep their own value. The 32 bytes 0x80..0x9F only need a code
// point of at least 0x80, because some are remapped above it and the unassigned ones keep their
// number.
TEST(Cp1252, EveryByteHasOneCharacter) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = Cp1252CodePoint(static_cast<uint8_t>(b));
        if (b < 0x80 || b >= 0xA0) {
            EXPECT_EQ(cp, static_cast<char32_t>(b));
        } else {
            EXPECT_GE(cp, 0x80u) << b;
        }
    }
}

// A name ends at its first zero byte even when characters follow it. Only trailing blanks go, and
// the rest is converted from Windows-1252.
TEST(DisplayName, EndsAtFirstZeroAndDropsTrailingBlanks) {
    const TextCase cases[] = {
        {"MUELLER           ", "MUELLER"},
        {std::string("AB\0CD", 5), "AB"},
        {std::string("J. DOE  \0XX      ", 17), "J. DOE"},
        {std::string(18, ' '), ""},
        {std::string(18, '\0'), ""},
        {"  LEADING", "  LEADING"},
        {"M\xDCLLER", "M\u00DCLLER"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(DisplayName(c.in), c.out) << c.out;
}

// A field is quoted only when it holds a comma, a double quote, a line feed or a carriage return,
// and inner quotes are doubled.
TEST(Escaping, CsvFields) {
    const TextCase cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"O'Neil; x", "O'Neil; x"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(CsvField(c.in), c.out) << c.in;
}

TEST(Escaping, JsonStrings) {
    const TextCase cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\0\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
        {"\u00E9\u20AC/", "\"\u00E9\u20AC/\""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace tw::viewer
