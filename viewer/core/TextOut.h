// Small text building blocks shared by the viewer's writers: a large output buffer that hands
// its contents to a stream in big chunks, and fast decimal and hexadecimal digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

namespace tw::viewer {

// "00".."FF": two upper-case hexadecimal digits for every byte value, built at compile time.
struct HexPairTable {
    char pairs[256][2];
    constexpr HexPairTable() : pairs() {
        constexpr char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            pairs[i][0] = kDigits[i >> 4];
            pairs[i][1] = kDigits[i & 15];
        }
    }
};
inline constexpr HexPairTable kHexPairs{};

// Writes v in decimal at dst and returns the end (at most 20 characters).
char* PutDecimal(char* dst, uint64_t v);
// Writes v in decimal, left-padded with '0' to at least `width` digits (width <= 20).
char* PutDecimalPadded(char* dst, uint64_t v, int width);
inline char* PutHexByte(char* dst, uint8_t b) {
    dst[0] = kHexPairs.pairs[b][0];
    dst[1] = kHexPairs.pairs[b][1];
    return dst + 2;
}
inline char* PutText(char* dst, std::string_view s) {
    std::memcpy(dst, s.data(), s.size());
    return dst + s.size();
}

// Collects output in a buffer of fixed capacity and writes it to a stream whenever the next
// piece would not fit, so a large dump reaches the stream in a few big writes.
class ChunkedWriter {
  public:
    static constexpr std::size_t kDefaultCapacity = 256 * 1024;

    explicit ChunkedWriter(std::ostream& out, std::size_t capacity = kDefaultCapacity);
    ~ChunkedWriter();
    ChunkedWriter(const ChunkedWriter&) = delete;
    ChunkedWriter& operator=(const ChunkedWriter&) = delete;

    // Returns room for at least n bytes (n must not exceed the capacity); finish with Commit.
    char* Reserve(std::size_t n) {
        if (buffer_.size() - used_ < n) Flush();
        return buffer_.data() + used_;
    }
    void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    // Appends text of any length.
    void Append(std::string_view s);
    void Put(char c) { *Reserve(1) = c, ++used_; }
    void Flush();

  private:
    std::ostream& out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace tw::viewer
