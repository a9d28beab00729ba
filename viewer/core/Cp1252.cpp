/*
 * Converts Windows-1252 text to UTF-8 byte by byte, appending each byte's precomputed encoding
 * from the compile-time table.
 */
#include "viewer/core/Cp1252.h"

namespace tw::viewer {

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        const Utf8Char& c = kCp1252Utf8.chars[static_cast<uint8_t>(ch)];
        out.append(c.bytes, c.length);
    }
    return out;
}

}  // namespace tw::viewer
