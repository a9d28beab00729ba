/*
 * Computes the link's CRC-16 bit by bit, and builds lookup tables for a general reflected CRC
 * engine; SharedCrc16 holds one engine, built once for the link's polynomial.
 */
#include "link/Crc.h"

#include <stdexcept>

namespace tw {

uint16_t CalcCrc16(const uint8_t* data, int32_t first, int32_t last) {
    // Reflected CRC: start at 0xFFFF, feed each byte low bit first, and XOR 0xA001 whenever the
    // bit shifted out is 1. An empty range, with first greater than last, skips the loop.
    uint16_t crc = 0xFFFF;
    for (int32_t i = first; i <= last; ++i) {
        uint8_t b = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            if ((crc ^ b) & 1u) {
                crc = static_cast<uint16_t>((crc >> 1) ^ 0xA001u);
            } else {
                crc = static_cast<uint16_t>(crc >> 1);
            }
            b = static_cast<uint8_t>(b >> 1);
        }
    }
    return crc;
}

TCRC::TCRC(const Polynomial& polynomial, int32_t byteCount) { Build(polynomial, byteCount); }

void TCRC::Build(const Polynomial& polynomial, int32_t byteCount) {
    // Skips the rebuild when the width and polynomial match an already built table.
    if (byteCount == byteCount_ && polynomial == polynomial_ && !table_.empty()) return;
    if (byteCount < 1 || byteCount > 32) throw std::invalid_argument("Invalid ByteCount");
    const int width = byteCount * 8;
    // P, bit-reversed over the whole width, as a little-endian byte array.
    std::vector<uint8_t> p(static_cast<size_t>(byteCount), 0);
    for (int k = 0; k < width; ++k) {
        if (polynomial.test(static_cast<size_t>(k))) {
            // Bit k goes to bit width-1-k. For 2 bytes, x^15 goes to bit 0 and x^0 to bit 15, so
            // {0,2,15} gives 0xA001.
            const int r = width - 1 - k;
            p[static_cast<size_t>(r / 8)] |= static_cast<uint8_t>(1u << (r % 8));
        }
    }
    table_.assign(static_cast<size_t>(256 * byteCount), 0);
    std::vector<uint8_t> v(static_cast<size_t>(byteCount));
    for (int i = 0; i < 256; ++i) {
        std::fill(v.begin(), v.end(), 0);
        // Entry i is the register after byte i has gone through eight reflected shift-and-XOR
        // steps, held as byteCount bytes with the least significant first.
        v[0] = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = v[0] & 1u;
            // Shift right by one over all bytes.
            for (int j = 0; j < byteCount; ++j) {
                uint8_t next = (j + 1 < byteCount) ? v[static_cast<size_t>(j + 1)] : 0;
                v[static_cast<size_t>(j)] =
                    static_cast<uint8_t>((v[static_cast<size_t>(j)] >> 1) | ((next & 1u) << 7));
            }
            if (low) {
                for (int j = 0; j < byteCount; ++j) v[static_cast<size_t>(j)] ^= p[static_cast<size_t>(j)];
            }
        }
        std::copy(v.begin(), v.end(), table_.begin() + static_cast<long>(i) * byteCount);
    }
    polynomial_ = polynomial;
    byteCount_ = byteCount;
}

uint64_t TCRC::Entry(int index) const {
    uint64_t value = 0;
    const int n = byteCount_ < 8 ? byteCount_ : 8;
    // Reads the bytes from the most significant down; a width over 8 bytes gives only its low 8
    // bytes.
    for (int j = n - 1; j >= 0; --j) {
        value = (value << 8) | table_[static_cast<size_t>(index * byteCount_ + j)];
    }
    return value;
}

const TCRC& SharedCrc16() {
    static const TCRC crc = [] {
        TCRC::Polynomial poly;
        poly.set(0);
        poly.set(2);
        poly.set(15);
        TCRC c(poly, 2);
        c.SetOption(1);
        return c;
    }();
    return crc;
}

}  // namespace tw
