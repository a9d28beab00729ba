// Tag texts travel as Windows-1252, one byte a character; the program works in UTF-8. These
// conversions turn a typed text into the bytes a tag holds (refusing what the code page cannot
// hold) and tag bytes back into text.
#pragma once

#include <string>
#include <string_view>

namespace tw::tagwriter {

struct Cp1252Encoding {
    enum class Status {
        Ok,
        InvalidUtf8,      // the input is no UTF-8 text
        NotInCodePage,    // `offending` has no Windows-1252 byte
        ControlCharacter  // `offending` is a control character, which a tag text must not hold
    };
    Status status = Status::Ok;
    std::string bytes;      // the Windows-1252 text when Ok
    std::string offending;  // the character that stopped the conversion, as UTF-8
    char32_t offendingCode = 0;
};

// Converts a UTF-8 text to Windows-1252. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the code points of the same number, both ways.
Cp1252Encoding Utf8ToTagBytes(std::string_view utf8);

// Windows-1252 bytes as UTF-8; every byte has a character.
std::string TagBytesToUtf8(std::string_view bytes);

// The number of characters (code points) of a UTF-8 text; a byte that starts no valid sequence
// counts as one character.
size_t Utf8Length(std::string_view utf8);

}  // namespace tw::tagwriter
