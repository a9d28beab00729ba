// What the instrument window shows and keeps between actions, as plain data: the window copies
// these texts to its controls and back; the command line prints them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instrument/core/Settings.h"
#include "link/Link.h"

namespace tw::instrument {

// Texts of the identity and clock fields.
struct InstrumentFields {
    std::string iID;            // instrument address, two hex digits; empty before a read
    std::string d[12];          // d[1]..d[11]: hour, minute, day, month, year, SID 1..3,
                                // FF 1, FF 2, type, each "%2.2X"; d[0] unused
    std::string serialId;       // serial number in decimal
    std::string rm1, rm2, rm3;  // radio module serial, firmware, preferred base ID
    bool radioModuleVisible = false;
    std::string iDate;  // "Date", the short date format
    std::string iTime;  // "Time", "hh:nn" with the time separator

    friend bool operator==(const InstrumentFields&, const InstrumentFields&) = default;
};

// The instrument clock as the last identity read found it, with the moment of that read on the
// steady clock and the date and time texts it put into the fields. The instrument tells hours and
// minutes only: its seconds at the read are unknown and taken as half a minute, the middle of
// what they can be, so the estimate is as often fast as slow and never off by more than 30 s.
// While the fields still hold the read's texts, a write sends this clock advanced by the time
// passed since the read, so writing the settings does not turn the instrument's clock back.
struct ClockRead {
    LocalDateTime instrumentClock;
    int64_t steadyMs = 0;
    std::string iDate;
    std::string iTime;
};

struct InstrumentState {
    InstrumentFields fields;
    SettingsControls controls;
    // The bytes of the last page read (settings page or download image with its header).
    std::vector<uint8_t> dataStream;
    // The settings of the last successful settings read. A write is refused without them, so
    // values that were never read are never written.
    std::optional<InstrumentSettings> settingsRead;
    // The raw identity of the last successful identity read.
    std::optional<uint32_t> serialNumber;
    // The instrument clock of the last identity read; none when it held no valid date and time.
    std::optional<ClockRead> clockRead;
    // Bytes of one page of the data memory, as the last settings page read showed.
    std::optional<size_t> pageSize;
};

struct DownloadProgress;

// What the operations need from outside: the open link and the folders beside the program.
struct InstrumentContext {
    BoxLink& link;
    std::string workFolder;     // "Work": the settings dump
    std::string dataLogFolder;  // "DataLog": downloaded files
    // Pages per Read Pages request during a download (0 = one request for all pages).
    int32_t readPageCount = 0;
    // Told how far a download has come, as bytes arrive and requests complete.
    std::function<void(const DownloadProgress&)> onDownloadProgress = {};
    // Asked between read calls of a download: true ends it (after the current read window)
    // without a file.
    std::function<bool()> cancelRequested = {};
};

}  // namespace tw::instrument
