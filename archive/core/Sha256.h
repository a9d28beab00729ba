// SHA-256 (FIPS 180-4): the archive tells downloads apart by the digest of their bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tw::archive {

class Sha256 {
  public:
    Sha256();
    void Update(std::span<const uint8_t> bytes);
    // The digest of everything given; the object is used up.
    std::array<uint8_t, 32> Finish();

  private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    uint64_t length_ = 0;  // bytes given so far
};

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace tw::archive
