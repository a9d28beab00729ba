// A plain local date and time and civil-calendar arithmetic (proleptic Gregorian, no time
// zones). The lowest layer: the link, the cores and the windows all use it.
#pragma once

#include <cstdint>

namespace tw {

// A broken-down local date and time (month and day from 1).
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Days since 1970-01-01 for a civil date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// True when the fields form an existing date (year 1..9999) and time.
bool IsValidDate(int year, int month, int day);

// Milliseconds since 1970-01-01 00:00 of the civil date-time, and back.
int64_t ToEpochMs(const LocalDateTime& t);
LocalDateTime FromEpochMs(int64_t ms);
LocalDateTime AddMilliseconds(const LocalDateTime& t, int64_t ms);
inline LocalDateTime AddMinutes(const LocalDateTime& t, int64_t minutes) {
    return AddMilliseconds(t, minutes * 60000LL);
}

}  // namespace tw
