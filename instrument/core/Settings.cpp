/*
 * Converts between the raw settings page and the window's setting controls, the command bytes of a
 * write and readable audit text. DecodeSettingsPage picks single bytes at fixed offsets;
 * ShowSettingsPage maps them to controls, with TempLChanged clamping the temperature text and
 * choosing the track position; the Arg functions turn choices back into bytes, and the Text
 * functions describe raw codes.
 */
#include "instrument/core/Settings.h"

#include "instrument/core/Commands.h"
#include "link/TempTable.h"
#include "platform/Settings.h"

namespace tw::instrument {

std::optional<InstrumentSettings> DecodeSettingsPage(const std::vector<uint8_t>& page) {
    // A short page yields no settings rather than reading past its end.
    if (page.size() < kSettingsPageMinLength) return std::nullopt;
    InstrumentSettings s;
    s.temperatureRaw = page[kOffsetTemperature];
    s.cylinder = page[kOffsetCylinder];
    s.tagMemory = page[kOffsetTagMemory];
    s.regulator = page[kOffsetRegulator];
    s.timeRemaining = page[kOffsetTimeRemaining];
    return s;
}

// Clamps the TempL text into kTempLMin..kTempLMax in place, then returns the first track position
// whose 10-degree step reaches the value, so values between steps round up: kTempLMin + 15 gives
// position 2 when the loop starts at 2 or below.
int TempLChanged(std::string& tempL) {
    const int32_t v = StrToIntDef(tempL, 0);
    if (v < kTempLMin) {
        tempL = std::to_string(kTempLMin);
    } else if (v > kTempLMax) {
        tempL = std::to_string(kTempLMax);
    }
    // Parses the clamped text again; a text that still is no number counts as kTempLMin.
    const int32_t value = StrToIntDef(tempL, kTempLMin);
    for (int p = kTrackMin; p <= kTrackMax; ++p) {
        if (kTempLMin + 10 * p >= value) return p;
    }
    return kTrackMax;
}

// Inverse of the steps in TempLChanged: kTempLMin plus 10 per track position.
std::string TempLForTrackPosition(int position) {
    return std::to_string(kTempLMin + 10 * position);
}

SettingsControls ShowSettingsPage(const InstrumentSettings& s) {
    SettingsControls c;
    c.temperatureAlarm = true;
    c.trackPosition = 0;
    if (s.temperatureRaw == kTemperatureAlarmOff) {
        c.temperatureAlarm = false;
        c.tempL = "160";
    } else {
        int32_t f = RawToFahrenheit(s.temperatureRaw);
        // Readings above 170 °F show as kTempLMax instead of their converted value.
        if (f > 170) f = kTempLMax;
        c.tempL = std::to_string(f);
    }
    // Runs the same clamping as a typed change, so the shown text lies in range.
    c.trackPosition = TempLChanged(c.tempL);

    // Unrecognized codes leave the control without a selection instead of failing.
    switch (s.cylinder) {
        case kCylinder4500:
            c.cylinder = Cylinder::Psi4500;
            break;
        case kCylinder3000:
            c.cylinder = Cylinder::Psi3000;
            break;
        case kCylinder2216:
            c.cylinder = Cylinder::Psi2216;
            break;
        default:
            c.cylinder = Cylinder::None;
            break;
    }
    switch (s.timeRemaining) {
        case kTimeRemainingZeroPsi:
            c.timeRemaining = TimeRemaining::ZeroPsi;
            break;
        case kTimeRemainingLowAlarm:
            c.timeRemaining = TimeRemaining::LowAlarmSetPoint;
            break;
        default:
            c.timeRemaining = TimeRemaining::None;
            break;
    }
    switch (s.regulator) {
        case kRegulatorMmr:
            c.regulator = Regulator::Mmr;
            break;
        case kRegulatorBmr:
            c.regulator = Regulator::Bmr;
            break;
        default:
            c.regulator = Regulator::None;
            break;
    }
    switch (s.tagMemory) {
        case kTagMemoryDelete24h:
            c.tagMemory = TagMemory::Delete24h;
            break;
        case kTagMemoryKeep:
            c.tagMemory = TagMemory::KeepUntilNextRead;
            break;
        default:
            c.tagMemory = TagMemory::None;
            break;
    }
    return c;
}

// Any choice besides the tested ones, None included, maps to the remaining code, here 2216 PSI.
uint8_t CylinderArg(Cylinder c) {
    if (c == Cylinder::Psi4500) return kCylinder4500;
    if (c == Cylinder::Psi3000) return kCylinder3000;
    return kCylinder2216;
}

uint8_t RegulatorArg(Regulator r) { return r == Regulator::Mmr ? kRegulatorMmr : kRegulatorBmr; }

uint8_t TimeRemainingArg(TimeRemaining t) {
    return t == TimeRemaining::ZeroPsi ? kTimeRemainingZeroPsi : kTimeRemainingLowAlarm;
}

uint8_t TagMemoryArg(TagMemory t) {
    return t == TagMemory::Delete24h ? kTagMemoryDelete24h : kTagMemoryKeep;
}

// An unparsable text counts as kTempLMin, and the value is clamped to 0..kThresholdMaxFahrenheit
// before conversion to the raw byte.
uint8_t TemperatureArg(bool alarm, const std::string& tempL) {
    if (!alarm) return kTemperatureAlarmOff;
    int32_t v = StrToIntDef(tempL, kTempLMin);
    if (v > kThresholdMaxFahrenheit) v = kThresholdMaxFahrenheit;
    if (v < 0) v = 0;
    return static_cast<uint8_t>(FahrenheitToRaw(v));
}

namespace {
std::string Unknown(uint8_t code) { return "unknown (0x" + Hex2(code) + ")"; }
}  // namespace

std::string CylinderText(uint8_t code) {
    switch (code) {
        case kCylinder4500:
            return "4500 PSI";
        case kCylinder3000:
            return "3000 PSI";
        case kCylinder2216:
            return "2216 PSI";
        default:
            return Unknown(code);
    }
}

std::string RegulatorText(uint8_t code) {
    switch (code) {
        case kRegulatorMmr:
            return "MMR";
        case kRegulatorBmr:
            return "BMR";
        default:
            return Unknown(code);
    }
}

std::string TimeRemainingText(uint8_t code) {
    switch (code) {
        case kTimeRemainingZeroPsi:
            return "0 PSI";
        case kTimeRemainingLowAlarm:
            return "Low Alarm Set Point";
        default:
            return Unknown(code);
    }
}

std::string TagMemoryText(uint8_t code) {
    switch (code) {
        case kTagMemoryDelete24h:
            return "Delete after 24 hours off";
        case kTagMemoryKeep:
            return "Keep current ID in memory until next ID Tag read";
        default:
            return Unknown(code);
    }
}

// Uses the same off marker and 170 °F cap as ShowSettingsPage, so the audit text matches the shown
// control.
std::string TemperatureText(uint8_t raw) {
    if (raw == kTemperatureAlarmOff) return "off";
    int32_t f = RawToFahrenheit(raw);
    if (f > 170) f = kTempLMax;
    return std::to_string(f) + " °F";
}

std::string SettingsAuditText(const InstrumentSettings& s) {
    return "Temperature alarm: " + TemperatureText(s.temperatureRaw) +
           "; Cylinder: " + CylinderText(s.cylinder) + "; Regulator: " + RegulatorText(s.regulator) +
           "; Time remaining: " + TimeRemainingText(s.timeRemaining) +
           "; Tag memory: " + TagMemoryText(s.tagMemory);
}

}  // namespace tw::instrument
