// The five instrument settings: the bytes of the settings page, the state of the window's setting
// controls, and the rules between the two (decoding a read page, encoding a write, the
// temperature field and its track bar).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::instrument {

// Offsets of the settings in the settings page (the start of the data memory image).
inline constexpr size_t kOffsetTemperature = 4;
inline constexpr size_t kOffsetCylinder = 5;
inline constexpr size_t kOffsetTagMemory = 12;
inline constexpr size_t kOffsetRegulator = 13;
inline constexpr size_t kOffsetTimeRemaining = 15;
// A page shorter than this does not hold all five settings.
inline constexpr size_t kSettingsPageMinLength = 16;

// The settings bytes as the instrument holds them.
struct InstrumentSettings {
    uint8_t temperatureRaw = 0;  // 0 = alarm off, else the raw threshold
    uint8_t cylinder = 0;
    uint8_t tagMemory = 0;
    uint8_t regulator = 0;
    uint8_t timeRemaining = 0;

    friend bool operator==(const InstrumentSettings&, const InstrumentSettings&) = default;
};

// Nullopt when the page is too short to hold the settings.
std::optional<InstrumentSettings> DecodeSettingsPage(const std::vector<uint8_t>& page);

// Radio groups; None = no button of the group checked.
enum class Cylinder { None, Psi4500, Psi3000, Psi2216 };
enum class TimeRemaining { None, ZeroPsi, LowAlarmSetPoint };
enum class TagMemory { None, Delete24h, KeepUntilNextRead };
enum class Regulator { None, Mmr, Bmr };

// The setting controls of the instrument window, with the values they have when it opens.
struct SettingsControls {
    bool temperatureAlarm = true;  // taBox
    std::string tempL = "160";     // TempL, degrees Fahrenheit as typed
    int trackPosition = 4;         // tempTrack, 0..6 = 120..180 °F
    Cylinder cylinder = Cylinder::Psi4500;
    TimeRemaining timeRemaining = TimeRemaining::ZeroPsi;
    TagMemory tagMemory = TagMemory::Delete24h;
    Regulator regulator = Regulator::Mmr;

    friend bool operator==(const SettingsControls&, const SettingsControls&) = default;
};

// Track bar positions and the temperatures they stand for.
inline constexpr int kTrackMin = 0;
inline constexpr int kTrackMax = 6;
inline constexpr int kTempLMin = 120;
inline constexpr int kTempLMax = 180;
// The highest threshold the table converts; higher field values are written as this.
inline constexpr int kThresholdMaxFahrenheit = 171;

// TempLChanged: keeps the field within 120..180 (a text that is no number counts as 0 and becomes
// 120) and returns the track position that matches it: the smallest p with 120 + 10p >= value.
int TempLChanged(std::string& tempL);
// The field text the track bar writes when it is moved to `position`.
std::string TempLForTrackPosition(int position);

// The controls set from the settings bytes (what the window shows after a settings read).
SettingsControls ShowSettingsPage(const InstrumentSettings& settings);

// The argument bytes a write sends for the controls. TemperatureArg runs no TempLChanged; the
// write does that first.
uint8_t CylinderArg(Cylinder c);
uint8_t RegulatorArg(Regulator r);
uint8_t TimeRemainingArg(TimeRemaining t);
uint8_t TagMemoryArg(TagMemory t);
uint8_t TemperatureArg(bool alarm, const std::string& tempL);

// Names of the setting values for printing (the window's captions; "unknown (0x12)" for a byte
// that names no choice).
std::string CylinderText(uint8_t code);
std::string RegulatorText(uint8_t code);
std::string TimeRemainingText(uint8_t code);
std::string TagMemoryText(uint8_t code);
// "off" or the threshold in °F as the window shows it.
std::string TemperatureText(uint8_t raw);

// The settings as one line for the audit trail: "Temperature alarm: 160 °F; Cylinder: 4500 PSI;
// Regulator: MMR; Time remaining: 0 PSI; Tag memory: Delete after 24 hours off".
std::string SettingsAuditText(const InstrumentSettings& settings);

}  // namespace tw::instrument
