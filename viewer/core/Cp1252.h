// 8-bit text of the instrument (names, DataLog header strings, the hex dump's character column)
// is Windows-1252. Its five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code
// points of the same number, so every byte has a character and nothing is lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw::viewer {

namespace cp1252_detail {

// Code points of 0x80..0x9F; the rest of the code page equals Latin-1.
inline constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace cp1252_detail

constexpr char32_t Cp1252CodePoint(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? cp1252_detail::kHighControls[byte - 0x80]
                                       : static_cast<char32_t>(byte);
}

// A character as UTF-8: `length` (1 to 3) of `bytes` used.
struct Utf8Char {
    uint8_t length;
    char bytes[3];
};

constexpr Utf8Char EncodeUtf8(char32_t cp) {
    Utf8Char c{0, {0, 0, 0}};
    if (cp < 0x80) {
        c.length = 1;
        c.bytes[0] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        c.length = 2;
        c.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        c.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        c.length = 3;
        c.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        c.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        c.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return c;
}

// Every byte of the code page as UTF-8, built at compile time.
struct Cp1252Table {
    Utf8Char chars[256];
    constexpr Cp1252Table() : chars() {
        for (int i = 0; i < 256; ++i)
            chars[i] = EncodeUtf8(Cp1252CodePoint(static_cast<uint8_t>(i)));
    }
};
inline constexpr Cp1252Table kCp1252Utf8{};

// Writes the byte's character at dst (always copies 3 bytes; dst needs that much room).
inline char* PutCp1252Char(char* dst, uint8_t byte) {
    const Utf8Char& c = kCp1252Utf8.chars[byte];
    dst[0] = c.bytes[0];
    dst[1] = c.bytes[1];
    dst[2] = c.bytes[2];
    return dst + c.length;
}

std::string Cp1252ToUtf8(std::string_view text);

}  // namespace tw::viewer
