#include "instrument/core/SettingsCheck.h"

#include <utility>

#include "instrument/core/Settings.h"
#include "platform/DateFormat.h"

namespace tw::instrument {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

SettingsCheck Refuse(SettingsField field, std::string message) {
    return {Outcome::Failure(MessageKind::Error, std::move(message)), field};
}

bool IsTimeSeparator(char c) { return c == GlobalFormatSettings().timeSeparator || c == ':'; }

// Two digits at `pos` with a value of at most `max`.
bool TwoDigits(const std::string& text, size_t pos, int max, int& value) {
    if (!IsDigit(text[pos]) || !IsDigit(text[pos + 1])) return false;
    value = (text[pos] - '0') * 10 + (text[pos + 1] - '0');
    return value <= max;
}

// "hh:nn", or "hh:nn:ss" as the step input writes it (the seconds are not sent), with the time
// separator the field shows (or ":", as instrument clocks are written elsewhere); hours 0-23,
// minutes and seconds 0-59. Anything else would reach the instrument as a clock other than the
// one the field shows.
bool ParseClockTime(const std::string& text, int& hour, int& minute) {
    if (text.size() != 5 && text.size() != 8) return false;
    if (!IsTimeSeparator(text[2]) || !TwoDigits(text, 0, 23, hour) ||
        !TwoDigits(text, 3, 59, minute)) {
        return false;
    }
    int second = 0;
    return text.size() == 5 || (IsTimeSeparator(text[5]) && TwoDigits(text, 6, 59, second));
}

}  // namespace

std::string InvalidTemperatureMessage(const std::string& tempL) {
    return "'" + tempL +
           "' is not a valid temperature: the alarm threshold is a whole number from " +
           std::to_string(kTempLMin) + " to " + std::to_string(kTempLMax) +
           " \xC2\xB0"
           "F.";
}

SettingsCheck CheckClockFields(const std::string& iDate, const std::string& iTime,
                               LocalDateTime& date, int& hour, int& minute) {
    if (!TryStrToDate(iDate, date)) return Refuse(SettingsField::Date, InvalidDateMessage(iDate));
    if (date.year < 2000 || date.year > 2099) return Refuse(SettingsField::Date, kClockYearsText);
    if (!ParseClockTime(iTime, hour, minute)) {
        return Refuse(SettingsField::Time, InvalidTimeMessage(iTime));
    }
    return {};
}

SettingsCheck CheckTemperatureField(const std::string& tempL) {
    bool digits = !tempL.empty() && tempL.size() <= 3;
    for (const char c : tempL) digits = digits && IsDigit(c);
    if (!digits) return Refuse(SettingsField::Temperature, InvalidTemperatureMessage(tempL));
    const int value = std::stoi(tempL);
    if (value < kTempLMin || value > kTempLMax) {
        return Refuse(SettingsField::Temperature, InvalidTemperatureMessage(tempL));
    }
    return {};
}

SettingsCheck CheckSettingsValues(const InstrumentState& state, bool usePcDate) {
    const InstrumentFields& f = state.fields;
    if (!usePcDate && !f.iDate.empty()) {
        LocalDateTime date;
        int hour = 0;
        int minute = 0;
        SettingsCheck clock = CheckClockFields(f.iDate, f.iTime, date, hour, minute);
        if (!clock.outcome.ok) return clock;
    }
    return CheckTemperatureField(state.controls.tempL);
}

}  // namespace tw::instrument
