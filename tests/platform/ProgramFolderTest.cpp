/*
 * Tests how the program locates itself and builds paths from UTF-8 text. The program path must be
 * this test binary's absolute file, and the program folder and default settings path both derive
 * from its parent. JoinPath puts exactly one platform separator between parts. EnsureFolder either
 * creates nested folders or returns false without throwing. A fixture gives each folder test its
 * own empty directory and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ProgramFolder.h"
#include "tests/support/TestFolder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, NamesThisTestProgram) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    const fs::path p = PathFromUtf8(path);
    EXPECT_TRUE(p.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(p));
    // stem drops any extension, so this check holds whether or not the binary has one.
    EXPECT_EQ(p.stem().string(), "platform_tests");
    EXPECT_EQ(PathFromUtf8(ProgramFolder()), p.parent_path());
    EXPECT_EQ(PathFromUtf8(DefaultSettingsPath()), p.parent_path() / "tarnwick.ini");
}

TEST(JoinPath, OneSeparatorBetween) {
#if defined(_WIN32)
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    EXPECT_EQ(JoinPath("base", "Work"), "base" + sep + "Work");
    EXPECT_EQ(JoinPath("base" + sep, "Work"), "base" + sep + "Work");
    // An empty base gives the name alone, with no leading separator.
    EXPECT_EQ(JoinPath("", "tarnwick.ini"), "tarnwick.ini");
    EXPECT_EQ(JoinPath(JoinPath("base", "DataLog"), "x.DataLog"),
              "base" + sep + "DataLog" + sep + "x.DataLog");
}

TEST(PathFromUtf8, KeepsNonAsciiNames) {
    const std::string name =
        "Pr\xC3\xBC"
        "fung";  // "Prüfung"
    EXPECT_EQ(PathToUtf8(PathFromUtf8(name)), name);
}

class EnsureFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = tw::test::TestFolder("tw_folder_");
        // Clearing first keeps leftovers from an earlier run from affecting the test.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(EnsureFolderTest, CreatesMissingParentsAndAcceptsExisting) {
    const fs::path nested = root_ / "a" / "b" / "Work";
    EXPECT_TRUE(EnsureFolder(PathToUtf8(nested)));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(EnsureFolder(PathToUtf8(nested)));  // already there
    const fs::path unicode = root_ / PathFromUtf8(
                                         "Pr\xC3\xBC"
                                         "fung");
    EXPECT_TRUE(EnsureFolder(PathToUtf8(unicode)));
    EXPECT_TRUE(fs::is_directory(unicode));
}

TEST_F(EnsureFolderTest, FailsWithoutThrowingWhereAFileIsInTheWay) {
    const fs::path file = root_ / "DataLog";
    std::ofstream(file) << "not a folder";
    EXPECT_FALSE(EnsureFolder(PathToUtf8(file)));
    // A folder below a regular file cannot be created either.
    EXPECT_FALSE(EnsureFolder(PathToUtf8(file / "below")));
    EXPECT_FALSE(EnsureFolder(""));
}

}  // namespace
}  // namespace tw
