// The program file's version resource as the Info window reads it on Windows: the eight texts of
// the string block "040704E4" and the fixed file information. Other platforms have no version
// resource; there the version data is built into the program (platform/VersionInfo.h).
#pragma once

#include <string>

#include "shell/core/VersionText.h"

namespace tw::shell {

// Fills `fields` from the version resource of the file `fileName`, or of the running program when
// `fileName` is empty. A text the block lacks leaves its field as it was; the six flags and the
// four version texts are set when the fixed file information is present. Texts come back as
// UTF-8. Returns false, with `fields` untouched, when the file has no version resource or cannot
// be read.
bool ReadVersionResource(const std::wstring& fileName, VersionFields& fields);

}  // namespace tw::shell
