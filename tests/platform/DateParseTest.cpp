/*
 * Checks TryStrToDate and TryStrToTime, which read text under a FormatSettings into a
 * LocalDateTime. They write only the date or only the time fields and leave the target untouched
 * on failure. Missing and two-digit years depend on the current year, so the fixture replaces the
 * clock with SetNowSource. TearDown passes an empty function to go back to the system clock.
 * Further tests cover the error message helpers and Now itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/DateFormat.h"

namespace tw {
namespace {

// Parsing depends on the current year; the clock is fixed at 15 July 2026 for these tests.
class DateParse : public ::testing::Test {
  protected:
    void SetUp() override {
        SetNowSource([] { return LocalDateTime{2026, 7, 15, 10, 30, 0, 0}; });
    }
    void TearDown() override { SetNowSource({}); }

    // Settings that differ from the defaults only in the short date format and the date separator.
    static FormatSettings Settings(const char* shortDateFormat, char dateSeparator) {
        FormatSettings fs;
        fs.shortDateFormat = shortDateFormat;
        fs.dateSeparator = dateSeparator;
        return fs;
    }
};

TEST_F(DateParse, DatesInTheShortDateFormatsOrder) {
    const FormatSettings dmy = Settings("dd.mm.yyyy", '.');
    const FormatSettings mdy = Settings("mm/dd/yyyy", '/');
    const FormatSettings ymd = Settings("yyyy-mm-dd", '-');
    const FormatSettings dotFormatSlashSep = Settings("dd.mm.yyyy", '/');
    const FormatSettings slashPlaceholder = Settings("dd/mm/yyyy", '.');
    const FormatSettings blankSep = Settings("dd mm yyyy", ' ');
    const FormatSettings noFields = Settings("", '/');
    // Field order comes from the short date format, and blanks around the text and around
    // separators are skipped. Without a year, the current one (2026) is used. One- and two-digit
    // years fall into 1976..2075: 75 gives 2075, 76 gives 1976 and 5 gives 2005. Years must lie in
    // 1..9999 and dates must exist. The date separator and the format's own separator are both
    // accepted, but '/' in the format only stands for the date separator.
    const struct {
        const FormatSettings* fs;
        const char* text;
        bool ok;
        int year, month, day;
    } cases[] = {
        {&dmy, "12.03.2024", true, 2024, 3, 12},
        {&dmy, "1.2.2024", true, 2024, 2, 1},
        {&dmy, "  12.03.2024  ", true, 2024, 3, 12},
        {&dmy, "12 . 03 . 2024", true, 2024, 3, 12},
        {&dmy, "29.02.2024", true, 2024, 2, 29},
        // Missing year: the current year; a closing separator is tolerated.
        {&dmy, "12.3", true, 2026, 3, 12},
        {&dmy, "12.3.", true, 2026, 3, 12},
        // Two-digit years fall into 1976..2075 (window 50 around 2026).
        {&dmy, "1.1.24", true, 2024, 1, 1},
        {&dmy, "1.1.75", true, 2075, 1, 1},
        {&dmy, "1.1.76", true, 1976, 1, 1},
        {&dmy, "1.1.99", true, 1999, 1, 1},
        {&dmy, "1.1.00", true, 2000, 1, 1},
        {&dmy, "1.1.5", true, 2005, 1, 1},
        {&dmy, "31.12.9999", true, 9999, 12, 31},
        // Dates that do not exist or text that is not a date.
        {&dmy, "30.02.2024", false, 0, 0, 0},
        {&dmy, "29.02.2023", false, 0, 0, 0},
        {&dmy, "31.04.2024", false, 0, 0, 0},
        {&dmy, "12.13.2024", false, 0, 0, 0},
        {&dmy, "00.01.2024", false, 0, 0, 0},
        {&dmy, "1.1.0000", false, 0, 0, 0},
        {&dmy, "12.03.12345", false, 0, 0, 0},
        {&dmy, "12.03.2024x", false, 0, 0, 0},
        {&dmy, "12.03.2024.1", false, 0, 0, 0},
        {&dmy, "12-03-2024", false, 0, 0, 0},
        {&dmy, "12", false, 0, 0, 0},
        {&dmy, ".03.2024", false, 0, 0, 0},
        {&dmy, "12..2024", false, 0, 0, 0},
        {&dmy, "", false, 0, 0, 0},
        {&dmy, "   ", false, 0, 0, 0},
        {&dmy, "today", false, 0, 0, 0},
        // Month first.
        {&mdy, "3/12/2024", true, 2024, 3, 12},
        {&mdy, "3/12", true, 2026, 3, 12},
        {&mdy, "13/12/2024", false, 0, 0, 0},
        {&mdy, "12.03.2024", false, 0, 0, 0},
        // Year first; without a year the order is month-day.
        {&ymd, "2024-03-12", true, 2024, 3, 12},
        {&ymd, "24-3-12", true, 2024, 3, 12},
        {&ymd, "03-12", true, 2026, 3, 12},
        // The format's own separator character is accepted besides the date separator.
        {&dotFormatSlashSep, "12.03.2024", true, 2024, 3, 12},
        {&dotFormatSlashSep, "12/03/2024", true, 2024, 3, 12},
        {&dotFormatSlashSep, "12-03-2024", false, 0, 0, 0},
        // "/" in the format stands for the date separator and is no separator of its own.
        {&slashPlaceholder, "12.03.2024", true, 2024, 3, 12},
        {&slashPlaceholder, "12/03/2024", false, 0, 0, 0},
        {&blankSep, "12 03 2024", true, 2024, 3, 12},
        // A format without fields: month-day-year.
        {&noFields, "3/12/2024", true, 2024, 3, 12},
    };
    for (const auto& c : cases) {
        // The time fields 4, 5, 6, 7 must survive a successful parse, which shows only the date is
        // written; on failure the whole value must stay as it was.
        LocalDateTime out{1, 2, 3, 4, 5, 6, 7};
        const LocalDateTime before = out;
        EXPECT_EQ(TryStrToDate(c.text, out, *c.fs), c.ok)
            << c.text << " with " << c.fs->shortDateFormat;
        if (c.ok) {
            EXPECT_EQ(out, (LocalDateTime{c.year, c.month, c.day, 4, 5, 6, 7})) << c.text;
        } else {
            EXPECT_EQ(out, before) << c.text;
        }
    }
}

// With the clock at 2090 the window is 2040..2139, so 39 maps forward to 2139 while 40 stays 2040.
// A window of 0 puts two-digit years in the current century, giving 2099 for 99.
TEST_F(DateParse, CenturyWindowFollowsTheCurrentYearAndSetting) {
    const FormatSettings dmy = Settings("dd.mm.yyyy", '.');
    LocalDateTime out;
    SetNowSource([] { return LocalDateTime{2090, 1, 1}; });
    ASSERT_TRUE(TryStrToDate("1.1.39", out, dmy));
    EXPECT_EQ(out.year, 2139);  // window 2040..2139
    ASSERT_TRUE(TryStrToDate("1.1.40", out, dmy));
    EXPECT_EQ(out.year, 2040);

    FormatSettings currentCentury = dmy;
    currentCentury.twoDigitYearCenturyWindow = 0;
    ASSERT_TRUE(TryStrToDate("1.1.99", out, currentCentury));
    EXPECT_EQ(out.year, 2099);
}

// d.M.yy normalises to dd.mm.yyyy, so the date parsed from 12.3 with the current year prints back
// padded and with four year digits.
TEST_F(DateParse, ParsedDateFormatsBackInTheShortDateFormat) {
    FormatSettings fs = Settings("d.M.yy", '.');
    NormalizeShortDateFormat(fs);
    LocalDateTime out;
    ASSERT_TRUE(TryStrToDate("12.3", out, fs));
    EXPECT_EQ(FormatDateTime(fs.shortDateFormat, out, fs), "12.03.2026");
}

TEST_F(DateParse, Times) {
    FormatSettings colon;
    FormatSettings dot;
    dot.timeSeparator = '.';
    dot.decimalSeparator = ',';
    // An hour alone is accepted; the hour must be below 24 and minutes and seconds below 60. An
    // empty part or a trailing separator fails, and only the settings' time separator counts.
    // Digits after the decimal separator are read as a millisecond count, so ,5 yields 5 ms, not
    // 500.
    const struct {
        const FormatSettings* fs;
        const char* text;
        bool ok;
        int hour, minute, second, millisecond;
    } cases[] = {
        {&colon, "08:30", true, 8, 30, 0, 0},
        {&colon, "8:5", true, 8, 5, 0, 0},
        {&colon, "00:00", true, 0, 0, 0, 0},
        {&colon, "23:59:59", true, 23, 59, 59, 0},
        {&colon, " 08:30 ", true, 8, 30, 0, 0},
        {&colon, "12", true, 12, 0, 0, 0},
        {&colon, "12:30:15.250", true, 12, 30, 15, 250},
        {&colon, "24:00", false, 0, 0, 0, 0},
        {&colon, "12:60", false, 0, 0, 0, 0},
        {&colon, "12:30:60", false, 0, 0, 0, 0},
        {&colon, "12:", false, 0, 0, 0, 0},
        {&colon, ":30", false, 0, 0, 0, 0},
        {&colon, "12:30:", false, 0, 0, 0, 0},
        {&colon, "0830", false, 0, 0, 0, 0},
        {&colon, "08.30", false, 0, 0, 0, 0},
        {&colon, "08:30x", false, 0, 0, 0, 0},
        {&colon, "-1:00", false, 0, 0, 0, 0},
        {&colon, "ab", false, 0, 0, 0, 0},
        {&colon, "", false, 0, 0, 0, 0},
        {&dot, "08.30", true, 8, 30, 0, 0},
        {&dot, "08.30.15,5", true, 8, 30, 15, 5},
        {&dot, "08:30", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The date 2024-03-05 must survive a successful parse, and the whole value must survive a
        // failed one.
        LocalDateTime out{2024, 3, 5, 1, 2, 3, 4};
        const LocalDateTime before = out;
        EXPECT_EQ(TryStrToTime(c.text, out, *c.fs), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, (LocalDateTime{2024, 3, 5, c.hour, c.minute, c.second, c.millisecond}))
                << c.text;
        } else {
            EXPECT_EQ(out, before) << c.text;
        }
    }
}

TEST(ConversionMessages, NameTheText) {
    EXPECT_EQ(InvalidDateMessage("31.02.2024"), "'31.02.2024' is not a valid date");
    EXPECT_EQ(InvalidTimeMessage("25:00"), "'25:00' is not a valid time");
    // The text is quoted as given, even when it is empty.
    EXPECT_EQ(InvalidDateMessage(""), "'' is not a valid date");
}

TEST(Now, InjectedSourceThenSystemClock) {
    SetNowSource([] { return LocalDateTime{2030, 5, 6, 7, 8, 9, 10}; });
    EXPECT_EQ(Now(), (LocalDateTime{2030, 5, 6, 7, 8, 9, 10}));
    // After the source is cleared the system clock is read, so only ranges can be checked, not
    // exact values.
    SetNowSource({});
    const LocalDateTime now = Now();
    EXPECT_TRUE(IsValidDate(now.year, now.month, now.day));
    EXPECT_GE(now.year, 2024);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
    EXPECT_LE(now.millisecond, 999);
}

}  // namespace
}  // namespace tw
