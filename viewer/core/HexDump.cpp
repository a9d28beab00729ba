/*
 * Formats the data image as hex dump lines, using two tables filled at compile time: the " XX"
 * cell and the character column entry of each byte value. PutHexDumpLine writes one line into a
 * caller's buffer. HexDumpLine uses it for one line by index, and WriteHexDump uses it for all
 * lines through a ChunkedWriter.
 */
#include "viewer/core/HexDump.h"

#include <cstring>

#include "viewer/core/Cp1252.h"
#include "viewer/core/TextOut.h"

namespace tw::viewer {

namespace {

// The character column entry of every byte value.
struct CharColumnTable {
    Utf8Char chars[256];
    constexpr CharColumnTable() : chars() {
        for (int i = 0; i < 256; ++i) {
            // Control bytes below 0x20 become "."; every other byte takes its Windows-1252
            // character as UTF-8 from kCp1252Utf8.
            chars[i] = i < 0x20 ? Utf8Char{1, {'.', 0, 0}} : kCp1252Utf8.chars[i];
        }
    }
};
constexpr CharColumnTable kCharColumn;

// " XX" for every byte value, so a byte's hex column is one 4-byte copy (3 used).
struct HexColumnTable {
    char cells[256][4];
    constexpr HexColumnTable() : cells() {
        constexpr char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            cells[i][0] = ' ';
            cells[i][1] = kDigits[i >> 4];
            cells[i][2] = kDigits[i & 15];
            // The fourth byte pads the cell to four so it can be copied in one move.
            cells[i][3] = 0;
        }
    }
};
constexpr HexColumnTable kHexColumn;

// Copies the whole 4-byte cell (one fixed-size move) and keeps 3 of it.
inline char* PutHexCell(char* dst, uint8_t b) {
    // The fourth byte written is overwritten by the next write or lies past the returned end.
    std::memcpy(dst, kHexColumn.cells[b], 4);
    return dst + 3;
}

}  // namespace

// Floor division drops a trailing partial group: 4100 bytes give 256 lines, and the last 4 bytes
// are not shown.
std::size_t HexDumpLineCount(std::size_t imageSize) { return imageSize / kHexDumpBytesPerLine; }

char* PutHexDumpLine(char* dst, const uint8_t* b, uint64_t offset) {
    // Offset in decimal, zero-padded to at least 8 digits.
    dst = PutDecimalPadded(dst, offset, 8);
    *dst++ = ':';
    for (int i = 0; i < 8; ++i) dst = PutHexCell(dst, b[i]);
    *dst++ = ' ';
    *dst++ = '|';
    for (int i = 8; i < 16; ++i) dst = PutHexCell(dst, b[i]);
    *dst++ = ' ';
    *dst++ = '|';
    *dst++ = ' ';
    for (int i = 0; i < 16; ++i) {
        const Utf8Char& c = kCharColumn.chars[b[i]];
        // Three bytes are always copied, but dst advances only by the character's length; the
        // surplus is overwritten next or lies past the end.
        std::memcpy(dst, c.bytes, 3);
        dst += c.length;
    }
    return dst;
}

std::string HexDumpLine(const DataLog& log, std::size_t index) {
    // An index past the last whole line gives an empty string instead of reading past the image.
    if (index >= HexDumpLineCount(log.ImageSize())) return {};
    char buf[kMaxHexDumpLineLength];
    const std::size_t offset = index * kHexDumpBytesPerLine;
    return std::string(buf, PutHexDumpLine(buf, log.Image() + offset, offset));
}

void WriteHexDump(std::ostream& out, const DataLog& log) {
    ChunkedWriter w(out);
    const uint8_t* image = log.Image();
    const std::size_t lines = HexDumpLineCount(log.ImageSize());
    for (std::size_t i = 0; i < lines; ++i) {
        const std::size_t offset = i * kHexDumpBytesPerLine;
        // Reserves one byte more than a line for the line break; Commit takes the end actually
        // written.
        char* dst = w.Reserve(kMaxHexDumpLineLength + 1);
        dst = PutHexDumpLine(dst, image + offset, offset);
        *dst++ = '\n';
        w.Commit(dst);
    }
}

}  // namespace tw::viewer
