// CRC-16 of the link (CRC-16/MODBUS) and the table-driven CRC engine.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace tw {

// CRC-16/MODBUS over data[first] .. data[last] inclusive; 0xFFFF for an empty range.
uint16_t CalcCrc16(const uint8_t* data, int32_t first, int32_t last);

// A table-driven CRC engine for a polynomial given as a set of bit numbers (bit k = coefficient of
// x^k; the leading term is implied) and a width of 1 to 32 bytes. The table entries are stored
// least significant byte first.
class TCRC {
public:
    using Polynomial = std::bitset<256>;

    TCRC() = default;
    // Builds the table; throws std::invalid_argument("Invalid ByteCount") for a width outside 1..32.
    TCRC(const Polynomial& polynomial, int32_t byteCount);

    // Rebuilds the table when the polynomial or width differs from the stored ones.
    void Build(const Polynomial& polynomial, int32_t byteCount);

    void SetOption(uint8_t value) {
        if (value != option_) option_ = value;
    }
    uint8_t Option() const { return option_; }
    int32_t ByteCount() const { return byteCount_; }
    const std::vector<uint8_t>& Table() const { return table_; }
    // Entry i of a table of at most 8 bytes width, as a number.
    uint64_t Entry(int index) const;

private:
    int32_t byteCount_ = 0;
    std::vector<uint8_t> table_;
    uint8_t option_ = 0;
    Polynomial polynomial_;
};

// The shared instance of the link: polynomial {0, 2, 15}, 2 bytes, option 1. Created on first
// use (before any window, by the program's start-up) and kept for the program's life.
const TCRC& SharedCrc16();

}  // namespace tw
