// The instrument counts time in minutes since 2000-01-01 00:00 of its own clock. These helpers
// turn such a count into a date-time and into the fixed texts the viewer shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace tw::viewer {

// 2000-01-01 00:00 plus `minutes`.
LocalDateTime InstrumentTime(int64_t minutes);

// Fixed-width writers; each returns the end of what it wrote.
char* PutDayMonthYearTime(char* dst, const LocalDateTime& t);  // "dd.mm.yyyy hh:mm" (16)
char* PutSortKey(char* dst, const LocalDateTime& t);           // "yyyymmddhhmm" (12)
char* PutIsoMinute(char* dst, const LocalDateTime& t);         // "yyyy-mm-dd hh:mm" (16)

std::string DayMonthYearTime(const LocalDateTime& t);  // "dd.mm.yyyy hh:mm"
std::string SortKey(const LocalDateTime& t);           // "yyyymmddhhmm"
std::string IsoMinute(const LocalDateTime& t);         // "yyyy-mm-dd hh:mm"
std::string ClockWithSeconds(const LocalDateTime& t);  // "hh:nn:ss"
std::string Clock(const LocalDateTime& t);             // "hh:nn"

// An instrument time as the program's windows show dates: the program's short date format (the
// one the date fields use) and "hh:nn".
std::string ProgramDateTime(int64_t instrumentMinutes);

}  // namespace tw::viewer
