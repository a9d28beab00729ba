/*
 * Steps dates and times held as text, builds the calendar's month grid and week numbers, and
 * interprets the step input. Dates are parsed with TryStrToDate, moved on a day serial from
 * DaysFromCivil and then on a linear month count, and written back in the short date format. Times
 * are read from fixed character positions, moved in minutes and written in the long time format.
 * ApplyStepInput chooses date or time, falls back to the present when the text does not parse, and
 * maps the unit letter onto IncDate/DecDate or IncTime/DecTime. Every conversion uses the
 * FormatSettings passed in.
 */
#include "controls/DateStep.h"

#include <cstdint>

#include "platform/Settings.h"

namespace tw::controls {
namespace {

// Bounds checked after the day step and after the month and year steps; a result outside them
// returns the original text.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

bool ParseDate(const QString& text, const FormatSettings& fs, int& y, int& m, int& d) {
    LocalDateTime t;
    if (!TryStrToDate(text.toStdString(), t, fs)) return false;
    y = t.year;
    m = t.month;
    d = t.day;
    return true;
}

QString FormatDate(int y, int m, int d, const FormatSettings& fs) {
    LocalDateTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    return QString::fromStdString(FormatDateTime(fs.shortDateFormat, t, fs));
}

// Moves the date by `days`, then by `months` (whole months, stepping the year at the ends), then
// by `years`, and reduces the day until the date exists. `sign` is +1 or -1.
QString StepDate(const QString& text, int days, int months, int years, int sign,
                 const FormatSettings& fs) {
    int y = 0;
    int m = 0;
    int d = 0;
    if (!ParseDate(text, fs, y, m, d)) return text;
    if (days != 0) {
        const int64_t serial =
            DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) +
            sign * static_cast<int64_t>(days);
        // The new serial is compared with the serials of 1 January of year 1 and 31 December 9999
        // before it is converted back.
        if (serial < DaysFromCivil(kMinYear, 1, 1) || serial > DaysFromCivil(kMaxYear, 12, 31)) {
            return text;
        }
        CivilFromDays(serial, y, m, d);
    }
    // Month steps as arithmetic on a month count (a huge count must not loop for ages).
    int64_t monthIndex =
        static_cast<int64_t>(y) * 12 + (m - 1) + sign * static_cast<int64_t>(months);
    // A negative month count would give a negative remainder below, so it is rejected.
    if (monthIndex < 0) return text;
    // Years are added to the year part of the month count. For 2024-03 minus 1 month and 1 year:
    // monthIndex = 2024*12 + 2 - 1 = 24289, which gives year 2024 - 1 = 2023 and m = 24289 % 12 +
    // 1 = 2.
    const int64_t year = monthIndex / 12 + sign * static_cast<int64_t>(years);
    m = static_cast<int>(monthIndex % 12) + 1;
    if (year < kMinYear || year > kMaxYear) return text;
    y = static_cast<int>(year);
    while (!IsValidDate(y, m, d)) --d;
    return FormatDate(y, m, d, fs);
}

QString StepTime(const QString& text, int hours, int minutes, int sign, int* dayOverflow,
                 const FormatSettings& fs) {
    if (dayOverflow) *dayOverflow = 0;
    // Reads two digits at a fixed position; it fails when the text is too short or either
    // character is not a digit.
    const auto digitsAt = [&text](int pos, int& value) {
        if (text.size() < pos + 2) return false;
        const QString part = text.mid(pos, 2);
        if (!part[0].isDigit() || !part[1].isDigit()) return false;
        value = part.toInt();
        return true;
    };
    int hour = 0;
    int minute = 0;
    if (!digitsAt(0, hour) || !digitsAt(3, minute)) return text;
    // Computed in 64 bits so that a large hour count times 60 cannot overflow int.
    const int64_t steps = static_cast<int64_t>(minutes) + 60 * static_cast<int64_t>(hours);
    int64_t total = static_cast<int64_t>(hour) * 60 + minute + sign * steps;
    // Floor division: every wrap past midnight counts one day.
    int64_t days = total / 1440;
    // Turns C++ truncation toward zero into floor division: total -30 gives days 0, corrected to
    // -1, and total becomes 1410.
    if (total % 1440 < 0) --days;
    total -= days * 1440;
    if (dayOverflow) *dayOverflow = static_cast<int>(days);
    // Hour and minute are joined with the time separator, read back as a time and written in
    // the long time format.
    const std::string hm =
        std::to_string(total / 60) + fs.timeSeparator + std::to_string(total % 60);
    LocalDateTime t;
    t.hour = 0;
    // When the joined text does not parse, the input text comes back, but dayOverflow has already
    // been written.
    if (!TryStrToTime(hm, t, fs)) return text;
    return QString::fromStdString(FormatDateTime(fs.longTimeFormat, t, fs));
}

// Weekday with Monday = 0 ... Sunday = 6.
int MondayBasedWeekday(int y, int m, int d) {
    // Adding 7 before the last modulo keeps the result non-negative for dates before 1970, where
    // days % 7 is negative.
    const int64_t days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    // 1970-01-01 was a Thursday (3 with Monday = 0).
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

int DayOfYear(int y, int m, int d) {
    // The difference of day serials plus one, so 1 January is day 1.
    return static_cast<int>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                            DaysFromCivil(y, 1, 1)) +
           1;
}

// The offset K taken from the weekday of 1 January.
int WeekOffset(int year) {
    static constexpr int kByMondayWeekday[7] = {6, 7, 8, 9, 3, 4, 5};  // Mon ... Sun
    return kByMondayWeekday[MondayBasedWeekday(year, 1, 1)];
}

}  // namespace

QString IncDate(const QString& text, int days, int months, int years, const FormatSettings& fs) {
    return StepDate(text, days, months, years, +1, fs);
}

QString DecDate(const QString& text, int days, int months, int years, const FormatSettings& fs) {
    return StepDate(text, days, months, years, -1, fs);
}

QString IncTime(const QString& text, int hours, int minutes, int* dayOverflow,
                const FormatSettings& fs) {
    return StepTime(text, hours, minutes, +1, dayOverflow, fs);
}

QString DecTime(const QString& text, int hours, int minutes, int* dayOverflow,
                const FormatSettings& fs) {
    return StepTime(text, hours, minutes, -1, dayOverflow, fs);
}

int WeekOfYear(int year, int month, int day) {
    int yearUsed = year;
    // Week 0 means the date falls in the previous year's last week, which is recomputed from that
    // year's 31 December with the sum lowered by one.
    int week = (DayOfYear(year, month, day) + WeekOffset(year)) / 7;
    if (week == 0) {
        yearUsed = year - 1;
        week = (DayOfYear(yearUsed, 12, 31) + WeekOffset(yearUsed) - 1) / 7;
    }
    // A week 53 becomes week 1 when the year used began on Monday, Tuesday or Wednesday.
    if (week == 53 && MondayBasedWeekday(yearUsed, 1, 1) <= 2) week = 1;
    return week;
}

int MonthGrid::DayAt(int column, int row) const {
    // The cell index minus the first column gives the day. With firstColumn 2, column 0 of row 0
    // gives day -1 and so 0, and column 2 gives day 1.
    const int day = column + 7 * row - firstColumn + 1;
    return (day < 1 || day > daysInMonth) ? 0 : day;
}

std::array<QString, 6> MonthGrid::WeekNumbers() const {
    std::array<QString, 6> texts;
    for (int row = 0; row < 6; ++row) {
        int day = DayAt(0, row);
        // A row that begins before the 1st (only the first row) falls back to its Sunday cell.
        if (day == 0) day = DayAt(6, row);
        if (day != 0)
            texts[static_cast<size_t>(row)] = QString::number(WeekOfYear(year, month, day));
    }
    return texts;
}

MonthGrid MakeMonthGrid(int year, int month) {
    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    grid.firstColumn = MondayBasedWeekday(year, month, 1);
    grid.daysInMonth = DaysInMonth(year, month);
    return grid;
}

std::optional<QString> ApplyStepInput(const QString& currentText, QChar sign, const QString& input,
                                      StepMode mode, const FormatSettings& fs) {
    // At least one count character and a unit letter are needed.
    if (input.size() <= 1) return std::nullopt;
    const bool plus = sign == QChar(u'+');
    // A count that does not parse becomes 0.
    const int count = StrToIntDef(input.left(input.size() - 1).toStdString(), 0);
    // The unit letter is case-insensitive.
    const QChar unit = input.back().toUpper();
    const LocalDateTime now = Now();
    if (mode == StepMode::Date) {
        LocalDateTime parsed;
        QString base = currentText;
        if (!TryStrToDate(currentText.toStdString(), parsed, fs)) {
            // A current text that is not a date makes the step start from today's date.
            base = QString::fromStdString(FormatDateTime(fs.shortDateFormat, now, fs));
        }
        int days = 0;
        int months = 0;
        int years = 0;
        if (unit == QChar(u'D')) {
            days = count;
        } else if (unit == QChar(u'W')) {
            // A count above INT32_MAX / 7 would overflow 7 * count, so the base is returned
            // unchanged.
            if (count > INT32_MAX / 7) return base;  // too far: the base stays
            days = 7 * count;
        } else if (unit == QChar(u'M')) {
            months = count;
        } else if (unit == QChar(u'Y')) {
            years = count;
        } else {
            return std::nullopt;
        }
        return plus ? IncDate(base, days, months, years, fs)
                    : DecDate(base, days, months, years, fs);
    }
    LocalDateTime parsed;
    QString base = currentText;
    if (!TryStrToTime(currentText.toStdString(), parsed, fs)) {
        base = QString::fromStdString(FormatDateTime(fs.longTimeFormat, now, fs));
    }
    int hours = 0;
    int minutes = 0;
    // In time mode M means minutes and S means hours.
    if (unit == QChar(u'M')) {
        minutes = count;
    } else if (unit == QChar(u'S')) {
        hours = count;
    } else {
        return std::nullopt;
    }
    // No overflow pointer is passed, so a wrap past midnight is dropped and only the time of day
    // is kept.
    return plus ? IncTime(base, hours, minutes, nullptr, fs)
                : DecTime(base, hours, minutes, nullptr, fs);
}

}  // namespace tw::controls
