#include "platform/VersionInfo.h"

// Generated into the build tree by CMake. Stand-alone syntax checks of this folder (clang-tidy,
// a bare compiler run) have no build tree; they get zeros, which the tests would reject.
#if __has_include("platform/VersionConfig.h")
#include "platform/VersionConfig.h"
#else
#define TW_VERSION_MAJOR 0
#define TW_VERSION_MINOR 0
#define TW_VERSION_RELEASE 0
#define TW_VERSION_BUILD 0
#define TW_FILE_VERSION "0.0.0.0"
#define TW_PRODUCT_VERSION "0.0.0.0"
#endif

namespace tw {

VersionInfo BuiltInVersionInfo() {
    VersionInfo v;
    v.major = TW_VERSION_MAJOR;
    v.minor = TW_VERSION_MINOR;
    v.release = TW_VERSION_RELEASE;
    v.build = TW_VERSION_BUILD;
    v.companyName = "Vek Orvane.solutions";
    v.fileDescription = "Tarnwick Interface";
    v.fileVersion = TW_FILE_VERSION;
    v.internalName = "tarnwick";
    v.legalCopyright = "Copyright (C) 2026 Vek Orvane.solutions";
    v.originalFileName = "tarnwick";
    v.productName = "Tarnwick Interface";
    v.productVersion = TW_PRODUCT_VERSION;
    return v;
}

}  // namespace tw
