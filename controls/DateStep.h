// Date and time arithmetic of the date picker and the step input, the calendar's week numbers
// and month grid, as plain functions on texts in the process-wide formats.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "platform/DateFormat.h"

namespace tw::controls {

// `text` in the short date format; the result in the same format. Days are added first, then
// months, then years; a day that does not exist in the target month is reduced to its last day
// (31.03. minus one month is 29.02. in a leap year). A text that is no date, or a result outside
// the years 1 to 9999, returns the text unchanged.
QString IncDate(const QString& text, int days, int months, int years,
                const FormatSettings& fs = GlobalFormatSettings());
QString DecDate(const QString& text, int days, int months, int years,
                const FormatSettings& fs = GlobalFormatSettings());

// `text` holds the hour in its characters 1-2 and the minute in 4-5 ("08:30", "08:30:00"). The
// result is that time moved by the hours and minutes, in the long time format; dayOverflow (if
// given) receives the number of wraps past midnight (negative backwards). A text whose fixed
// positions are no numbers (a one-digit hour) returns the text unchanged and overflow 0.
QString IncTime(const QString& text, int hours, int minutes, int* dayOverflow = nullptr,
                const FormatSettings& fs = GlobalFormatSettings());
QString DecTime(const QString& text, int hours, int minutes, int* dayOverflow = nullptr,
                const FormatSettings& fs = GlobalFormatSettings());

// The calendar's week number. Equal to the ISO 8601 week except around the end of leap years:
// in a leap year beginning on a Wednesday, 28-31 December and 1-3 January of the next year are
// week 1; in a leap year beginning on a Sunday, 31 December is week 53.
int WeekOfYear(int year, int month, int day);

// One month of the calendar grid: 7 columns (Monday first) by 6 rows.
struct MonthGrid {
    int year = 2000;
    int month = 1;
    int firstColumn = 0;  // column of the 1st: 0 = Monday ... 6 = Sunday
    int daysInMonth = 31;

    // The day in a cell, or 0 for an empty cell.
    int DayAt(int column, int row) const;
    // The cell of a day of this month.
    int ColumnOf(int day) const { return (day - 1 + firstColumn) % 7; }
    int RowOf(int day) const { return (day - 1 + firstColumn) / 7; }
    // Week number texts per row: of the row's Monday when it holds a day, else of its Sunday,
    // else empty.
    std::array<QString, 6> WeekNumbers() const;
};
MonthGrid MakeMonthGrid(int year, int month);

// The step input's result: `input` is a count followed by a unit letter (date mode: D days,
// W weeks, M months, Y years; time mode: M minutes, S hours), `sign` "+" or "-". The base is the
// current text when it is a date (time), else today (now in the long time format). nullopt when
// nothing changes (one character or fewer, or an unknown unit).
enum class StepMode { Date, Time };
std::optional<QString> ApplyStepInput(const QString& currentText, QChar sign, const QString& input,
                                      StepMode mode,
                                      const FormatSettings& fs = GlobalFormatSettings());

}  // namespace tw::controls
