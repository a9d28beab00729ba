// Version information of the program: the numbers and texts that Windows keeps in the program
// file's version resource, compiled into the program on the other platforms.
#pragma once

#include <string>

namespace tw {

struct VersionInfo {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    std::string companyName;
    std::string fileDescription;
    std::string fileVersion;
    std::string internalName;
    std::string legalCopyright;
    std::string originalFileName;
    std::string productName;
    std::string productVersion;
};

// The version information this build was made with.
VersionInfo BuiltInVersionInfo();

}  // namespace tw
