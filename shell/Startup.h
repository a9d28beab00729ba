// What runs before any window exists: the link's shared CRC object, the control library's theme
// and the process-wide date and number formats taken from the system locale, with the short date
// format normalised to fixed positions.
#pragma once

#include <QLocale>

namespace tw::shell {

// Takes the date, time and decimal formats and the month and day names from `locale` into the
// process-wide format settings (a short date format that is not purely numeric falls back to
// "yyyy-mm-dd"), then normalises the short date format.
void ApplyLocaleFormats(const QLocale& locale);

// The unit start-up of the program, in order.
void InitialiseUnits();

}  // namespace tw::shell
