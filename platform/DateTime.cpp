/*
 * Converts between civil dates and a count of days from 1970-01-01 using 400-year eras of 146097
 * days, and builds millisecond timestamps on that count. AddMilliseconds goes through ToEpochMs
 * and FromEpochMs, so hours or days that run over carry into the calendar.
 */
#include "platform/DateTime.h"

namespace tw {

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts Jan and Feb as months 11 and 12 of the previous year, so a leap day falls at the end
    // of the shifted year.
    y -= m <= 2;
    // Floors the division for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1: m=3 gives 0, m=1 gives (153*10+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Trace 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 =
    // 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int64_t ToEpochMs(const LocalDateTime& t) {
    // Fields are not range-checked; hour 25 simply adds 25 hours.
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) *
               86400000LL +
           ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

LocalDateTime FromEpochMs(int64_t total) {
    int64_t days = total / 86400000LL;
    int64_t rest = total % 86400000LL;
    // % truncates toward zero, so total=-1 gives rest=-1; shifting it gives day -1 at
    // 23:59:59.999.
    if (rest < 0) {
        rest += 86400000LL;
        --days;
    }
    LocalDateTime r;
    CivilFromDays(days, r.year, r.month, r.day);
    r.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    r.second = static_cast<int>(rest % 60);
    rest /= 60;
    r.minute = static_cast<int>(rest % 60);
    // No modulo is needed here, since rest is below one day.
    r.hour = static_cast<int>(rest / 60);
    return r;
}

LocalDateTime AddMilliseconds(const LocalDateTime& t, int64_t ms) {
    return FromEpochMs(ToEpochMs(t) + ms);
}

}  // namespace tw
