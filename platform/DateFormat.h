// The process-wide date, time and number format settings, and formatting and parsing of dates
// and times with them. The pattern language is the one the program's texts are written in:
//   d dd        day without / with leading zero;  ddd dddd  abbreviated / full weekday name
//   ddddd       the short date format;           dddddd    the long date format
//   m mm        month without / with leading zero, but minutes when the last letter token
//               before them was an hour (h, hh), so "hh:mm" and "yyyymmddhhmm" mean minutes
//   mmm mmmm    abbreviated / full month name
//   yy yyyy     two-digit / four-digit year (y and yyy count as yy and yyyy)
//   h hh        hour (12-hour when "am/pm", "a/p" or "ampm" follows before the next hour)
//   n nn        minute;  s ss  second;  z zzz  millisecond without / with leading zeros
//   t tt        the short / long time format;  c  short date and, unless midnight, long time
//   am/pm a/p   "am"/"pm" or "a"/"p" in the letter case written;  ampm  the AM/PM strings
//   /           the date separator;  :  the time separator
//   "..." '...' literal text; every other character is copied as it is.
// Letters are matched without regard to case.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace tw {

struct FormatSettings {
    std::string shortDateFormat = "yyyy-mm-dd";
    std::string longDateFormat = "dddd, d mmmm yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    char dateSeparator = '-';
    char timeSeparator = ':';
    char decimalSeparator = '.';
    std::string timeAmString = "AM";
    std::string timePmString = "PM";
    // Two-digit years are placed in the 100 years that start this many years before the
    // current year (with 50 in 2026: 1976 to 2075). 0 places them in the current century.
    int twoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> longMonthNames = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
    // Sunday first.
    std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
};

// The process-wide settings (set up once at start-up, read everywhere; user-interface thread).
FormatSettings& GlobalFormatSettings();

std::string FormatDateTime(std::string_view pattern, const LocalDateTime& t,
                           const FormatSettings& fs = GlobalFormatSettings());

// Parses a date typed in the order of the short date format (day-month-year, month-day-year or
// year-month-day, decided by which of d, m and y comes first in the format), numbers of up to
// four digits separated by the date separator (or by the literal separator character that the
// short date format itself uses), blanks allowed around them. Two numbers mean the current
// year; a year of one or two digits is placed by twoDigitYearCenturyWindow. On success sets only
// the date fields of out and returns true; a non-existent date (30.02.2024) returns false and
// leaves out unchanged.
bool TryStrToDate(std::string_view text, LocalDateTime& out,
                  const FormatSettings& fs = GlobalFormatSettings());
// Parses "h", "h:n", "h:n:s" or "h:n:s.z" (time separator and decimal separator of fs; hours
// 0-23, minutes and seconds 0-59), blanks allowed around the text. On success sets only the
// time fields of out and returns true; otherwise leaves out unchanged and returns false.
bool TryStrToTime(std::string_view text, LocalDateTime& out,
                  const FormatSettings& fs = GlobalFormatSettings());

// The conversion error texts of the platform: "'12.13.2024' is not a valid date".
std::string InvalidDateMessage(std::string_view text);
std::string InvalidTimeMessage(std::string_view text);

// Rewrites a short date format to fixed positions: two-digit day, two-digit month and four-digit
// year in the format's order, separated by `separator` (d.M.yy -> dd.mm.yyyy,
// M/d/yyyy -> mm/dd/yyyy). Returns "" when that is impossible: a field is missing, the fields
// do not fit into 10 characters, or the separator is a character the pattern language would not
// copy literally (a letter, a quote or ':').
std::string NormalizeDateFormat(std::string_view format, char separator);
// Applies NormalizeDateFormat to fs.shortDateFormat with fs.dateSeparator; leaves the format
// unchanged when that fails.
void NormalizeShortDateFormat(FormatSettings& fs = GlobalFormatSettings());

// Takes the short date format from a locale pattern in the Unicode/Qt notation (d, dd, M, MM,
// yy, yyyy, quoted literals), for example QLocale's "dd.MM.yyyy" or "M/d/yy": converts it to the
// pattern language above and takes the date separator from the first character between two
// fields. Returns false and leaves fs unchanged when the pattern is not purely numeric (month
// or weekday names, eras), lacks a day, month or year, cannot be normalised to fixed positions
// (NormalizeDateFormat), or gives (once normalised) dates that do not parse back to themselves
// (fields without a separator between them, a number as literal text before the date).
bool ApplyLocaleShortDatePattern(std::string_view localePattern, FormatSettings& fs);

// Today and now: injectable so tests are deterministic.
void SetNowSource(std::function<LocalDateTime()> source);  // empty function = system clock
LocalDateTime Now();

// Day of the week, 0 = Sunday.
int DayOfWeek(const LocalDateTime& t);

}  // namespace tw
