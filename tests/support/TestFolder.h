// A folder of the running test's own under the system's temporary folder. The name carries the
// process ID, the test suite and the test, so that tests running side by side (ctest -j, or two
// build folders tested at once) never share a folder. The caller creates and removes it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace tw::test {

inline std::filesystem::path TestFolder(const std::string& prefix) {
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = static_cast<int>(getpid());
#endif
    std::string name = prefix + std::to_string(pid);
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    }
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace tw::test
