// The program file's version resource as the Info window reads it on Windows: the eight texts of
// the string block "040704E4" and the fixed file information. Other platforms have no version
// resource; there the version data is built into the program (platform/VersionInfo.h).
#pragma once

#include <string>

#include "shell/core/VersionText.h"

namespace tw::shell {

// The string block the eight texts are read from: German (0x0407), code page 1252.
inline constexpr const char* kVersionStringBlock = "040704E4";

// Fills `fields` from the version resource of `fileName` (UTF-8), or of the running program when
// `fileName` is empty. A text the block lacks leaves its field as it was; the six flags and the
// four version texts are set when the fixed file information is present. Texts come back as
// UTF-8. Returns false, with `fields` untouched, when the file has no version resource or cannot
// be read.
bool GetVersionInfo(VersionFields& fields, const std::string& fileName = {});

}  // namespace tw::shell
