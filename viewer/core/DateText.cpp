/*
 * Turns instrument minute counts into calendar date-times and writes them as fixed-width digit
 * texts. The Put writers fill a caller's buffer and return its new end; Text runs a writer on a
 * local buffer to build a string. ProgramDateTime is the one text that follows the program's date
 * format setting.
 */
#include "viewer/core/DateText.h"

#include "platform/DateFormat.h"

namespace tw::viewer {

namespace {

// Writes the last two decimal digits of a non-negative value; 2024 gives "24", 7 gives "07".
char* Put2(char* dst, int v) {
    dst[0] = static_cast<char>('0' + v / 10 % 10);
    dst[1] = static_cast<char>('0' + v % 10);
    return dst + 2;
}

// Four digits from two halves: 2024 gives "20" then "24"; a fifth digit would be dropped.
char* Put4(char* dst, int v) {
    dst = Put2(dst, v / 100 % 100);
    return Put2(dst, v % 100);
}

template <typename Writer>
std::string Text(const LocalDateTime& t, Writer write) {
    // 32 bytes is more than the longest writer here, 16 characters, needs.
    char buf[32];
    char* end = write(buf, t);
    return std::string(buf, end);
}

}  // namespace

LocalDateTime InstrumentTime(int64_t minutes) {
    // Whole days and the minute of the day, so the event log pays one calendar conversion a
    // line; the same as AddMinutes on 2000-01-01 00:00.
    constexpr int64_t kMinutesPerDay = 1440;
    // 30 years of 365 days plus the 7 leap days from 1972 to 1996: 10950 + 7.
    constexpr int64_t kDaysTo2000 = 10957;  // 1970-01-01 to 2000-01-01
    int64_t days = minutes / kMinutesPerDay;
    int64_t rest = minutes % kMinutesPerDay;
    // Division truncates toward zero, so negative counts are moved onto the previous day. Example:
    // -1 gives days -1 and rest 1439, which is 1999-12-31 23:59.
    if (rest < 0) {
        rest += kMinutesPerDay;
        --days;
    }
    LocalDateTime t;
    CivilFromDays(kDaysTo2000 + days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 60);
    t.minute = static_cast<int>(rest % 60);
    return t;
}

char* PutDayMonthYearTime(char* dst, const LocalDateTime& t) {
    dst = Put2(dst, t.day);
    *dst++ = '.';
    dst = Put2(dst, t.month);
    *dst++ = '.';
    dst = Put4(dst, t.year);
    *dst++ = ' ';
    dst = Put2(dst, t.hour);
    *dst++ = ':';
    return Put2(dst, t.minute);
}

char* PutSortKey(char* dst, const LocalDateTime& t) {
    dst = Put4(dst, t.year);
    dst = Put2(dst, t.month);
    dst = Put2(dst, t.day);
    dst = Put2(dst, t.hour);
    return Put2(dst, t.minute);
}

char* PutIsoMinute(char* dst, const LocalDateTime& t) {
    dst = Put4(dst, t.year);
    *dst++ = '-';
    dst = Put2(dst, t.month);
    *dst++ = '-';
    dst = Put2(dst, t.day);
    *dst++ = ' ';
    dst = Put2(dst, t.hour);
    *dst++ = ':';
    return Put2(dst, t.minute);
}

std::string DayMonthYearTime(const LocalDateTime& t) { return Text(t, PutDayMonthYearTime); }
std::string SortKey(const LocalDateTime& t) { return Text(t, PutSortKey); }
std::string IsoMinute(const LocalDateTime& t) { return Text(t, PutIsoMinute); }

std::string ClockWithSeconds(const LocalDateTime& t) {
    return Text(t, [](char* dst, const LocalDateTime& v) {
        dst = Put2(dst, v.hour);
        *dst++ = ':';
        dst = Put2(dst, v.minute);
        *dst++ = ':';
        return Put2(dst, v.second);
    });
}

std::string Clock(const LocalDateTime& t) {
    return Text(t, [](char* dst, const LocalDateTime& v) {
        dst = Put2(dst, v.hour);
        *dst++ = ':';
        return Put2(dst, v.minute);
    });
}

std::string ProgramDateTime(int64_t instrumentMinutes) {
    const LocalDateTime t = InstrumentTime(instrumentMinutes);
    // The date part follows the global short date format, so its length varies; the time is always
    // "hh:mm" from Clock.
    return FormatDateTime(GlobalFormatSettings().shortDateFormat, t) + " " + Clock(t);
}

}  // namespace tw::viewer
