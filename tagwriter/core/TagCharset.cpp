/*
 * Converts text between the program's UTF-8 and the one-byte Windows-1252 form a tag holds, and
 * counts the characters of a UTF-8 text. Every function walks the text one code point at a time
 * through DecodeUtf8. Utf8ToTagBytes maps each code point through Cp1252Byte and stops at the
 * first one that cannot go on a tag. Utf8Length uses the same decoder but never fails.
 */
#include "tagwriter/core/TagCharset.h"

#include <cstdint>
#include <optional>

#include "viewer/core/Cp1252.h"

namespace tw::tagwriter {
namespace {

struct Decoded {
    char32_t code;
    size_t length;
};

// The code point at the start of `s`, or nullopt for an invalid or overlong sequence, a
// surrogate or a value above U+10FFFF.
std::optional<Decoded> DecodeUtf8(std::string_view s) {
    // The caller must pass a non-empty view; both callers only call it while i < size, so s[0]
    // exists.
    const auto b0 = static_cast<uint8_t>(s[0]);
    if (b0 < 0x80) return Decoded{b0, 1};
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The lead byte gives the length and its payload bits; e.g. 0xC3 0xA9 gives code 0x03, then
    // (0x03 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        code = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        code = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        code = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto b = static_cast<uint8_t>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: 0xC0 0x80 decodes to 0, below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{code, length};
}

// The Windows-1252 byte of a code point, or nullopt.
std::optional<uint8_t> Cp1252Byte(char32_t code) {
    // Code points below 0x80 and from U+00A0 to U+00FF keep their number as the byte; only bytes
    // 0x80 to 0x9F need the table scan.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<uint8_t>(code);
    for (int b = 0x80; b < 0xA0; ++b) {
        if (viewer::Cp1252CodePoint(static_cast<uint8_t>(b)) == code) {
            return static_cast<uint8_t>(b);
        }
    }
    return std::nullopt;
}

// C0, DEL and C1 controls.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

Cp1252Encoding Utf8ToTagBytes(std::string_view utf8) {
    Cp1252Encoding result;
    result.bytes.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto decoded = DecodeUtf8(utf8.substr(i));
        if (!decoded) {
            result.status = Cp1252Encoding::Status::InvalidUtf8;
            // Bytes are cleared on every failure, so a partial text never reaches a caller.
            result.bytes.clear();
            return result;
        }
        const std::string_view character = utf8.substr(i, decoded->length);
        const auto byte = Cp1252Byte(decoded->code);
        // A missing byte reports NotInCodePage; a character that has a byte but is a control (a
        // tab, U+0009, has 0x09) reports ControlCharacter.
        if (!byte || IsControl(decoded->code)) {
            result.status = byte ? Cp1252Encoding::Status::ControlCharacter
                                 : Cp1252Encoding::Status::NotInCodePage;
            result.offending = std::string(character);
            result.offendingCode = decoded->code;
            result.bytes.clear();
            return result;
        }
        result.bytes.push_back(static_cast<char>(*byte));
        i += decoded->length;
    }
    return result;
}

std::string TagBytesToUtf8(std::string_view bytes) { return viewer::Cp1252ToUtf8(bytes); }

size_t Utf8Length(std::string_view utf8) {
    size_t count = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto decoded = DecodeUtf8(utf8.substr(i));
        // An undecodable byte advances by one, so the loop always ends and counts it as a
        // character.
        i += decoded ? decoded->length : 1;
        ++count;
    }
    return count;
}

}  // namespace tw::tagwriter
