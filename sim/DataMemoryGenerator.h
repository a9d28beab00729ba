// Data memory images for the simulated instrument: a settings area followed by a record area of
// sessions (start, name and position tags, base-station logons, one record per minute with
// pressure, temperature and status), errors and calibrations, generated from a seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimFraming.h"

namespace tw::sim {

// Layout of the settings area (offsets into the image).
inline constexpr size_t kSettingsAreaSize = 64;
inline constexpr size_t kOffsetTemperatureAlarm = 4;
inline constexpr size_t kOffsetCylinderType = 5;
inline constexpr size_t kOffsetCumulativeTime = 6;  // 24 bit, minutes
inline constexpr size_t kOffsetTagMemoryDuration = 12;
inline constexpr size_t kOffsetRegulatorLocation = 13;
inline constexpr size_t kOffsetTimeRemainingBasis = 15;
inline constexpr size_t kOffsetPressurizations = 19;  // 16 bit
// A byte of the settings area that carries nothing the program reads; the simulator may change
// it so that the page replies of the generated image end promptly.
inline constexpr size_t kOffsetSpare = 31;

// Record type bytes of the record area.
inline constexpr uint8_t kRecSessionStart = 0x01;
inline constexpr uint8_t kRecBaseLogon = 0x02;
inline constexpr uint8_t kRecNameTag = 0x03;
inline constexpr uint8_t kRecPositionTag = 0x04;
inline constexpr uint8_t kRecError = 0x11;
inline constexpr uint8_t kRecCalibration = 0x12;
inline constexpr uint8_t kRecMinuteData = 0x80;  // 0x80..0xFF, low 7 bits the minute counter

// Length of the record that starts with `type` (4 for minute data and ignored units).
size_t RecordLength(uint8_t type);
// Offset just behind the last record of the record area that is not an ignored unit: where the
// instrument appends its next record. kSettingsAreaSize for an empty record area.
size_t FindRecordEnd(const Bytes& image);

// 24-bit minute count since 2000-01-01 00:00 for a civil date and time, and back.
uint32_t MinutesSince2000(int year, int month, int day, int hour, int minute);

struct DataMemoryConfig {
    uint32_t seed = 1;
    int pages = 256;
    int pageSize = 32;
    // Number of sessions; 0 lets the generator fill about three quarters of the record area.
    int sessions = 0;
    // One session is written with a start time earlier than the session before it.
    bool outOfOrderSession = true;
    // Off (default): the image holds no pair 0x10 0x03 and no record ends with 0x10, so page
    // replies end as soon as their frame ends. On: such data are allowed and one position tag
    // carries the pair on purpose.
    bool withDleEtx = false;
};

// What the generator wrote, for checks: one entry per session start record in file order.
struct GeneratedSession {
    size_t offset = 0;         // image offset of the session start record
    uint32_t startMinute = 0;  // minutes since 2000-01-01
    int minutes = 0;           // minute data records written for it
    std::string name;          // the 18 name bytes as stored, empty without a name tag
};

struct GeneratedMemory {
    Bytes image;
    std::vector<GeneratedSession> sessions;
    size_t recordEnd = kSettingsAreaSize;
};

// Deterministic for a given configuration on every platform (std::mt19937 draws only).
GeneratedMemory GenerateDataMemory(const DataMemoryConfig& config);

}  // namespace tw::sim
