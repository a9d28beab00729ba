/*
 * Decides which warnings a read DataLog file gets. It tests the image size against the sizes of an
 * instrument memory and the coded settings bytes against their known codes, and walks the record
 * area with ScanRecordArea to find a cut-off last record or any record at all. CheckDataLog
 * combines these results into at most three warnings, at most one of each kind, in a fixed order.
 */
#include "viewer/core/FileCheck.h"

#include <cstdint>
#include <initializer_list>

#include "viewer/core/RecordDecoder.h"

namespace tw::viewer {

namespace {

// Page lengths tried by IsInstrumentMemorySize, doubled from 16 up to 4096: nine lengths, each
// giving two valid image sizes.
constexpr std::size_t kSmallestPage = 16;
constexpr std::size_t kLargestPage = 4096;

// Record names for the cut-off warning; MinuteData breaks out of the switch and shares the final
// return.
const char* RecordName(RecordKind kind) {
    switch (kind) {
        case RecordKind::SessionStart:
            return "session start record";
        case RecordKind::BaseStationTime:
            return "base-station time record";
        case RecordKind::NameTag:
            return "name tag record";
        case RecordKind::PositionTag:
            return "position tag record";
        case RecordKind::Error:
            return "error record";
        case RecordKind::Calibration:
            return "calibration record";
        case RecordKind::MinuteData:
            break;
    }
    return "minute data record";
}

// Example: a 10-byte record at offset 200 with 4 bytes present reads "... at file offset 200 is 10
// bytes long, but the file ends 4 bytes into it."
std::string CutOffText(const CutOffRecord& r) {
    return "The last record is cut off (truncated): the " + std::string(RecordName(r.kind)) +
           " at file offset " + std::to_string(r.offset) + " is " + std::to_string(r.length) +
           " bytes long, but the file ends " + std::to_string(r.bytesThere) + " bytes into it.";
}

}  // namespace

bool IsInstrumentMemorySize(std::size_t imageSize) {
    // Example: 8160 is 255 × 32 and passes; 8000 matches no page length and fails.
    for (std::size_t page = kSmallestPage; page <= kLargestPage; page *= 2) {
        if (imageSize == 255 * page || imageSize == 256 * page) return true;
    }
    return false;
}

bool LooksLikeInstrumentSettings(const DataLog& log) {
    // An image too short for the settings area fails here, so the reads below never pass its end.
    if (log.ImageSize() < kSettingsAreaSize) return false;
    const uint8_t* s = log.Image();
    const auto oneOf = [](uint8_t v, std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) {
            if (v == c) return true;
        }
        return false;
    };
    // Offsets are relative to the image start, so any header is skipped; the bytes not listed are
    // not checked.
    return oneOf(s[5], {0x00, 0xAA, 0xBB}) && oneOf(s[12], {0x00, 0xAA}) &&
           oneOf(s[13], {0x55, 0xAA}) && oneOf(s[15], {0x00, 0xAA});
}

std::vector<FileWarning> CheckDataLog(const DataLog& log) {
    std::vector<FileWarning> warnings;
    const std::size_t imageSize = log.ImageSize();
    const bool memorySize = IsInstrumentMemorySize(imageSize);
    // A header counts as whole only when the file holds all kDataLogHeaderSize bytes.
    const bool wholeHeader = log.HasHeader() && log.bytes.size() >= kDataLogHeaderSize;
    const bool settings = LooksLikeInstrumentSettings(log);
    const RecordAreaEnd end = ScanRecordArea(log);

    // A bare image gets this warning when either test fails; why names each failed test, joined by
    // ", and " when both fail.
    if (!log.HasHeader() && (!memorySize || !settings)) {
        std::string why;
        // An image shorter than the settings area fails both tests, and this one reason stands for
        // both.
        if (imageSize < kSettingsAreaSize) {
            why = "its " + std::to_string(imageSize) + " bytes do not even hold the " +
                  std::to_string(kSettingsAreaSize) + "-byte settings area";
        } else {
            if (!memorySize) {
                why = "its size, " + std::to_string(imageSize) +
                      " bytes, is not that of an instrument's memory";
            }
            if (!settings) {
                if (!why.empty()) why += ", and ";
                why += "its settings area holds values no instrument stores";
            }
        }
        warnings.push_back({FileWarningKind::NotMemoryImage,
                            "The file has no DataLog header and was read as a bare memory image; "
                            "it does not look like one: " +
                                why + "."});
    }

    // At most one Truncated warning: a cut-off header first, then a cut-off record in an image
    // that is not a memory size, then an image of the wrong size behind a whole header.
    if (log.HasHeader() && !wholeHeader) {
        warnings.push_back({FileWarningKind::Truncated,
                            "The DataLog header is cut off (truncated): the file ends after " +
                                std::to_string(log.bytes.size()) + " of its " +
                                std::to_string(kDataLogHeaderSize) + " bytes."});
    } else if (!memorySize && end.cutOff) {
        warnings.push_back({FileWarningKind::Truncated, CutOffText(*end.cutOff)});
    } else if (wholeHeader && !memorySize) {
        warnings.push_back({FileWarningKind::Truncated,
                            "The data memory image is incomplete or cut off (truncated): its " +
                                std::to_string(imageSize) +
                                " bytes are not a whole instrument memory of 255 or 256 pages."});
    }

    // Given only when all three are missing; any decoded record or a plausible settings area
    // prevents it.
    if (!wholeHeader && !settings && !end.anyRecord) {
        warnings.push_back({FileWarningKind::NothingDecoded,
                            "Nothing could be decoded: the file holds no whole DataLog header, no "
                            "settings area of an instrument and no record."});
    }
    return warnings;
}

}  // namespace tw::viewer
