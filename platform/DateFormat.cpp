// Formatting with the pattern language of DateFormat.h, the process-wide settings and the clock.
#include "platform/DateFormat.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <mutex>
#include <utility>

namespace tw {
namespace {

// Expanding a nested format (ddddd, t, c, ...) inside a nested format stops here, so a format
// that names itself cannot recurse without end.
constexpr int kMaxNesting = 2;

// Casting to unsigned char first keeps std::toupper defined for negative char values.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Only the text is upper-cased, so callers pass prefix in upper case; pos must not exceed
// text.size().
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
    if (text.size() - pos < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
        if (Upper(text[pos + k]) != prefix[k]) return false;
    }
    return true;
}

// Zeros pad the magnitude and the sign goes in front, so minDigits counts digits only: -5 with 2
// gives "-05".
void AppendNumber(std::string& out, int value, size_t minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    if (value < 0) out += '-';
    out += digits;
}

template <size_t N>
const std::string& NameAt(const std::array<std::string, N>& names, int oneBasedIndex) {
    static const std::string kNone;
    if (oneBasedIndex < 1 || oneBasedIndex > static_cast<int>(N)) return kNone;
    return names[static_cast<size_t>(oneBasedIndex - 1)];
}

// Whether an hour token is shown on a 12-hour clock: an am/pm marker follows (outside quotes)
// before the next hour token.
bool UsesTwelveHourClock(std::string_view pattern, size_t from) {
    char quote = 0;
    // Hour tokens and am/pm letters inside quoted literals are skipped, so a quoted "h" does not
    // end the search.
    for (size_t i = from; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == 'h' || c == 'H') {
            // Another hour token comes first, so the current hour stays on the 24-hour clock.
            return false;
        } else if (c == 'a' || c == 'A') {
            return StartsWithNoCase(pattern, i, "AM/PM") || StartsWithNoCase(pattern, i, "A/P") ||
                   StartsWithNoCase(pattern, i, "AMPM");
        }
    }
    return false;
}

void AppendFormat(std::string& out, std::string_view pattern, const LocalDateTime& t,
                  const FormatSettings& fs, int nesting) {
    // lastToken is the last letter token, and non-letters leave it alone, so in "hh:mm" the m run
    // still follows H and becomes N (minutes); in "yyyymm" it follows Y and stays the month.
    char lastToken = 0;
    size_t i = 0;
    while (i < pattern.size()) {
        const char starter = pattern[i];
        char token = Upper(starter);
        if (IsLetter(starter)) {
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        }
        size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == starter) ++count;

        switch (token) {
            case 'Y':
                if (count <= 2) {
                    // Both y and yy take the last two digits: 2024 gives "24", 2005 gives "05".
                    AppendNumber(out, t.year % 100, 2);
                } else {
                    AppendNumber(out, t.year, 4);
                }
                break;
            case 'M':
                if (count <= 2) {
                    // The run length is the minimum digit count: m gives 1, mm gives 2.
                    AppendNumber(out, t.month, count);
                } else {
                    out += NameAt(count == 3 ? fs.shortMonthNames : fs.longMonthNames, t.month);
                }
                break;
            case 'D':
                if (count <= 2) {
                    AppendNumber(out, t.day, count);
                } else if (count <= 4) {
                    // DayOfWeek counts from 0 (Sunday), while NameAt counts from 1.
                    const int weekday = DayOfWeek(t) + 1;
                    out += NameAt(count == 3 ? fs.shortDayNames : fs.longDayNames, weekday);
                } else if (nesting < kMaxNesting) {
                    AppendFormat(out, count == 5 ? fs.shortDateFormat : fs.longDateFormat, t, fs,
                                 nesting + 1);
                }
                break;
            case 'H': {
                int hour = t.hour;
                // The search starts after this run, so only a marker further on counts: 13 becomes
                // 1 and 0 becomes 12.
                if (UsesTwelveHourClock(pattern, i + count)) {
                    hour %= 12;
                    if (hour == 0) hour = 12;
                }
                AppendNumber(out, hour, count >= 2 ? 2 : 1);
                break;
            }
            case 'N':
                AppendNumber(out, t.minute, count >= 2 ? 2 : 1);
                break;
            case 'S':
                AppendNumber(out, t.second, count >= 2 ? 2 : 1);
                break;
            case 'Z':
                // z gives at least 1 digit, zz at least 2, and zzz or longer 3.
                AppendNumber(out, t.millisecond, count >= 3 ? 3 : count);
                break;
            case 'T':
                if (nesting < kMaxNesting) {
                    AppendFormat(out, count == 1 ? fs.shortTimeFormat : fs.longTimeFormat, t, fs,
                                 nesting + 1);
                }
                break;
            case 'C':
                if (nesting < kMaxNesting) {
                    AppendFormat(out, fs.shortDateFormat, t, fs, nesting + 1);
                    // At exactly 00:00:00.000 only the date is written.
                    if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.millisecond != 0) {
                        out += ' ';
                        AppendFormat(out, fs.longTimeFormat, t, fs, nesting + 1);
                    }
                }
                break;
            case 'A': {
                const bool pm = t.hour >= 12;
                if (StartsWithNoCase(pattern, i, "AM/PM")) {
                    // "am" or "pm" in the letter case the pattern uses.
                    out += pattern.substr(pm ? i + 3 : i, 2);
                    // count is set to the marker's length, not the run's, so the whole marker is
                    // consumed; "am/pm" at 15:00 copies "pm" from offset 3.
                    count = 5;
                } else if (StartsWithNoCase(pattern, i, "A/P")) {
                    out += pattern[pm ? i + 2 : i];
                    count = 3;
                } else if (StartsWithNoCase(pattern, i, "AMPM")) {
                    out += pm ? fs.timePmString : fs.timeAmString;
                    count = 4;
                } else {
                    out += starter;
                    // Only one character is consumed, so each 'a' in a run like "aa" is examined
                    // again.
                    count = 1;
                }
                break;
            }
            case '/':
                out.append(count, fs.dateSeparator);
                break;
            case ':':
                out.append(count, fs.timeSeparator);
                break;
            case '"':
            case '\'': {
                // Literal text up to the matching quote (or the end of the pattern).
                const size_t close = pattern.find(starter, i + 1);
                const size_t end = close == std::string_view::npos ? pattern.size() : close;
                out += pattern.substr(i + 1, end - i - 1);
                // An unterminated quote consumes the rest of the pattern.
                count = (close == std::string_view::npos ? end : end + 1) - i;
                break;
            }
            default:
                out.append(count, starter);
                break;
        }
        i += count;
    }
}

std::mutex& NowMutex() {
    // The mutex guards only the replaceable source in NowSource.
    static std::mutex m;
    return m;
}

std::function<LocalDateTime()>& NowSource() {
    static std::function<LocalDateTime()> source;
    return source;
}

LocalDateTime SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &seconds);
#else
    localtime_r(&seconds, &tm);
#endif
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
    // Before the epoch ms % 1000 is negative; adding 1000 and reducing again keeps the result in
    // 0..999, so -1 becomes 999.
    t.millisecond = static_cast<int>(((ms % 1000) + 1000) % 1000);
    return t;
}

}  // namespace

FormatSettings& GlobalFormatSettings() {
    // Constructed on first use; callers share and may change this single instance.
    static FormatSettings settings;
    return settings;
}

std::string FormatDateTime(std::string_view pattern, const LocalDateTime& t,
                           const FormatSettings& fs) {
    std::string out;
    // Starting at nesting 0 lets nested formats expand at levels 0 and 1 only.
    AppendFormat(out, pattern, t, fs, 0);
    return out;
}

void SetNowSource(std::function<LocalDateTime()> source) {
    std::lock_guard<std::mutex> lock(NowMutex());
    NowSource() = std::move(source);
}

LocalDateTime Now() {
    std::function<LocalDateTime()> source;
    {
        std::lock_guard<std::mutex> lock(NowMutex());
        // The function is copied under the lock and called after it is released, so a source that
        // calls SetNowSource or Now does not block on the mutex.
        source = NowSource();
    }
    return source ? source() : SystemNow();
}

int DayOfWeek(const LocalDateTime& t) {
    // Out-of-range month or day gives 0 (Sunday) without calling DaysFromCivil.
    if (t.month < 1 || t.month > 12 || t.day < 1) return 0;
    // days may be negative; adding 7 before the offset keeps the sum non-negative: days 0 gives 4
    // (Thursday), days -1 gives 3 (Wednesday).
    const int64_t days =
        DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

}  // namespace tw
