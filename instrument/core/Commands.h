// The instrument's command set: codes, argument encodings (BCD, choice codes), the request
// wrapper that every instrument action uses and the log lines it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/MsgRecord.h"

namespace tw::instrument {

// Instrument command codes.
enum class Cmd : uint8_t {
    ReadIdentity = 1,
    ReadPages = 2,
    SetTemperatureAlarm = 4,
    SetCylinderType = 5,
    SetRegulatorLocation = 6,
    SelfTest = 7,
    SetDate = 8,
    SetTime = 9,
    ResetInstrument = 10,
    ClearLogMemory = 11,
    StartCalibration = 12,
    SetTimeRemainingBasis = 13,
    SetTagMemoryDuration = 14,
    ReadRadioModule = 15,
};

// Box command letters.
inline constexpr uint8_t kBoxReadTag = 'R';
inline constexpr uint8_t kBoxWriteTag = 'W';
inline constexpr uint8_t kBoxReadVersion = 'V';

// Choice codes of the settings bytes.
inline constexpr uint8_t kCylinder4500 = 0xAA;
inline constexpr uint8_t kCylinder3000 = 0xBB;
inline constexpr uint8_t kCylinder2216 = 0x00;
inline constexpr uint8_t kRegulatorMmr = 0x55;
inline constexpr uint8_t kRegulatorBmr = 0xAA;
inline constexpr uint8_t kTimeRemainingZeroPsi = 0x00;
inline constexpr uint8_t kTimeRemainingLowAlarm = 0xAA;
inline constexpr uint8_t kTagMemoryDelete24h = 0x00;
inline constexpr uint8_t kTagMemoryKeep = 0xAA;
inline constexpr uint8_t kTemperatureAlarmOff = 0x00;

// A text read as a hexadecimal number ("$" + text through the platform's integer conversion);
// nullopt for an empty or non-hexadecimal text.
std::optional<int32_t> HexToInt(std::string_view text);
// A byte as at least two upper-case hexadecimal digits ("%2.2X").
std::string Hex2(uint32_t value);
// A number 0..99 as packed BCD (25 -> 0x25): its decimal digits read as hexadecimal.
uint8_t ToBcd(int value);
// A BCD byte back to its number (0x25 -> 25): its hex digits read as decimal; nullopt when a
// digit is above 9.
std::optional<int> FromBcd(uint8_t bcd);

// Runs one instrument request on a fresh record and writes its log lines. `showError` says
// whether the window shows "Communication Error." itself on failure; when it does, pending events
// run first (the window resets the cursor there). Returns Valid.
bool SendCommand(BoxLink& link, TCQelMsgRecord& record, uint8_t address, Cmd command,
                 uint8_t arg1 = 0, uint8_t arg2 = 0, uint8_t arg3 = 0, bool showError = true);

// The OUT, IN and PL lines of one request and the empty line after them.
void LogMessage(BoxLink& link, const TCQelMsgRecord& record);

// The page log line: "StartPage:<first>  Pagecount:<count>  AnzRead:" and ",<n>" for every page
// number from firstCounter on (`pagesListed` of them).
std::string PageLogLine(int firstPage, int pageCount, int firstCounter, int pagesListed);

}  // namespace tw::instrument
