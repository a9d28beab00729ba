// The check of every value a Write Settings sends, before anything is sent: the instrument takes
// a real date of the years 2000 to 2099, a time of day as hours and minutes, and a temperature
// threshold of 120 to 180 °F. A value it would not take refuses the write with that field's
// message; nothing is substituted (a temperature that is no number is not written as 120).
#pragma once

#include <string>

#include "instrument/core/InstrumentState.h"
#include "instrument/core/Outcome.h"
#include "platform/DateTime.h"

namespace tw::instrument {

// The field a refusal names, so the window can put the focus there.
enum class SettingsField { None, Date, Time, Temperature };

struct SettingsCheck {
    Outcome outcome;  // success, or the refusal with its message (an error)
    SettingsField field = SettingsField::None;
};

// The values of the window's fields as a write would send them. The clock fields are not checked
// when the write takes the PC's clock (`usePcDate`, or an empty date field).
SettingsCheck CheckSettingsValues(const InstrumentState& state, bool usePcDate);

// The date and time fields as the instrument's clock: the date in the short date format (years
// 2000 to 2099), the time as "hh:nn" with the time separator (or ":"). On success fills `date`'s
// date, `hour` and `minute`.
SettingsCheck CheckClockFields(const std::string& iDate, const std::string& iTime,
                               LocalDateTime& date, int& hour, int& minute);

// The temperature field: one to three digits, 120 to 180.
SettingsCheck CheckTemperatureField(const std::string& tempL);

// The refusal texts.
std::string InvalidTemperatureMessage(const std::string& tempL);
inline constexpr const char* kClockYearsText =
    "The instrument clock holds the years 2000 to 2099 only.";

}  // namespace tw::instrument
