// The simulated QEL instrument: identity, clock, radio module, data memory, and the command
// set. It turns one checked instrument request into its reply frame (before DLE doubling).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "link/Clock.h"
#include "sim/DataMemoryGenerator.h"
#include "sim/SimFraming.h"

namespace tw::sim {

struct InstrumentConfig {
    uint8_t address = 0x01;
    uint32_t serialNumber = 100000;  // 24 bit
    uint8_t ff1 = 0x03;
    uint8_t ff2 = 0x10;
    uint8_t type = 0x01;
    // The instrument clock runs with the host clock's wall time plus this offset; SetDate and
    // SetTime change the offset.
    int64_t clockOffsetMs = 0;

    bool hasRadioModule = true;
    uint32_t radioSerialNumber = 200123;  // 24 bit
    std::array<uint8_t, 2> radioFirmware = {0x02, 0x07};
    uint8_t preferredBaseId = 0x05;

    DataMemoryConfig memory;
    // A given image to load instead of a generated one (padded with 0x00 to whole pages; what
    // lies beyond page 255 cannot be addressed and is cut off).
    std::optional<Bytes> image;
};

class SimInstrument {
  public:
    SimInstrument(Clock& clock, const InstrumentConfig& config);

    // Executes a request whose frame, length and checksum are fine and whose address is 0 or
    // this instrument's, and returns the reply frame (before DLE doubling).
    Bytes Execute(const ParsedRequest& request);
    // Whether the instrument answers this address.
    bool Answers(uint8_t address) const { return address == 0 || address == config_.address; }

    uint8_t Address() const { return config_.address; }
    const InstrumentConfig& Config() const { return config_; }

    // The instrument clock now (host wall time plus offset).
    LocalDateTime ClockNow();
    void SetClock(const LocalDateTime& t);

    // The data memory image (settings area and record area).
    const Bytes& Memory() const { return memory_; }
    uint8_t SettingByte(size_t offset) const { return memory_.at(offset); }
    void SetSettingByte(size_t offset, uint8_t value) { memory_.at(offset) = value; }
    void LoadImage(const Bytes& image);
    int PageCount() const;
    int PageSize() const { return pageSize_; }
    // Where the next record is appended.
    size_t RecordEnd() const { return recordEnd_; }

    int SelfTests() const { return selfTests_; }
    int Resets() const { return resets_; }

  private:
    Bytes Identity();
    Bytes RadioModule();
    Bytes ReadPages(uint8_t first, uint8_t count);
    uint8_t SetDate(uint8_t day, uint8_t month, uint8_t year);
    uint8_t SetTime(uint8_t hour, uint8_t minute);
    uint8_t SetChoice(size_t offset, uint8_t value, std::initializer_list<uint8_t> allowed);
    uint8_t StartCalibration();
    uint8_t ClearLogMemory();

    Clock& clock_;
    InstrumentConfig config_;
    int pageSize_ = 32;
    Bytes memory_;
    size_t recordEnd_ = kSettingsAreaSize;
    int selfTests_ = 0;
    int resets_ = 0;
};

// Packed BCD of 0..99, and back (nullopt for a byte that is no BCD number).
uint8_t ToBcd(int value);
std::optional<int> FromBcd(uint8_t bcd);

// Changes the spare settings byte until the page-0 reply and the one-request download reply
// (pages 0..254) of this image for `address` end as soon as their frame ends. Returns false when
// no value of the spare byte achieves that (or the image has no spare byte).
bool TuneForPromptReplies(Bytes& image, int pageSize, uint8_t address);

}  // namespace tw::sim
