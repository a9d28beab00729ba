/*
 * Checks the version record built into the program. fileVersion must be the four numbers joined
 * with dots, and productVersion must equal the build's project version text. That text must begin
 * with the first three numbers. The fixed identity strings are compared exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/VersionInfo.h"

namespace tw {
namespace {

// TW_PROJECT_VERSION is the version CMake's project() states, passed in by the test's build.
TEST(VersionInfo, NumbersAndVersionTextsFollowTheProjectVersion) {
    const VersionInfo v = BuiltInVersionInfo();
    const std::string numbers = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                                std::to_string(v.release) + "." + std::to_string(v.build);
    EXPECT_EQ(v.fileVersion, numbers);
    EXPECT_EQ(v.productVersion, TW_PROJECT_VERSION);
    EXPECT_EQ(std::string(TW_PROJECT_VERSION).rfind(numbers.substr(0, numbers.rfind('.')), 0), 0u);
    // A version of all zeros is rejected.
    EXPECT_NE(numbers, "0.0.0.0");
}

TEST(VersionInfo, Texts) {
    const VersionInfo v = BuiltInVersionInfo();
    EXPECT_EQ(v.companyName, "Vek Orvane.solutions");
    EXPECT_EQ(v.productName, "Tarnwick Interface");
    EXPECT_EQ(v.fileDescription, "Tarnwick Interface");
    EXPECT_EQ(v.internalName, "tarnwick");
    EXPECT_EQ(v.originalFileName, "tarnwick");
    EXPECT_EQ(v.legalCopyright, "Copyright (C) 2026 Vek Orvane.solutions");
}

}  // namespace
}  // namespace tw
