/*
 * Converts the text values of an IniFile into ProgramSettings. StrToIntDef parses with an overflow
 * check against a limit chosen by sign and base and returns the caller's default for any text it
 * cannot take whole. ReadProgramSettings then clamps or remaps the values that need it. The path
 * overload loads the file first, so a missing file yields every default.
 */
#include "platform/Settings.h"

#include <cctype>
#include <limits>

namespace tw {
namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kAccess = "Access";

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool TextToBool(std::string_view text) {
    if (text == "1") return true;
    // Only four characters can spell TRUE in any case, so other lengths are rejected without
    // copying.
    if (text.size() != 4) return false;
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "TRUE";
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits, gives the default.
    if (i >= text.size()) return defaultValue;

    // Decimal: the magnitude may reach 2^31 (for the most negative value).
    // Hexadecimal: any 32-bit pattern, taken as two's complement.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    // Hex applies only after a prefix; "FF" alone fails as decimal.
    const unsigned base = hex ? 16 : 10;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        // A letter in decimal, or a trailing blank, rejects the whole text.
        if (digit < 0 || static_cast<unsigned>(digit) >= base) return defaultValue;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        // Checked after every digit, so magnitude stays at most 0xFFFFFFFF*16+15 and never
        // overflows.
        if (magnitude > limit) return defaultValue;
    }
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // Two's complement negation: "-2147483648" keeps 0x80000000, which is the minimum int32, and
    // "$FFFFFFFF" without a sign stays all ones, which is -1.
    if (negative) bits = ~bits + 1u;
    return static_cast<int32_t>(bits);
}

ProgramSettings ReadProgramSettings(const IniFile& ini) {
    ProgramSettings s;
    s.debug = TextToBool(ini.ReadString(kSettings, "Debug", "False"));
    s.version = StrToIntDef(ini.ReadString(kSettings, "Version", "2"), 2);

    // Seconds to milliseconds. Large values saturate instead of overflowing, and a negative
    // value means the same as 0 to the reader (stop at the first silent read), so it becomes 0.
    constexpr int32_t kMaxSeconds = std::numeric_limits<int32_t>::max() / 1000;
    int32_t seconds = StrToIntDef(ini.ReadString(kSettings, "ReadTimeout", "10"), 10);
    if (seconds < 0) seconds = 0;
    // kMaxSeconds is 2147483, so the product 2147483000 still fits in int32.
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    s.readTimeoutMs = seconds * 1000;

    s.readPageCount = StrToIntDef(ini.ReadString(kSettings, "ReadPageCount", "0"), 0);
    // Any negative count, such as "-1", becomes 7; 0 stays 0.
    if (s.readPageCount < 0) s.readPageCount = 7;

    // An absent key leaves the hash empty.
    s.passwordLevel1Hash = ini.ReadString(kAccess, "PasswordLevel1", "");
    s.passwordLevel2Hash = ini.ReadString(kAccess, "PasswordLevel2", "");
    return s;
}

ProgramSettings ReadProgramSettings(const std::string& iniPath) {
    return ReadProgramSettings(IniFile::Load(iniPath));
}

}  // namespace tw
