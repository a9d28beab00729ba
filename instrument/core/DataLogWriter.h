// The DataLog file as the download writes it: an 84-byte header of four length-prefixed strings
// (marker "-1-", download date, download time, serial number), then the data memory image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace tw::instrument {

inline constexpr size_t kHeaderStringCapacity = 20;
inline constexpr size_t kHeaderStringSize = kHeaderStringCapacity + 1;
inline constexpr size_t kDataLogHeaderSize = 4 * kHeaderStringSize;  // 84
inline constexpr const char* kDataLogMarker = "-1-";

using DataLogHeader = std::array<uint8_t, kDataLogHeaderSize>;

// One length-prefixed string of capacity 20 (text cut to 20 bytes, the rest zero) written at
// `out`, which must hold 21 bytes.
void WriteShortString(std::string_view text, uint8_t* out);

// The header with the date in the short date format, the time as "hh:nn" and the serial text.
DataLogHeader BuildDataLogHeader(const LocalDateTime& downloadTime, std::string_view serialText);
// The same from texts already formatted.
DataLogHeader BuildDataLogHeader(std::string_view dateText, std::string_view timeText,
                                 std::string_view serialText);

// "<serial>_yyyymmdd_hhnn.DataLog". Characters of the serial text that cannot be part of a file
// name in the folder (path separators, \ : * ? " < > |, control characters) become "_".
std::string DataLogFileName(std::string_view serialText, const LocalDateTime& time);

}  // namespace tw::instrument
