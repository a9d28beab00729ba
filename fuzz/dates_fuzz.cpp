// Date and time parsing, formatting with arbitrary patterns and short-date normalisation. The
// first byte chooses the format settings (short date format and separators); the rest is the
// text, used as typed date, typed time, format pattern and locale pattern.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzDriver.h"
#include "platform/DateFormat.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kFormats[] = {"dd.mm.yyyy", "mm/dd/yyyy",  "yyyy-mm-dd", "d.M.yy",
                                           "yy/m/d",     "dd mmm yyyy", "ddddd",      "'x'd/m/y"};
    static const char kSeparators[] = {'.', '/', '-', ' ', ':', 'a', '\'', '\0'};
    const uint8_t sel = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    FormatSettings fs;
    fs.shortDateFormat = kFormats[sel & 7];
    fs.dateSeparator = kSeparators[(sel >> 3) & 7];
    fs.timeSeparator = (sel & 0x40) ? '.' : ':';
    fs.decimalSeparator = (sel & 0x80) ? ',' : '.';

    LocalDateTime t;
    if (TryStrToDate(text, t, fs)) fuzz::Check(IsValidDate(t.year, t.month, t.day));
    LocalDateTime u;
    if (TryStrToTime(text, u, fs)) {
        fuzz::Check(u.hour >= 0 && u.hour < 24 && u.minute >= 0 && u.minute < 60);
        fuzz::Check(u.second >= 0 && u.second < 60);
    }
    InvalidDateMessage(text);
    InvalidTimeMessage(text);

    // The text as a pattern, on a few fixed moments (the last one far from ordinary dates).
    if (text.size() <= 256) {
        const LocalDateTime moments[] = {
            {2024, 3, 5, 14, 7, 9, 45}, {1, 1, 1, 0, 0, 0, 0}, {9999, 12, 31, 23, 59, 59, 999}};
        for (const LocalDateTime& m : moments) FormatDateTime(text, m, fs);
    }

    const std::string normalized = NormalizeDateFormat(text, fs.dateSeparator);
    fuzz::Check(normalized.size() <= 10);

    // The start-up path: a locale pattern taken over and normalised must give a format in which
    // a date formats and parses back to itself.
    FormatSettings applied = fs;
    if (ApplyLocaleShortDatePattern(text, applied)) {
        NormalizeShortDateFormat(applied);
        for (const LocalDateTime& d :
             {LocalDateTime{2024, 3, 5, 0, 0, 0, 0}, LocalDateTime{1999, 12, 31, 0, 0, 0, 0}}) {
            LocalDateTime back;
            const std::string shown = FormatDateTime(applied.shortDateFormat, d, applied);
            fuzz::Check(TryStrToDate(shown, back, applied));
            fuzz::Check(back.year == d.year && back.month == d.month && back.day == d.day);
        }
    }
    return 0;
}
