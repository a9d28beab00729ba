/*
 * Turns the words of the fixed file information into the Info window's four version texts and six
 * flags, and formats the caption and the firmware message. SetFixedFileInfo is used both here for
 * the built-in version data and by the version-resource reader, so both sources give texts of the
 * same shape.
 */
#include "shell/core/VersionText.h"

#include "platform/VersionInfo.h"

namespace tw::shell {

std::string PadVersionPart(uint32_t value) {
    std::string s = std::to_string(value);
    // 7 becomes "07", while 12 and 123 stay as they are.
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return s;
}

void SetFixedFileInfo(VersionFields& f, uint32_t ms, uint32_t ls, uint32_t flags) {
    // Each flag tests one bit of the flags word, and any nonzero result converts to true.
    f.FlagDebug = flags & 0x01;
    f.FlagPreRelease = flags & 0x02;
    f.FlagPatched = flags & 0x04;
    f.FlagPrivateBuild = flags & 0x08;
    f.FlagDynamic = flags & 0x10;
    f.FlagSpecialBuild = flags & 0x20;
    // The high half of the MS word gives the first text and the low half the second: 0x00010002
    // gives "01" and "02".
    f.MajorVersion1 = PadVersionPart(ms >> 16);
    f.MajorVersion2 = PadVersionPart(ms & 0xFFFF);
    f.MinorVersion1 = PadVersionPart(ls >> 16);
    f.MinorVersion2 = PadVersionPart(ls & 0xFFFF);
}

VersionFields BuiltInVersionFields() {
    const VersionInfo v = BuiltInVersionInfo();
    VersionFields f;
    f.CompanyName = v.companyName;
    f.FileDescription = v.fileDescription;
    f.FileVersion = v.fileVersion;
    f.InternalName = v.internalName;
    f.LegalCopyright = v.legalCopyright;
    f.OriginalFileName = v.originalFileName;
    f.ProductName = v.productName;
    f.ProductVersion = v.productVersion;
    // Each part is masked to 16 bits before packing, so major 1 and minor 2 give 0x00010002.
    const auto word = [](int high, int low) {
        return (static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF);
    };
    // The flags word is 0, so the built-in fields have all six flags false.
    SetFixedFileInfo(f, word(v.major, v.minor), word(v.release, v.build), 0);
    return f;
}

std::string InfoCaption(const VersionFields& f) {
    // MinorVersion1 does not appear: version 1.2.x.17 gives "Info Version: 01.02 Build 17".
    return "Info Version: " + f.MajorVersion1 + "." + f.MajorVersion2 + " " + "Build" + " " +
           f.MinorVersion2;
}

std::string FirmwareVersionText(uint8_t b6, uint8_t b7, uint8_t b8) {
    // b7 and b8 are joined with no separator or padding, so 1, 0, 12 gives "1.012".
    return "Interface box firmware: " + std::to_string(b6) + "." + std::to_string(b7) +
           std::to_string(b8);
}

}  // namespace tw::shell
