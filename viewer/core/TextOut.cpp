/*
 * Writes decimal digits into buffers the caller supplies, and implements ChunkedWriter's append
 * and flush over a buffer of fixed size.
 */
#include "viewer/core/TextOut.h"

#include <algorithm>
#include <cstring>

namespace tw::viewer {

char* PutDecimal(char* dst, uint64_t v) {
    char tmp[20];
    int n = 0;
    do {
        // Digits are gathered least significant first in tmp, whose 20 places fit any uint64_t,
        // and copied out in reverse. The do-while still writes "0" for zero.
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
    // One zero goes first for each missing digit. For example, 7 at width 3 gives 007; a longer
    // number is not cut.
    for (int i = n; i < width; ++i) *dst++ = '0';
    while (n > 0) *dst++ = tmp[--n];
    return dst;
}

ChunkedWriter::ChunkedWriter(std::ostream& out, std::size_t capacity)
    : out_(out), buffer_(capacity < 256 ? 256 : capacity) {}

ChunkedWriter::~ChunkedWriter() { Flush(); }

void ChunkedWriter::Append(std::string_view s) {
    while (!s.empty()) {
        // Flushes only when the buffer is full, so a string longer than the buffer passes through
        // over several flushes.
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
