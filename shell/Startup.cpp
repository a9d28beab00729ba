/*
 * Copies the system locale's short date, time and decimal conventions and its month and day names
 * into the process-wide format settings, and runs the program's start-up steps in order.
 */
#include "shell/Startup.h"

#include "controls/Theme.h"
#include "link/Crc.h"
#include "platform/DateFormat.h"

namespace tw::shell {

namespace {

// The first ASCII punctuation character between the hour and the minute of a time pattern.
char TimeSeparatorOf(const QString& pattern) {
    const qsizetype h = pattern.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (h < 0) return ':';
    // The scan starts at the first h or H and skips hour letters. For "HH.mm" it returns '.'; for
    // "h mm" the space is skipped, 'm' ends the scan and ':' is returned.
    for (qsizetype i = h; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c.toLower() == QLatin1Char('h')) continue;
        if (c == QLatin1Char('m')) break;
        if (c.unicode() < 128 && !c.isLetterOrNumber() && c != QLatin1Char(' ')) {
            return static_cast<char>(c.unicode());
        }
    }
    return ':';
}

}  // namespace

void ApplyLocaleFormats(const QLocale& locale) {
    FormatSettings& fs = GlobalFormatSettings();
    // Parsing into a separate object means only its format and date separator reach the global
    // settings.
    FormatSettings fresh;
    if (!ApplyLocaleShortDatePattern(locale.dateFormat(QLocale::ShortFormat).toStdString(), fresh)) {
        fresh.shortDateFormat = "yyyy-mm-dd";
        fresh.dateSeparator = '-';
    }
    fs.shortDateFormat = fresh.shortDateFormat;
    fs.dateSeparator = fresh.dateSeparator;
    fs.timeSeparator = TimeSeparatorOf(locale.timeFormat(QLocale::ShortFormat));
    const QString decimal = locale.decimalPoint();
    // A multi-character or non-ASCII decimal point leaves the separator already set.
    if (decimal.size() == 1 && decimal[0].unicode() < 128) {
        fs.decimalSeparator = static_cast<char>(decimal[0].unicode());
    }
    // For the C locale the names already held are kept.
    if (locale.language() != QLocale::C) {
        for (int m = 1; m <= 12; ++m) {
            fs.shortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat).toStdString();
            fs.longMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat).toStdString();
        }
        for (int d = 0; d < 7; ++d) {
            // Index 0 is Sunday; d = 3 asks Qt for day 3, Wednesday.
            const int qtDay = d == 0 ? 7 : d;  // Qt counts Monday = 1 .. Sunday = 7
            fs.shortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
            fs.longDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
        }
    }
    NormalizeShortDateFormat(fs);
}

void InitialiseUnits() {
    SharedCrc16();
    controls::LibraryTheme();
    ApplyLocaleFormats(QLocale::system());
}

}  // namespace tw::shell
