// A DataLog file as read from disk: an optional 84-byte header (marker "-1-", download date,
// download time, serial number) followed by the data memory image. Any file whose first four
// bytes are not the marker is taken as a bare image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::viewer {

inline constexpr std::size_t kDataLogHeaderSize = 84;
inline constexpr std::size_t kHeaderStringCapacity = 20;
inline constexpr std::size_t kSettingsAreaSize = 64;  // the record area starts behind it

struct DataLog {
    std::vector<uint8_t> bytes;  // the whole file
    std::size_t headerSize = 0;  // 84 with a DataLog header, else 0
    // Header strings as stored (8-bit text); absent without a header.
    std::optional<std::string> downloadDate;
    std::optional<std::string> downloadTime;
    std::optional<std::string> serial;

    bool HasHeader() const { return headerSize != 0; }
    // The data memory image: everything behind the header (empty when the file ends inside it).
    const uint8_t* Image() const { return bytes.data() + ImageStart(); }
    std::size_t ImageSize() const { return bytes.size() - ImageStart(); }
    std::size_t ImageStart() const { return headerSize < bytes.size() ? headerSize : bytes.size(); }
    // File offset of the record area (it may lie beyond the end of the file).
    std::size_t RecordAreaStart() const { return headerSize + kSettingsAreaSize; }
};

bool HasDataLogHeader(const std::vector<uint8_t>& bytes);
// Splits file contents into header and image. Never fails: damaged headers give what they hold.
DataLog ParseDataLog(std::vector<uint8_t> bytes);

// The largest file ReadWholeFile reads: far beyond any instrument's memory (a few KB), and
// enough for synthetic test images.
inline constexpr std::size_t kMaxDataLogFileSize = std::size_t{1} << 30;

// Reads a whole file. On failure returns false and sets `error` to
// "cannot open PATH: <system message>" or "cannot read PATH: <system message>"; a file larger
// than kMaxDataLogFileSize is refused ("cannot read PATH: the file is larger than a DataLog file
// can be").
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Reads a DataLog file as ReadWholeFile does and also refuses an empty file ("cannot read PATH:
// the file is empty"): an empty file holds nothing to show. Any other content is a DataLog or a
// bare image; CheckDataLog (viewer/core/FileCheck.h) says what looks wrong with it.
bool ReadDataLogFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The values of the settings and identification area that the viewer interprets; a value is
// absent when the image ends before its last byte.
struct SettingsArea {
    std::optional<uint8_t> temperatureAlarm;            // offset 4: 0 = off, else raw temperature
    std::optional<uint8_t> cylinderType;                // offset 5
    std::optional<uint32_t> cumulativeTime;             // offset 6, 24 bit, minutes
    std::optional<uint8_t> tagMemoryDuration;           // offset 12
    std::optional<uint8_t> regulatorLocation;           // offset 13
    std::optional<uint8_t> timeRemainingBasis;          // offset 15
    std::optional<uint16_t> cumulativePressurizations;  // offset 19, 16 bit
};
SettingsArea ReadSettingsArea(const DataLog& log);

// The header label texts (UTF-8): the serial number, and download date, a space and download
// time; "----" for a file without a header.
std::string SerialText(const DataLog& log);
std::string UploadTimeText(const DataLog& log);
// "N minutes" / "N"; "----" when the image is too short to hold the value.
std::string CumulativeTimeText(const SettingsArea& s);
std::string CumulativePressurizationsText(const SettingsArea& s);

}  // namespace tw::viewer
