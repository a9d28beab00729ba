// Hex dump of the data memory image, 16 bytes a line:
//   "00000016: 00 11 22 33 44 55 66 77 | 88 99 AA BB CC DD EE FF | <16 characters>"
// The offset is the image offset in decimal, zero-padded to 8 digits. Characters: a byte of
// 0x20 or above is shown as its Windows-1252 character (UTF-8), a byte below 0x20 as ".". A
// final group of fewer than 16 bytes is not shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "viewer/core/DataLog.h"

namespace tw::viewer {

inline constexpr std::size_t kHexDumpBytesPerLine = 16;
// Longest line in bytes: 20-digit offset, hex columns, 16 characters of up to 3 bytes.
inline constexpr std::size_t kMaxHexDumpLineLength = 21 + 16 * 3 + 2 + 3 + 16 * 3;

std::size_t HexDumpLineCount(std::size_t imageSize);
// Writes the line for the 16 bytes at `line16` (image offset `offset`) at dst, which must have
// room for kMaxHexDumpLineLength bytes; returns the end. No line break.
char* PutHexDumpLine(char* dst, const uint8_t* line16, uint64_t offset);
// Line `index` of the dump of `log`'s image.
std::string HexDumpLine(const DataLog& log, std::size_t index);
// The whole dump, each line closed by "\n".
void WriteHexDump(std::ostream& out, const DataLog& log);

}  // namespace tw::viewer
