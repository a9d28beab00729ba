// Version texts of the Info window: the caption built from the program's version numbers and the
// interface box's firmware version.
#pragma once

#include <cstdint>
#include <string>

namespace tw::shell {

// The program's version as the Info window reads it (from the version resource on Windows,
// from data built into the program elsewhere).
struct VersionFields {
    std::string CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
        OriginalFileName, ProductName, ProductVersion;
    bool FlagDebug = false, FlagDynamic = false, FlagPatched = false, FlagPreRelease = false,
         FlagPrivateBuild = false, FlagSpecialBuild = false;
    std::string MajorVersion1, MajorVersion2, MinorVersion1, MinorVersion2;
};

// A version word in decimal, left-padded with "0" to at least two characters.
std::string PadVersionPart(uint32_t value);
// Fills the four version texts and the six flags from the fixed file information.
void SetFixedFileInfo(VersionFields& fields, uint32_t fileVersionMS, uint32_t fileVersionLS,
                      uint32_t fileFlags);
// The version data built into the program (off Windows, where there is no version resource).
VersionFields BuiltInVersionFields();

// "Info Version: " + MajorVersion1 + "." + MajorVersion2 + " Build " + MinorVersion2.
std::string InfoCaption(const VersionFields& fields);
// The Info window's answer to "Firmware version": "Interface box firmware: " + b6 + "." + b7 +
// b8, all in decimal (1, 0, 5 gives "Interface box firmware: 1.05"), so the message says what the
// number is the version of.
std::string FirmwareVersionText(uint8_t b6, uint8_t b7, uint8_t b8);

}  // namespace tw::shell
