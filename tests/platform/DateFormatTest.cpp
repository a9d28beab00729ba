/*
 * Checks FormatDateTime, which expands a pattern of date and time letters using a FormatSettings
 * for separators, month and day names and the nested short date format. DayOfWeek and the
 * short-date helpers are covered too. NormalizeDateFormat rewrites a short date format into
 * fixed-width day, month and year fields, and NormalizeShortDateFormat applies that to a
 * FormatSettings but keeps formats it cannot rewrite. ApplyLocaleShortDatePattern turns a locale
 * pattern into the program's format or falls back to yyyy-mm-dd. Tests that change
 * GlobalFormatSettings save and restore it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/DateFormat.h"

namespace tw {
namespace {

// Tuesday, 5 March 2024, 14:07:09.045.
constexpr LocalDateTime kAfternoon{2024, 3, 5, 14, 7, 9, 45};
// Saturday, 1 January 2005, 00:05:00.000.
constexpr LocalDateTime kNewYear{2005, 1, 1, 0, 5, 0, 0};

// The decimal separator ',' differs from '.', so the zzz case shows that a '.' written in a
// pattern is printed as it stands.
FormatSettings German() {
    FormatSettings fs;
    fs.shortDateFormat = "dd.mm.yyyy";
    fs.dateSeparator = '.';
    fs.timeSeparator = ':';
    fs.decimalSeparator = ',';
    return fs;
}

FormatSettings Finnish() {  // time separator "."
    FormatSettings fs = German();
    fs.timeSeparator = '.';
    return fs;
}

TEST(FormatDateTime, PatternsOfTheProgram) {
    const FormatSettings de = German();
    const FormatSettings fi = Finnish();
    const FormatSettings plain;
    // Here plain uses default settings, whose date separator prints as '-'. "mm" is the minute
    // only after h or hh, even across literals, and a token such as ss in between ends that. y and
    // yy give two digits, yyy and yyyy four. ddddd is the short date, dddddd the long date, t and
    // tt short and long time, and c is the short date plus long time, with the time dropped at
    // midnight. am/pm and a/p print in the case written and ampm as AM or PM, all on a 12-hour
    // clock: 14 becomes 2 and 0 becomes 12. An unclosed quote runs to the end.
    const struct {
        const char* pattern;
        LocalDateTime t;
        const FormatSettings* fs;
        const char* expected;
    } cases[] = {
        // "mm" right after an hour is the minute, elsewhere the month.
        {"dd.mm.yyyy hh:mm", kAfternoon, &de, "05.03.2024 14:07"},
        {"yyyymmddhhmm", kAfternoon, &de, "202403051407"},
        {"yyyymmdd_hhnn", kAfternoon, &de, "20240305_1407"},
        {"hh:nn", kAfternoon, &de, "14:07"},
        {"hh:nn", kAfternoon, &fi, "14.07"},  // ":" is the time separator
        {"dd mmm yyyy hh:mm", kAfternoon, &de, "05 Mar 2024 14:07"},
        {"hh:nn:ss", kAfternoon, &de, "14:07:09"},
        {"hh:nn:ss", kNewYear, &de, "00:05:00"},
        {"hh:nn:ss.zzz", kAfternoon, &de, "14:07:09.045"},
        {"s z", kAfternoon, &de, "9 45"},
        // A literal (or quoted text) between hour and "mm" keeps the minute meaning; another
        // letter token in between ends it.
        {"hh 'h' mm", kAfternoon, &de, "14 h 07"},
        {"hh:nn mm", kAfternoon, &de, "14:07 03"},
        {"hh:ss:mm", kAfternoon, &de, "14:09:03"},
        {"h:m", kAfternoon, &de, "14:7"},
        {"mm hh", kAfternoon, &de, "03 14"},
        // Letters in any case.
        {"YYYY-MM-DD HH:NN", kAfternoon, &de, "2024-03-05 14:07"},
        // "/" is the date separator, other punctuation literal.
        {"d/m/yy", kAfternoon, &de, "5.3.24"},
        {"d/m/yy", kAfternoon, &plain, "5-3-24"},
        {"yy", kNewYear, &de, "05"},
        {"y yyy", kNewYear, &de, "05 2005"},
        {"mmmm mmm", kAfternoon, &de, "March Mar"},
        {"ddd dddd", kAfternoon, &de, "Tue Tuesday"},
        {"dddd", kNewYear, &de, "Saturday"},
        // Nested formats.
        {"ddddd", kAfternoon, &de, "05.03.2024"},
        {"dddddd", kAfternoon, &de, "Tuesday, 5 March 2024"},
        {"t", kAfternoon, &de, "14:07"},
        {"tt", kAfternoon, &fi, "14.07.09"},
        {"c", kAfternoon, &de, "05.03.2024 14:07:09"},
        {"c", LocalDateTime{2024, 3, 5}, &de, "05.03.2024"},
        // 12-hour clock.
        {"h:nn am/pm", kAfternoon, &de, "2:07 pm"},
        {"hh AM/PM", kAfternoon, &de, "02 PM"},
        {"h a/p", kAfternoon, &de, "2 p"},
        {"h:nn ampm", kNewYear, &de, "12:05 AM"},
        {"hh:nn a", kAfternoon, &de, "14:07 a"},  // a lone "a" is no marker
        // Quoted text.
        {"\"yyyy\" yyyy", kAfternoon, &de, "yyyy 2024"},
        {"'d/m' d", kAfternoon, &de, "d/m 5"},
        {"'open", kAfternoon, &de, "open"},
        {"", kAfternoon, &de, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(c.pattern, c.t, *c.fs), c.expected) << c.pattern;
    }
}

// Index 2 is March, so the name arrays are indexed by month minus one; only the names change, not
// the layout.
TEST(FormatDateTime, MonthNamesComeFromTheSettings) {
    FormatSettings fs = German();
    fs.shortMonthNames[2] = "Mär";
    fs.longMonthNames[2] = "März";
    EXPECT_EQ(FormatDateTime("d. mmmm yyyy, dd mmm", kAfternoon, fs), "5. März 2024, 05 Mär");
}

// A short date format containing ddddd and c refers to itself; the expansion must stop, so only a
// short output length is checked rather than exact text.
TEST(FormatDateTime, FormatThatNamesItselfEnds) {
    FormatSettings fs = German();
    fs.shortDateFormat = "ddddd-c";
    const std::string out = FormatDateTime("ddddd", kAfternoon, fs);
    EXPECT_LT(out.size(), 20u);
}

// GlobalFormatSettings returns a modifiable reference that the overload without settings reads;
// EXPECT does not stop the test, so the restore still runs when the check fails.
TEST(FormatDateTime, DefaultsToTheGlobalSettings) {
    const FormatSettings saved = GlobalFormatSettings();
    GlobalFormatSettings() = German();
    EXPECT_EQ(FormatDateTime("ddddd hh:nn", kAfternoon), "05.03.2024 14:07");
    GlobalFormatSettings() = saved;
}

// 0 is Sunday and 4 Thursday; the leap day and a date before 1970 show the calculation is not
// limited to the epoch onward.
TEST(DayOfWeek, KnownDates) {
    EXPECT_EQ(DayOfWeek({1970, 1, 1}), 4);  // Thursday
    EXPECT_EQ(DayOfWeek({2024, 3, 5}), 2);  // Tuesday
    EXPECT_EQ(DayOfWeek({2000, 2, 29}), 2);
    EXPECT_EQ(DayOfWeek({1969, 12, 28}), 0);  // Sunday before the epoch
}

// Fields keep the format's order and widen to dd, mm and yyyy, joined by the given separator only
// where the format had a separator, so yyyyMMdd and dmy stay unseparated. Day, month and year must
// all appear, fields may not overlap, and the separator may not be a pattern letter, ':' or a
// quote.
TEST(NormalizeDateFormat, FixedWidthFieldsInTheFormatsOrder) {
    const struct {
        const char* format;
        char separator;
        const char* expected;  // "" = cannot be normalised
    } cases[] = {
        {"d.M.yy", '.', "dd.mm.yyyy"},
        {"M/d/yyyy", '/', "mm/dd/yyyy"},
        {"yyyy-MM-dd", '-', "yyyy-mm-dd"},
        {"dd.mm.yyyy", '.', "dd.mm.yyyy"},
        {"d.M.yyyy", '.', "dd.mm.yyyy"},
        {"yy/M/d", '/', "yyyy/mm/dd"},
        {"yyyy.M.d", '.', "yyyy.mm.dd"},
        {"dd.MM.yyyy.", '.', "dd.mm.yyyy"},  // trailing separators dropped
        {"d/M/yyyy", '.', "dd.mm.yyyy"},     // "/" as a placeholder: the real separator is used
        {"d M yyyy", ' ', "dd mm yyyy"},
        {"yyyyMMdd", '-', "yyyymmdd"},
        {"dmy", '-', "ddmmyyyy"},
        {"MM/yyyy", '/', ""},        // no day
        {"dd.MM", '.', ""},          // no year
        {"", '.', ""},               // nothing
        {"dd. MMMM yyyy", ' ', ""},  // the year would lie beyond 10 characters
        {"ddmyyyym", '.', ""},       // fields would overlap
        {"dd.mm.yyyy", 'd', ""},     // separator that is a pattern letter
        {"dd.mm.yyyy", ':', ""},     // separator that means the time separator
        {"dd.mm.yyyy", '"', ""},     // separator that starts quoted text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeDateFormat(c.format, c.separator), c.expected)
            << c.format << " with " << c.separator;
    }
}

// A format that cannot be normalised, such as one with a month name, is kept unchanged; the
// overload without arguments rewrites GlobalFormatSettings, which is restored afterwards.
TEST(NormalizeShortDateFormat, RewritesOrKeepsTheFormat) {
    FormatSettings fs;
    fs.shortDateFormat = "d.M.yy";
    fs.dateSeparator = '.';
    NormalizeShortDateFormat(fs);
    EXPECT_EQ(fs.shortDateFormat, "dd.mm.yyyy");

    fs.shortDateFormat = "MMMM yyyy";
    NormalizeShortDateFormat(fs);
    EXPECT_EQ(fs.shortDateFormat, "MMMM yyyy");

    const FormatSettings saved = GlobalFormatSettings();
    GlobalFormatSettings().shortDateFormat = "M/d/yy";
    GlobalFormatSettings().dateSeparator = '/';
    NormalizeShortDateFormat();
    EXPECT_EQ(GlobalFormatSettings().shortDateFormat, "mm/dd/yyyy");
    GlobalFormatSettings() = saved;
}

// Accepted patterns are copied with letters lowered, a single y widened to yyyy and single quotes
// turned into double quotes, and the date separator is taken from the pattern. Refused ones (month
// or weekday names, a missing day, spacing too wide for fixed positions) return false and leave
// yyyy-mm-dd with '-'. Each accepted format must then normalise to the listed result.
TEST(ApplyLocaleShortDatePattern, NumericPatternsAreTaken) {
    const struct {
        const char* pattern;
        const char* format;  // nullptr: refused
        char separator;
        const char* normalized;
    } cases[] = {
        {"dd.MM.yyyy", "dd.mm.yyyy", '.', "dd.mm.yyyy"},
        {"M/d/yy", "m/d/yy", '/', "mm/dd/yyyy"},
        {"yyyy-MM-dd", "yyyy-mm-dd", '-', "yyyy-mm-dd"},
        {"d/M/y", "d/m/yyyy", '/', "dd/mm/yyyy"},
        {"dd/MM/yyyy", "dd/mm/yyyy", '/', "dd/mm/yyyy"},
        // Too wide for fixed positions (Hungarian, Korean, Slovak, Croatian): refused, so the
        // caller falls back to yyyy-mm-dd.
        {"yyyy. MM. dd.", nullptr, 0, nullptr},
        {"yy. M. d.", nullptr, 0, nullptr},
        {"d. M. yyyy", nullptr, 0, nullptr},
        {"dd. MM. yyyy.", nullptr, 0, nullptr},
        {"d.M.yyyy 'г.'", "d.m.yyyy \"г.\"", '.', "dd.mm.yyyy"},
        {"d MMM yyyy", nullptr, 0, nullptr},
        {"EEE, d.M.yyyy", nullptr, 0, nullptr},
        {"MM/yyyy", nullptr, 0, nullptr},
        {"y\xE5\xB9\xB4M\xE6\x9C\x88"
         "d\xE6\x97\xA5",
         nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        FormatSettings fs;
        const bool taken = ApplyLocaleShortDatePattern(c.pattern, fs);
        if (c.format == nullptr) {
            EXPECT_FALSE(taken) << c.pattern;
            EXPECT_EQ(fs.shortDateFormat, "yyyy-mm-dd") << c.pattern;
            EXPECT_EQ(fs.dateSeparator, '-') << c.pattern;
            continue;
        }
        ASSERT_TRUE(taken) << c.pattern;
        EXPECT_EQ(fs.shortDateFormat, c.format) << c.pattern;
        EXPECT_EQ(fs.dateSeparator, c.separator) << c.pattern;
        const std::string before = fs.shortDateFormat;
        NormalizeShortDateFormat(fs);
        EXPECT_EQ(fs.shortDateFormat, c.normalized ? c.normalized : before) << c.pattern;
    }
}

// Quoted '/' and ':' must stay literal after conversion instead of becoming the date and time
// separators.
TEST(ApplyLocaleShortDatePattern, CharactersWithAMeaningStayLiteral) {
    FormatSettings fs;
    ASSERT_TRUE(ApplyLocaleShortDatePattern("dd.MM.yyyy '/:'", fs));
    EXPECT_EQ(FormatDateTime(fs.shortDateFormat, kAfternoon, fs), "05.03.2024 /:");
}

}  // namespace
}  // namespace tw
