#include "viewer/core/TextOut.h"

#include <algorithm>
#include <cstring>

namespace tw::viewer {

const char kHexPairs[256][2] = {
#define TW_ROW(h)                                                                              \
    {h, '0'}, {h, '1'}, {h, '2'}, {h, '3'}, {h, '4'}, {h, '5'}, {h, '6'}, {h, '7'}, {h, '8'}, \
        {h, '9'}, {h, 'A'}, {h, 'B'}, {h, 'C'}, {h, 'D'}, {h, 'E'}, {h, 'F'},
    TW_ROW('0') TW_ROW('1') TW_ROW('2') TW_ROW('3') TW_ROW('4') TW_ROW('5') TW_ROW('6')
        TW_ROW('7') TW_ROW('8') TW_ROW('9') TW_ROW('A') TW_ROW('B') TW_ROW('C') TW_ROW('D')
            TW_ROW('E') TW_ROW('F')
#undef TW_ROW
};

char* PutDecimal(char* dst, uint64_t v) {
    char tmp[20];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) *dst++ = tmp[--n];
    return dst;
}

char* PutDecimalPadded(char* dst, uint64_t v, int width) {
    char tmp[20];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = n; i < width; ++i) *dst++ = '0';
    while (n > 0) *dst++ = tmp[--n];
    return dst;
}

ChunkedWriter::ChunkedWriter(std::ostream& out, std::size_t capacity)
    : out_(out), buffer_(capacity < 256 ? 256 : capacity) {}

ChunkedWriter::~ChunkedWriter() { Flush(); }

void ChunkedWriter::Append(std::string_view s) {
    while (!s.empty()) {
        if (used_ == buffer_.size()) Flush();
        const std::size_t n = std::min(s.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, s.data(), n);
        used_ += n;
        s.remove_prefix(n);
    }
}

void ChunkedWriter::Flush() {
    if (used_ == 0) return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
}

}  // namespace tw::viewer
