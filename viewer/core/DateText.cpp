#include "viewer/core/DateText.h"

namespace tw::viewer {

namespace {

char* Put2(char* dst, int v) {
    dst[0] = static_cast<char>('0' + v / 10 % 10);
    dst[1] = static_cast<char>('0' + v % 10);
    return dst + 2;
}

char* Put4(char* dst, int v) {
    dst = Put2(dst, v / 100 % 100);
    return Put2(dst, v % 100);
}

template <typename Writer>
std::string Text(const LocalDateTime& t, Writer write) {
    char buf[32];
    char* end = write(buf, t);
    return std::string(buf, end);
}

}  // namespace

LocalDateTime InstrumentTime(int64_t minutes) {
    return AddMinutes(LocalDateTime{2000, 1, 1, 0, 0, 0, 0}, minutes);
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

}  // namespace tw::viewer
