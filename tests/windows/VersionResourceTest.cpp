// The version reader against real version resources: this executable's own (version 7.9.1.845,
// block 040704E4) and the libraries built beside it with other resources or none.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/VersionResource.h"
#include "shell/core/VersionText.h"

namespace tw::shell {
namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    name.resize(length);
    return fs::path(name).parent_path();
}

// Every text set to a marker, so that a field the reader leaves alone is seen as such.
VersionFields Marked() {
    VersionFields f;
    for (std::string* text :
         {&f.CompanyName, &f.FileDescription, &f.FileVersion, &f.InternalName, &f.LegalCopyright,
          &f.OriginalFileName, &f.ProductName, &f.ProductVersion, &f.MajorVersion1,
          &f.MajorVersion2, &f.MinorVersion1, &f.MinorVersion2}) {
        *text = "(before)";
    }
    return f;
}

std::vector<std::string> Texts(const VersionFields& f) {
    return {f.CompanyName,    f.FileDescription,  f.FileVersion, f.InternalName,
            f.LegalCopyright, f.OriginalFileName, f.ProductName, f.ProductVersion};
}

std::vector<bool> Flags(const VersionFields& f) {
    return {f.FlagDebug,        f.FlagPreRelease, f.FlagPatched,
            f.FlagPrivateBuild, f.FlagDynamic,    f.FlagSpecialBuild};
}

// UTF-8 text as std::string.
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

const std::vector<std::string> kOwnTexts = {
    "Vek Orvane.solutions",
    U8(u8"Pr\u00FCfstand \"Nord\" \\ S\u00FCd"),
    "7.9.1.845",
    "version_resource_tests",
    U8(u8"\u00A9 2026 Vek Orvane.solutions"),
    "version_resource_tests.exe",
    "Tarnwick Interface",
    "7.9.1.845",
};

// File flags 0x22: pre-release and special build.
const std::vector<bool> kOwnFlags = {false, true, false, false, false, true};

TEST(VersionResourceTest, TheProgramReadsItsOwnResourceForTheInfoCaption) {
    const fs::path self = ProgramFolder() / "version_resource_tests.exe";
    // The program file, by its name with either separator (Qt gives forward slashes).
    std::wstring forward = self.wstring();
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    for (const std::wstring& fileName : {std::wstring(), self.wstring(), forward}) {
        SCOPED_TRACE(fileName.empty() ? std::string("the running program")
                                      : fs::path(fileName).string());
        VersionFields f;
        ASSERT_TRUE(ReadVersionResource(fileName, f));
        EXPECT_EQ(InfoCaption(f), "Info Version: 07.09 Build 845");
        EXPECT_EQ(f.MinorVersion1, "01");
        EXPECT_EQ(Texts(f), kOwnTexts);
        EXPECT_EQ(Flags(f), kOwnFlags);
    }
}

struct ModuleCase {
    const char* name;
    const char* file;
    bool read;
    const char* caption;
    std::vector<std::string> texts;
    std::vector<bool> flags;
};

class VersionModuleTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(VersionModuleTest, FillsOnlyWhatTheResourceHolds) {
    const ModuleCase& c = GetParam();
    VersionFields f = Marked();
    f.FlagPatched = true;  // the flags, too, stay as they were without fixed file information
    EXPECT_EQ(ReadVersionResource((ProgramFolder() / c.file).wstring(), f), c.read);
    EXPECT_EQ(InfoCaption(f), c.caption);
    EXPECT_EQ(Texts(f), c.texts);
    EXPECT_EQ(Flags(f), c.flags);
}

const std::string kBefore = "(before)";
const std::vector<bool> kBeforeFlags = {false, false, true, false, false, false};

INSTANTIATE_TEST_SUITE_P(
    Modules, VersionModuleTest,
    ::testing::Values(
        // Another string block: none of the eight texts is read, the caption still is.
        ModuleCase{"OtherBlock",
                   "version.other.dll",
                   true,
                   "Info Version: 01.02 Build 04",
                   std::vector<std::string>(8, kBefore),
                   {false, false, false, false, false, false}},
        // Entries the block lacks leave their texts alone; flags 0x1D.
        ModuleCase{"PartialBlock",
                   "version.partial.dll",
                   true,
                   "Info Version: 10.20 Build 1234",
                   {"Vek Orvane.solutions", "Tarnwick Interface", "10.20.0.1234", "version.partial",
                    kBefore, "version.partial.dll", "Tarnwick Interface", kBefore},
                   {true, false, true, true, true, false}},
        ModuleCase{"NoResource", "version.none.dll", false,
                   "Info Version: (before).(before) Build (before)",
                   std::vector<std::string>(8, kBefore), kBeforeFlags},
        ModuleCase{"NoSuchFile", "no such file.dll", false,
                   "Info Version: (before).(before) Build (before)",
                   std::vector<std::string>(8, kBefore), kBeforeFlags}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionResourceTest, AFileNameOutsideAsciiIsPassedOnWhole) {
    const fs::path folder = fs::temp_directory_path() / fs::path(u8"tw Pr\u00FCfung \u00A7");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / fs::path(u8"Vers\u00EFon.dll");
    fs::copy_file(ProgramFolder() / "version.partial.dll", copy);

    VersionFields f;
    const bool read = ReadVersionResource(copy.wstring(), f);
    fs::remove_all(folder);
    ASSERT_TRUE(read);
    EXPECT_EQ(InfoCaption(f), "Info Version: 10.20 Build 1234");
    EXPECT_EQ(f.OriginalFileName, "version.partial.dll");
}

}  // namespace
}  // namespace tw::shell
