// The settings file: a Windows-style INI file beside the program, only ever read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tw {

// A parsed INI file with the lookup rules of the Windows profile functions: section and key
// names match without regard to ASCII letter case, the first occurrence of a key wins, and a
// value wrapped in one pair of double or single quotes loses them. See IniFile.cpp for the
// exact line syntax.
class IniFile {
  public:
    // A file larger than this is taken as unreadable.
    static constexpr std::uintmax_t kMaxIniFileSize = 1024 * 1024;

    // A missing or unreadable file (or a folder, or a file beyond kMaxIniFileSize) gives an
    // empty file: every read returns its default. No error is reported, as the settings are all
    // optional.
    static IniFile Load(const std::string& path);
    // Parses INI text that is already in memory.
    static IniFile Parse(std::string_view text);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    bool HasKey(std::string_view section, std::string_view key) const;

  private:
    // Keyed by "section" + '\n' + "key", both lower-cased.
    std::map<std::string, std::string> values_;
};

// True when the text in upper case is "TRUE", or the text is exactly "1".
bool TextToBool(std::string_view text);

// The platform's integer conversion: optional leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "0x" or "x". Nothing may follow the digits. Decimal
// values must fit a signed 32-bit integer; hexadecimal ones may use all 32 bits (so "$FFFFFFFF"
// is -1). Anything else gives defaultValue.
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);

// The values of the settings file that the program uses.
struct ProgramSettings {
    bool debug = false;              // [Settings] Debug, default "False"
    int32_t version = 2;             // [Settings] Version, default "2"
    int32_t readTimeoutMs = 10000;   // [Settings] ReadTimeout seconds*1000, default "10"
    int32_t readPageCount = 0;       // [Settings] ReadPageCount, default "0", negative -> 7
    std::string passwordLevel1Hash;  // [Access] PasswordLevel1 (Argon2id hash string), may be empty
    std::string passwordLevel2Hash;  // [Access] PasswordLevel2
};

ProgramSettings ReadProgramSettings(const IniFile& ini);
ProgramSettings ReadProgramSettings(const std::string& iniPath);

}  // namespace tw
