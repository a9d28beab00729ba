/*
 * Simulates the instrument behind the box: a data memory of whole pages, a clock held as an offset
 * from the host clock, and its command set. The constructor loads a given image or generates one
 * and, unless DLE ETX pairs were asked for, tunes the spare settings byte so page replies end
 * promptly. Execute dispatches each checked request to a read or a setter; setters return ACK or
 * NAK for the acknowledge reply and change memory or clock only when they return ACK.
 */
#include "sim/SimInstrument.h"

#include <algorithm>

namespace tw::sim {

uint8_t ToBcd(int value) {
    // Values clamp first: 123 is sent as 0x99, 47 as 0x47.
    value = std::clamp(value, 0, 99);
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

std::optional<int> FromBcd(uint8_t bcd) {
    const int hi = bcd >> 4;
    const int lo = bcd & 0x0F;
    if (hi > 9 || lo > 9) return std::nullopt;
    return hi * 10 + lo;
}

namespace {

// Pages first .. first + max(count, 1) - 1, cut at the last page of the memory.
void PageRange(uint8_t first, uint8_t count, int pages, int& from, int& to) {
    from = first;
    // A count of 0 reads one page. With 256 pages, first 250 and count 10 give 250..255; a first
    // page at or past the end gives from > to and so a no-data reply.
    to = std::min<int>(first + std::max<int>(count, 1) - 1, pages - 1);
}

Bytes PageReplyFor(const Bytes& image, int pageSize, uint8_t address, uint8_t first,
                   uint8_t count) {
    const int pages = static_cast<int>(image.size() / static_cast<size_t>(pageSize));
    int from = 0;
    int to = 0;
    PageRange(first, count, pages, from, to);
    if (from > to) return MakeNoDataReply();
    const size_t begin = static_cast<size_t>(from) * static_cast<size_t>(pageSize);
    const size_t length = static_cast<size_t>(to - from + 1) * static_cast<size_t>(pageSize);
    return MakePageReply(address, kReadPages, image.data() + begin, length);
}

}  // namespace

bool TuneForPromptReplies(Bytes& image, int pageSize, uint8_t address) {
    // Without a spare byte in the image, or with a page size below 1, the image is left alone.
    if (image.size() <= kOffsetSpare || pageSize <= 0) return false;
    const uint8_t original = image[kOffsetSpare];
    for (int v = 0; v < 256; ++v) {
        // Try the generated value first, then the others in order.
        const uint8_t candidate = static_cast<uint8_t>(original + v);
        if (candidate == kDle) continue;
        image[kOffsetSpare] = candidate;
        // The spare byte must not form a pair with its neighbours.
        const size_t span = std::min<size_t>(3, image.size() - (kOffsetSpare - 1));
        // This covers the spare byte and its neighbours on both sides (two bytes at the image's
        // end), so no 10 03 pair may touch it.
        if (ContainsDleEtx(image.data() + kOffsetSpare - 1, span)) continue;
        // The pages 0..254 read covers the spare byte, so each candidate also changes that reply's
        // CRC bytes, which is how another value can clear a 10 03 pair formed by the CRC.
        if (EndsPromptly(PageReplyFor(image, pageSize, address, 0, 0)) &&
            EndsPromptly(PageReplyFor(image, pageSize, address, 0, 255))) {
            return true;
        }
    }
    // When no value works, the generated byte is restored.
    image[kOffsetSpare] = original;
    return false;
}

SimInstrument::SimInstrument(Clock& clock, const InstrumentConfig& config)
    : clock_(clock), config_(config) {
    // The page size is held to 1..4096 so the divisions by it never see zero.
    pageSize_ = std::clamp(config_.memory.pageSize, 1, 4096);
    if (config_.image) {
        LoadImage(*config_.image);
    } else {
        GeneratedMemory generated = GenerateDataMemory(config_.memory);
        memory_ = std::move(generated.image);
        recordEnd_ = generated.recordEnd;
        // The tuning result is not checked: a failed tuning leaves the image as generated.
        if (!config_.memory.withDleEtx) TuneForPromptReplies(memory_, pageSize_, config_.address);
    }
}

void SimInstrument::LoadImage(const Bytes& image) {
    memory_ = image;
    const size_t page = static_cast<size_t>(pageSize_);
    size_t size = std::max(memory_.size(), page);
    // Example: with 32-byte pages a 70-byte image becomes 96 bytes, an empty one 32, and anything
    // past 256 pages (8192 bytes) is cut.
    size = (size + page - 1) / page * page;
    size = std::min(size, page * 256);
    memory_.resize(size, 0x00);
    recordEnd_ = FindRecordEnd(memory_);
}

int SimInstrument::PageCount() const {
    return static_cast<int>(memory_.size() / static_cast<size_t>(pageSize_));
}

LocalDateTime SimInstrument::ClockNow() {
    return AddMilliseconds(clock_.LocalNow(), config_.clockOffsetMs);
}

void SimInstrument::SetClock(const LocalDateTime& t) {
    // Only the offset is kept, so the set time keeps running with the host clock: setting 12:00
    // while the host shows 11:00 stores +3600000 ms.
    config_.clockOffsetMs = ToEpochMs(t) - ToEpochMs(clock_.LocalNow());
}

Bytes SimInstrument::Execute(const ParsedRequest& r) {
    const uint8_t addr = config_.address;
    switch (r.command) {
        case kReadIdentity:
            return MakeFrame(kKindInstrumentReply, Identity());
        case kReadRadioModule:
            if (!config_.hasRadioModule) return MakeNoDataReply();
            return MakeFrame(kKindInstrumentReply, RadioModule());
        case kReadPages:
            return ReadPages(r.arg1, r.arg2);
        case kSetTemperatureAlarm:
            // Any raw threshold; 0x00 switches the alarm off.
            memory_[kOffsetTemperatureAlarm] = r.arg1;
            return MakeAckReply(addr, r.command);
        case kSetCylinderType:
            return MakeAckReply(addr, r.command,
                                SetChoice(kOffsetCylinderType, r.arg1, {0x00, 0xAA, 0xBB}));
        case kSetRegulatorLocation:
            return MakeAckReply(addr, r.command,
                                SetChoice(kOffsetRegulatorLocation, r.arg1, {0x55, 0xAA}));
        case kSetTimeRemainingBasis:
            return MakeAckReply(addr, r.command,
                                SetChoice(kOffsetTimeRemainingBasis, r.arg1, {0x00, 0xAA}));
        case kSetTagMemoryDuration:
            return MakeAckReply(addr, r.command,
                                SetChoice(kOffsetTagMemoryDuration, r.arg1, {0x00, 0xAA}));
        case kSetDate:
            return MakeAckReply(addr, r.command, SetDate(r.arg1, r.arg2, r.arg3));
        case kSetTime:
            return MakeAckReply(addr, r.command, SetTime(r.arg1, r.arg2));
        case kSelfTest:
            ++selfTests_;
            return MakeAckReply(addr, r.command);
        case kResetInstrument:
            // Any argument other than 0x01 is refused with NAK and not counted.
            if (r.arg1 != 0x01) return MakeAckReply(addr, r.command, kNak);
            ++resets_;
            return MakeAckReply(addr, r.command);
        case kClearLogMemory:
            return MakeAckReply(addr, r.command, ClearLogMemory());
        case kStartCalibration:
            return MakeAckReply(addr, r.command, StartCalibration());
        default:
            // Codes the instrument does not know.
            return MakeNoDataReply();
    }
}

Bytes SimInstrument::Identity() {
    const LocalDateTime t = ClockNow();
    const uint32_t sn = config_.serialNumber;
    // The year goes out as BCD of year - 2000 and the 24-bit serial high byte first, e.g. 100000
    // (0x0186A0) as 01 86 A0.
    return {config_.address,
            0x00,
            ToBcd(t.hour),
            ToBcd(t.minute),
            ToBcd(t.day),
            ToBcd(t.month),
            ToBcd(t.year - 2000),
            static_cast<uint8_t>(sn >> 16),
            static_cast<uint8_t>(sn >> 8),
            static_cast<uint8_t>(sn),
            config_.ff1,
            config_.ff2,
            config_.type};
}

Bytes SimInstrument::RadioModule() {
    const uint32_t sn = config_.radioSerialNumber;
    return {config_.address,
            kReadRadioModule,
            static_cast<uint8_t>(sn >> 16),
            static_cast<uint8_t>(sn >> 8),
            static_cast<uint8_t>(sn),
            config_.radioFirmware[0],
            config_.radioFirmware[1],
            config_.preferredBaseId};
}

Bytes SimInstrument::ReadPages(uint8_t first, uint8_t count) {
    return PageReplyFor(memory_, pageSize_, config_.address, first, count);
}

uint8_t SimInstrument::SetDate(uint8_t day, uint8_t month, uint8_t year) {
    const auto d = FromBcd(day);
    const auto m = FromBcd(month);
    const auto y = FromBcd(year);
    // The date must decode as BCD and be a real calendar date; the time of day is taken over from
    // the current instrument clock.
    if (!d || !m || !y || !IsValidDate(2000 + *y, *m, *d)) return kNak;
    LocalDateTime t = ClockNow();
    t.year = 2000 + *y;
    t.month = *m;
    t.day = *d;
    SetClock(t);
    return kAck;
}

uint8_t SimInstrument::SetTime(uint8_t hour, uint8_t minute) {
    const auto h = FromBcd(hour);
    const auto m = FromBcd(minute);
    // BCD 0x24 hours or 0x60 minutes is refused; on success the seconds start at zero.
    if (!h || !m || *h > 23 || *m > 59) return kNak;
    LocalDateTime t = ClockNow();
    t.hour = *h;
    t.minute = *m;
    t.second = 0;
    t.millisecond = 0;
    SetClock(t);
    return kAck;
}

uint8_t SimInstrument::SetChoice(size_t offset, uint8_t value,
                                 std::initializer_list<uint8_t> allowed) {
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) return kNak;
    memory_[offset] = value;
    return kAck;
}

uint8_t SimInstrument::StartCalibration() {
    constexpr size_t kLength = 8;
    // A calibration record is 8 bytes; with fewer left past recordEnd_ the command gets NAK.
    if (recordEnd_ + kLength > memory_.size()) return kNak;  // log memory full
    const LocalDateTime t = ClockNow();
    uint32_t minute = MinutesSince2000(t.year, t.month, t.day, t.hour, t.minute);
    Bytes rec;
    // Keep the log free of 10 03 pairs unless the image was made to hold them: a minute later in
    // the calibration's time stamp is harmless. The record ends with a byte other than 0x10.
    for (int attempt = 0; attempt < 64; ++attempt, ++minute) {
        rec = {kRecCalibration,
               static_cast<uint8_t>(minute >> 16),
               static_cast<uint8_t>(minute >> 8),
               static_cast<uint8_t>(minute),
               0x00,
               0x40,
               0x0F,
               0xA0};
        // If all 64 minutes form a pair, the last candidate is written anyway.
        if (config_.memory.withDleEtx || !ContainsDleEtx(rec)) break;
    }
    std::copy(rec.begin(), rec.end(), memory_.begin() + static_cast<long>(recordEnd_));
    recordEnd_ += kLength;
    return kAck;
}

uint8_t SimInstrument::ClearLogMemory() {
    if (memory_.size() > kSettingsAreaSize) {
        std::fill(memory_.begin() + static_cast<long>(kSettingsAreaSize), memory_.end(), 0x00);
    }
    // The next record starts right after the settings area, or at the end of a memory no larger
    // than it.
    recordEnd_ = std::min(kSettingsAreaSize, memory_.size());
    return kAck;
}

}  // namespace tw::sim
