// Builds DataLog files and bare images byte by byte for the viewer tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tw::viewer::test {

using Bytes = std::vector<uint8_t>;

// 15.03.2010 12:30 in minutes since 2000-01-01 00:00 (the record 01 51 E1 AE).
inline constexpr uint32_t kMarch15 = 0x51E1AE;

class FileBuilder {
  public:
    // A file with the 84-byte DataLog header and a 64-byte settings area of zeros.
    static FileBuilder WithHeader(const std::string& serial = "12345678",
                                  const std::string& date = "15.03.2010",
                                  const std::string& time = "14:05") {
        FileBuilder b;
        b.bytes_ = {0x03, 0x2D, 0x31, 0x2D};
        b.bytes_.resize(21, 0);
        for (const std::string* s : {&date, &time, &serial}) {
            b.bytes_.push_back(static_cast<uint8_t>(s->size()));
            for (char c : *s) b.bytes_.push_back(static_cast<uint8_t>(c));
            b.bytes_.resize(b.bytes_.size() + 20 - s->size(), 0);
        }
        b.bytes_.resize(84 + 64, 0);
        return b;
    }
    // A bare image with a 64-byte settings area of zeros.
    static FileBuilder Bare() {
        FileBuilder b;
        b.bytes_.resize(64, 0);
        return b;
    }

    FileBuilder& Raw(std::initializer_list<uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    FileBuilder& Start(uint32_t minutes) {
        return Raw({0x01, static_cast<uint8_t>(minutes >> 16), static_cast<uint8_t>(minutes >> 8),
                    static_cast<uint8_t>(minutes)});
    }
    // A minute data record with counter c (type byte 0x80 | c).
    FileBuilder& Minute(uint8_t c, uint8_t temp = 0x5A, uint8_t flags = 0x00,
                        uint8_t pressure = 0xE1) {
        return Raw({static_cast<uint8_t>(0x80 | c), temp, flags, pressure});
    }
    FileBuilder& Minutes(std::initializer_list<uint8_t> counters) {
        for (uint8_t c : counters) Minute(c);
        return *this;
    }
    // Counters first..last, one record each.
    FileBuilder& MinuteRun(int first, int last) {
        for (int c = first; c <= last; ++c) Minute(static_cast<uint8_t>(c));
        return *this;
    }
    // A name tag record: 0x03, the name padded with blanks to 18 bytes, one trailing byte.
    FileBuilder& Name(const std::string& name, char pad = ' ') {
        bytes_.push_back(0x03);
        std::string n = name;
        n.resize(18, pad);
        for (char c : n) bytes_.push_back(static_cast<uint8_t>(c));
        bytes_.push_back(0x00);
        return *this;
    }
    FileBuilder& Error() { return Raw({0x11, 0x00, 0x01, 0x02}); }
    FileBuilder& Calibration() { return Raw({0x12, 1, 2, 3, 4, 5, 6, 7}); }
    FileBuilder& Truncate(std::size_t size) {
        bytes_.resize(size);
        return *this;
    }

    Bytes Build() const { return bytes_; }
    operator Bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

// A session started at 15.03.2010 23:58 under a long name tag, 8 minutes, with an alarm (bit 6)
// first on at 00:02 of the next day: its summary says "2 min from" and a date and a time, the
// longest value the summary has, and the chart's title is long.
inline Bytes MidnightAlarmFile() {
    FileBuilder b = FileBuilder::WithHeader();
    b.Start(kMarch15 + 11 * 60 + 28).Name("FARRINGTON-SMYTH");
    for (uint8_t minute = 0; minute < 8; ++minute)
        b.Minute(minute, 0x5A, minute >= 4 && minute < 6 ? 0x40 : 0x00, 0x80);
    return b.Build();
}

}  // namespace tw::viewer::test
