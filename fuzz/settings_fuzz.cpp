// The settings file reader on arbitrary text, and the value conversions the program applies to
// what it reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzDriver.h"
#include "platform/Settings.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::Parse(text);
    const ProgramSettings s = ReadProgramSettings(ini);
    fuzz::Check(s.readPageCount >= 0);
    ini.ReadString("Settings", "Debug", "False");
    ini.HasKey("Access", "PasswordLevel1");
    // The whole text and each line as a value.
    StrToIntDef(text, 7);
    TextToBool(text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        StrToIntDef(text.substr(start, end - start), 0);
        start = end + 1;
    }
    return 0;
}
