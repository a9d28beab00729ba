// Exit formatting, date completion on leaving, integer reading, date and time steps, the step
// input's arithmetic, week numbers and the calendar's month grid.
#include <gtest/gtest.h>

#include <QDate>

#include "TestSupport.h"
#include "controls/DateStep.h"
#include "controls/EditRules.h"

namespace tw::controls {
namespace {

// Each RulesTest installs German settings and a fixed now of 15.03.2024 10:20:30 through clock_,
// so year completion, an empty step base and rounding never depend on the machine.
class RulesTest : public ::testing::Test {
  protected:
    // ClockAndFormat restores the previous settings and sources when the fixture is destroyed, so
    // each test starts from the same state.
    test::ClockAndFormat clock_{test::GermanFormat()};
};

// Formatting rounds to the count of decimals after the comma in the mask; for example "-3,456"
// with two decimals gives "-3,46". The mask's comma sets the decimals even when the separator is
// '.', so "99,9" turns "7.25" into "7.3". Text that cannot be read as a number becomes zero with
// the full decimals.
TEST_F(RulesTest, DecimalsFormattingOnExit) {
    const struct {
        const char* mask;
        char sep;
        const char* text;
        const char* expected;
    } cases[] = {
        {"9999,99", ',', "1234,5", "1234,50"},
        {"9999,99", ',', "", "0,00"},
        {"9999,99", ',', "abc", "0,00"},
        {"9999,99", ',', "12", "12,00"},
        {"9999,99", ',', "-3,456", "-3,46"},
        {"9999,99", ',', "1.5", "0,00"},  // "." is no decimal separator here
        {"9999,99", ',', "1e3", "0,00"},  // no exponents
        {"9999,99", ',', "-0,001", "0,00"},
        {"99,9", '.', "7.25", "7.3"},
        {"999", ',', "160", "160"},  // no decimals in the mask: untouched
        {"999", ',', "abc", "abc"},
    };
    for (const auto& c : cases) {
        // Only the separator differs between cases, so each case starts again from the German
        // settings and replaces just that field.
        FormatSettings fs = test::GermanFormat();
        fs.decimalSeparator = c.sep;
        EXPECT_EQ(FormatDecimalsOnExit(QString::fromUtf8(c.text), QString::fromUtf8(c.mask), fs)
                      .toStdString(),
                  c.expected)
            << c.mask << " " << c.text;
    }
}

// Empty text stays empty and counts as a date; std::nullopt means the text is no date. A missing
// year comes from the fixed clock, and a two-digit year "24" becomes 2024.
TEST_F(RulesTest, DateCompletionOnExit) {
    const FormatSettings fs = test::GermanFormat();
    const struct {
        const char* text;
        const char* expected;  // nullptr = no date
    } cases[] = {
        {"12.3", "12.03.2024"},  // the current year completes it
        {"1.2.24", "01.02.2024"}, {"15.03.2024", "15.03.2024"}, {"", ""},
        {"31.02.2024", nullptr},  {"12.13.2024", nullptr},      {"abc", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> result = CompleteDateOnExit(QString::fromUtf8(c.text), fs);
        if (c.expected) {
            ASSERT_TRUE(result.has_value()) << c.text;
            EXPECT_EQ(result->toStdString(), c.expected);
        } else {
            EXPECT_FALSE(result.has_value()) << c.text;
        }
    }
}

// A plain TEST, because integer reading uses neither clock nor format. "$1F" reads as hexadecimal
// 31, and "99999999999" does not fit an int, so it gives 0 and does not wrap.
TEST(EditRules, TextAsIntegerGivesZeroForNonNumbers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"-5", -5}, {"$1F", 31},       {"", 0},
                 {"abc", 0}, {"12a", 0}, {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TextAsInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

// A month step clamps to the target month's last day: 31.01.2024 +1M gives 29.02.2024. Days are
// applied before months: 30.11.2024 +1d is 01.12, then +1M gives 01.01.2025. Months first would
// give 30.12 and then 31.12.
TEST_F(RulesTest, IncDateAndDecDate) {
    const struct {
        bool inc;
        const char* text;
        int days, months, years;
        const char* expected;
    } cases[] = {
        {true, "31.01.2024", 0, 1, 0, "29.02.2024"},
        {true, "29.02.2024", 0, 0, 1, "28.02.2025"},
        {true, "15.03.2024", 14, 0, 0, "29.03.2024"},
        {true, "31.12.2024", 1, 0, 0, "01.01.2025"},
        {true, "31.01.2024", 0, 13, 0, "28.02.2025"},
        {true, "30.11.2024", 1, 1, 0, "01.01.2025"},  // days first, then months
        {false, "31.03.2024", 0, 1, 0, "29.02.2024"},
        {false, "01.01.2024", 1, 0, 0, "31.12.2023"},
        {false, "15.01.2024", 0, 1, 0, "15.12.2023"},
        {false, "29.02.2024", 0, 0, 1, "28.02.2023"},
        {false, "15.03.2024", 0, 25, 0, "15.02.2022"},
        // Out of the calendar's range, or no date: the text stays.
        {true, "15.03.2024", 0, 0, 9000, "15.03.2024"},
        {true, "15.03.2024", 0, 2000000000, 0, "15.03.2024"},
        {false, "01.01.0001", 1, 0, 0, "01.01.0001"},
        {true, "abc", 1, 0, 0, "abc"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString result = c.inc ? IncDate(text, c.days, c.months, c.years)
                                     : DecDate(text, c.days, c.months, c.years);
        EXPECT_EQ(result.toStdString(), c.expected) << (c.inc ? "Inc " : "Dec ") << c.text << " "
                                                    << c.days << "/" << c.months << "/" << c.years;
    }
}

// The overflow counts whole days passed: 22:00 + 50h reaches 72:00, which is 3 days, and shows
// 00:00:00. Seconds are always dropped, and a one-digit hour leaves the text unchanged.
TEST_F(RulesTest, IncTimeAndDecTimeCountWrapsPastMidnight) {
    const struct {
        bool inc;
        const char* text;
        int hours, minutes;
        const char* expected;
        int overflow;
    } cases[] = {
        {true, "23:50", 0, 15, "00:05:00", 1},
        {true, "08:30", 1, 0, "09:30:00", 0},
        {true, "08:30:45", 0, 0, "08:30:00", 0},
        {true, "22:00", 50, 0, "00:00:00", 3},
        {false, "00:05", 0, 10, "23:55:00", -1},
        {false, "08:30", 0, 30, "08:00:00", 0},
        {false, "01:00", 49, 0, "00:00:00", -2},
        {true, "8:30", 0, 5, "8:30", 0},  // the hour must fill characters 1-2
        {true, "", 0, 5, "", 0},
    };
    for (const auto& c : cases) {
        // It is seeded with 99 so that a case expecting 0 proves the functions write the overflow
        // even when they change nothing.
        int overflow = 99;
        const QString text = QString::fromUtf8(c.text);
        const QString result = c.inc ? IncTime(text, c.hours, c.minutes, &overflow)
                                     : DecTime(text, c.hours, c.minutes, &overflow);
        EXPECT_EQ(result.toStdString(), c.expected) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
    }
}

// The letter after the count picks the unit and may be lower case; in Time mode "M" steps minutes
// and "S" steps hours. A missing count gives std::nullopt, and an empty or unreadable current
// value steps from the clock's today or now.
TEST_F(RulesTest, StepInputArithmetic) {
    const struct {
        const char* current;
        char sign;
        const char* input;
        StepMode mode;
        const char* expected;  // nullptr = nothing changes
    } cases[] = {
        {"15.03.2024", '+', "2W", StepMode::Date, "29.03.2024"},
        {"15.03.2024", '-', "1M", StepMode::Date, "15.02.2024"},
        {"31.03.2024", '-', "1M", StepMode::Date, "29.02.2024"},
        {"15.03.2024", '+', "10d", StepMode::Date, "25.03.2024"},
        {"15.03.2024", '+', "1Y", StepMode::Date, "15.03.2025"},
        {"15.03.2024", '+', "W", StepMode::Date, nullptr},
        {"", '+', "1D", StepMode::Date, "16.03.2024"},  // today is the base
        {"garbage", '-', "1D", StepMode::Date, "14.03.2024"},
        // A count that is no integer counts 0: the base is written back.
        {"01.01.2024", '+', "99999999999D", StepMode::Date, "01.01.2024"},
        {"01.01.2024", '+', "999999999W", StepMode::Date, "01.01.2024"},
        {"23:50", '+', "15M", StepMode::Time, "00:05:00"},
        {"08:30", '+', "2S", StepMode::Time, "10:30:00"},
        {"08:30", '-', "2s", StepMode::Time, "06:30:00"},
        {"", '-', "20M", StepMode::Time, "10:00:00"},  // now (10:20:30) is the base
        {"08:30", '+', "M", StepMode::Time, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> result =
            ApplyStepInput(QString::fromUtf8(c.current), QChar::fromLatin1(c.sign),
                           QString::fromUtf8(c.input), c.mode);
        if (c.expected) {
            ASSERT_TRUE(result.has_value()) << c.current << " " << c.sign << c.input;
            EXPECT_EQ(result->toStdString(), c.expected) << c.current << " " << c.sign << c.input;
        } else {
            EXPECT_FALSE(result.has_value()) << c.current << " " << c.sign << c.input;
        }
    }
}

TEST(WeekOfYear, Examples) {
    const struct {
        int y, m, d, week;
    } cases[] = {
        {2016, 1, 1, 53},  {2017, 1, 1, 52},  {2015, 12, 31, 53}, {2019, 12, 31, 1},
        {2021, 1, 4, 1},   {2020, 12, 31, 1}, {2021, 1, 1, 1},    {2012, 12, 31, 53},
        {2024, 3, 15, 11}, {2024, 1, 1, 1},   {2023, 1, 1, 52},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeekOfYear(c.y, c.m, c.d), c.week) << c.y << "-" << c.m << "-" << c.d;
    }
}

// Every day of 1990-2040 against the ISO 8601 week (QDate's, computed independently of ours):
// they differ exactly on the days around the end of leap years that WeekOfYear's description
// names.
TEST(WeekOfYear, DiffersFromIsoOnlyAroundTheEndOfSomeLeapYears) {
    // QDate::dayOfWeek counts 1 for Monday to 7 for Sunday, so 3 is Wednesday and 7 is Sunday.
    const auto startsOn = [](int year, int isoWeekday) {
        return QDate(year, 1, 1).dayOfWeek() == isoWeekday;
    };
    int differences = 0;
    // This walks every day of 51 years. The expected week starts as QDate's ISO week and is then
    // moved to week 1 or week 53 on the listed leap-year days.
    for (QDate d(1990, 1, 1); d <= QDate(2040, 12, 31); d = d.addDays(1)) {
        const int ours = WeekOfYear(d.year(), d.month(), d.day());
        const int iso = d.weekNumber();
        const int y = d.year();
        int expected = iso;
        // Leap year beginning on a Wednesday: 28-31 December and 1-3 January after are week 1.
        if (QDate::isLeapYear(y) && startsOn(y, 3) && d.month() == 12 && d.day() >= 28) {
            expected = 1;
        }
        if (QDate::isLeapYear(y - 1) && startsOn(y - 1, 3) && d.month() == 1 && d.day() <= 3) {
            expected = 1;
        }
        // Leap year beginning on a Sunday: 31 December is week 53.
        if (QDate::isLeapYear(y) && startsOn(y, 7) && d.month() == 12 && d.day() == 31) {
            expected = 53;
        }
        // Every difference must swap the ISO week between 1 and 53. A count of 2×7 + 2×1 = 16
        // follows: seven days around each Wednesday leap year's end and one 31 December for each
        // Sunday leap year.
        if (expected != iso) {
            ++differences;
            EXPECT_EQ(iso, expected == 1 ? 53 : 1) << d.toString(Qt::ISODate).toStdString();
        }
        // ASSERT stops at the first mismatch instead of reporting thousands of following days.
        ASSERT_EQ(ours, expected) << d.toString(Qt::ISODate).toStdString() << " ISO " << iso;
    }
    // 1992 and 2020 begin on a Wednesday, 2012 and 2040 on a Sunday.
    EXPECT_EQ(differences, 2 * 7 + 2 * 1);
}

// DayAt takes column then row, with Monday as column 0, and gives 0 for cells outside the month. 1
// February 2024 sits in column 3 of row 0. Adding 28 days moves four rows, so the 29th is at (3,
// 4).
TEST(MonthGrid, CellsWeekdaysAndWeekNumbers) {
    const MonthGrid feb = MakeMonthGrid(2024, 2);  // 1 February 2024 was a Thursday
    EXPECT_EQ(feb.firstColumn, 3);
    EXPECT_EQ(feb.DayAt(2, 0), 0);
    EXPECT_EQ(feb.DayAt(3, 0), 1);
    EXPECT_EQ(feb.DayAt(3, 4), 29);
    EXPECT_EQ(feb.DayAt(4, 4), 0);
    EXPECT_EQ(feb.ColumnOf(29), 3);
    EXPECT_EQ(feb.RowOf(29), 4);
    // 1 February 2023 is a Wednesday (column 2). Column 2 plus 27 days is cell 29, which is row 4,
    // column 1, so the 28th is there and (2, 4) is empty.
    EXPECT_EQ(MakeMonthGrid(2023, 2).DayAt(1, 4), 28);
    EXPECT_EQ(MakeMonthGrid(2023, 2).DayAt(2, 4), 0);  // 28 days in a common year

    // September 2024 starts on a Sunday: the first row has only its Sunday, the sixth only
    // its Monday (30 September).
    const MonthGrid sep = MakeMonthGrid(2024, 9);
    // WeekNumbers gives one string per row of six. A row the month does not reach is empty:
    // February 2024 ends in row 4, so row 5 is "".
    const std::array<QString, 6> weeks = sep.WeekNumbers();
    EXPECT_EQ(weeks[0], "35");
    EXPECT_EQ(weeks[1], "36");
    EXPECT_EQ(weeks[5], "40");
    const std::array<QString, 6> feb24 = feb.WeekNumbers();
    EXPECT_EQ(feb24[0], "5");
    EXPECT_EQ(feb24[5], "");
}

}  // namespace
}  // namespace tw::controls
