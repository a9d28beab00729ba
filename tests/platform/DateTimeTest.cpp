/*
 * Checks the calendar helpers against known dates: the leap-year and month-length rules, the
 * accepted year range, day counts from 1 January 1970 in both directions, and minute and
 * millisecond arithmetic on LocalDateTime together with its round trip through epoch milliseconds.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

namespace tw {
namespace {

TEST(DateTime, CalendarRules) {
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    // 1900 divides by 100 but not by 400, so it is not a leap year, while 2000 divides by 400 and
    // is one.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    EXPECT_FALSE(IsValidDate(0, 1, 1));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
}

TEST(DateTime, DaysRoundTripAcrossCenturies) {
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    // 1 January 1970 to 1 January 2000 is 10957 days, and adding 31 for January and 29 for leap
    // February gives 11017.
    EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
    // Every 997th day from 1 January 1 to 31 December 9999.
    for (int64_t days = -719162; days <= 2932896; days += 997) {
        int y = 0, m = 0, d = 0;
        CivilFromDays(days, y, m, d);
        ASSERT_TRUE(IsValidDate(y, m, d)) << days;
        // Each sampled count must give a valid date that converts back to the same count.
        ASSERT_EQ(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)), days);
    }
}

TEST(DateTime, AddingCrossesDayMonthAndYearBoundaries) {
    const struct {
        LocalDateTime start;
        int64_t minutes;
        LocalDateTime expected;
    } cases[] = {
        {{2024, 2, 28, 23, 59}, 1, {2024, 2, 29, 0, 0}},
        {{2023, 2, 28, 23, 59}, 1, {2023, 3, 1, 0, 0}},
        {{2024, 12, 31, 23, 30}, 45, {2025, 1, 1, 0, 15}},
        {{2025, 1, 1, 0, 15}, -45, {2024, 12, 31, 23, 30}},
        {{1970, 1, 1, 0, 0}, -1, {1969, 12, 31, 23, 59}},
        {{2024, 3, 5, 14, 7, 9, 45}, 0, {2024, 3, 5, 14, 7, 9, 45}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddMinutes(c.start, c.minutes), c.expected) << c.minutes;
        EXPECT_EQ(FromEpochMs(ToEpochMs(c.start)), c.start);
    }
    // 999 ms plus 1 carries into the seconds field.
    EXPECT_EQ(AddMilliseconds({2024, 1, 1, 0, 0, 0, 999}, 1),
              (LocalDateTime{2024, 1, 1, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace tw
