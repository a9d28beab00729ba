// Windows only, in link_backend_tests: the driver's own library name is "FTD2XX.DLL", found by the
// loader beside the program, where the tests place the fake under that name.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "link/Link.h"
#include "link/backends/D2xxDriver.h"
#include "tests/link/backends/FakeFtd2xx.h"

namespace tw {
namespace {

TEST(D2xxWindowsTest, TheDefaultLibraryIsFtd2xxDllFoundBesideTheProgram) {
    fake_reset();
    D2xxDriver driver;
    EXPECT_EQ(driver.LibraryName(), "FTD2XX.DLL");
    ASSERT_TRUE(driver.Load());

    // The module the driver bound is the one in the program's folder, whose controls these
    // tests use: a device set up through them is listed through the driver's entry points.
    HMODULE module = GetModuleHandleA("FTD2XX.DLL");
    ASSERT_GT(reinterpret_cast<uintptr_t>(module), 32u);
    fake_set_device(2, kBoxDescription, 0);
    std::string description;
    EXPECT_TRUE(driver.ListDescription(2, description));
    EXPECT_EQ(description, kBoxDescription);
    EXPECT_STREQ(fake_calls(), "FT_ListDevices(2)");
    driver.Free();
    EXPECT_FALSE(driver.IsLoaded());
}

}  // namespace
}  // namespace tw
