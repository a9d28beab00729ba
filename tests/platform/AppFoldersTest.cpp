/*
 * Checks how ChooseAppFolders picks the settings file, the data folder and the portable flag from
 * a program folder and a FolderEnvironment. That environment is a set of callbacks that supply
 * environment variables, the home folder, writability and file existence. Machine fills those
 * callbacks from plain maps and sets, so each table row describes a whole machine. One
 * parameterized test runs a Unix table and a Windows table through the same checks. Smaller tests
 * cover IsUnderWindowsProgramFiles, SettingsCandidates and IsSystemProgramFolder, and a fixture
 * runs SystemFolderEnvironment against a real temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "platform/AppFolders.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestFolder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Program folder of most rows; Beside builds expected paths inside it with the same JoinPath the
// results are compared against.
constexpr const char* kProgramFolder = "/opt/tarnwick/bin";

// A made-up machine: its environment, home folder, writable folders and existing files.
struct Machine {
    // Absent names read as the empty string, so to the code under test an unset variable and one
    // set to "" look the same.
    std::map<std::string, std::string> env;
    std::string home = "/home/ann";
    // Matched as exact strings, so a folder is writable only when spelled exactly as listed, with
    // no folding of case or trailing separators; files works the same way.
    std::set<std::string> writable;
    std::set<std::string> files;
    bool windows = false;

    // The callbacks capture this and read the members live, so the Machine must outlive the
    // returned FolderEnvironment; here it is only used during the call that receives it.
    FolderEnvironment Environment() const {
        FolderEnvironment e;
        e.windowsLayout = windows;
        e.getEnv = [this](const std::string& name) {
            const auto it = env.find(name);
            return it == env.end() ? std::string() : it->second;
        };
        e.homeFolder = [this] { return home; };
        e.isWritableFolder = [this](const std::string& f) { return writable.count(f) > 0; };
        e.fileExists = [this](const std::string& p) { return files.count(p) > 0; };
        return e;
    }
};

std::string Beside(const std::string& name) { return JoinPath(kProgramFolder, name); }

// One table row: the machine, the program folder passed in, and the three expected results. The
// name doubles as the gtest test name, so it must be unique and use only letters, digits and
// underscores.
struct LayoutCase {
    const char* name;
    Machine machine;
    std::string programFolder;
    bool portable;
    std::string settingsPath;
    std::string dataFolder;
};

// Lets gtest print a failing parameter as its row name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

// Expected defaults under the home folder when the XDG variables are unset or unusable, plus the
// system-wide settings file.
const char* const kUserIni = "/home/ann/.config/tarnwick/tarnwick.ini";
const char* const kUserData = "/home/ann/.local/share/tarnwick";
const char* const kSystemIni = "/etc/tarnwick/tarnwick.ini";

// Unix rows; each machine lists env, home, writable folders and existing files, with windows left
// false. A writable program folder wins even over existing user and system files. A trailing
// separator on XDG_DATA_HOME is not doubled, and relative or empty XDG values fall back to the
// home defaults. Files are looked up beside the program, then the user file, then the system file,
// and once XDG_CONFIG_HOME is set the file under .config is not considered. Without home or
// XDG_DATA_HOME, data stays beside the program; an empty program folder is not portable even with
// "" writable.
const LayoutCase kLayoutCases[] = {
    {"WritableProgramFolderKeepsEverythingBesideIt",
     {{{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
      "/home/ann",
      {kProgramFolder},
      {"/cfg/tarnwick/tarnwick.ini", kSystemIni}},
     kProgramFolder,
     true,
     Beside("tarnwick.ini"),
     kProgramFolder},
    {"ReadOnlyWithoutXdgUsesHomeDefaults",
     {{}, "/home/ann", {}, {}},
     kProgramFolder,
     false,
     kUserIni,
     kUserData},
    {"ReadOnlyFollowsXdgVariables",
     {{{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data/"}}, "/home/ann", {}, {}},
     kProgramFolder,
     false,
     "/cfg/tarnwick/tarnwick.ini",
     "/data/tarnwick"},
    {"RelativeOrEmptyXdgVariablesAreIgnored",
     {{{"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}}, "/home/ann", {}, {}},
     kProgramFolder,
     false,
     kUserIni,
     kUserData},
    {"SettingsBesideTheProgramComeFirst",
     {{}, "/home/ann", {}, {Beside("tarnwick.ini"), kUserIni, kSystemIni}},
     kProgramFolder,
     false,
     Beside("tarnwick.ini"),
     kUserData},
    {"UserSettingsBeforeSystemSettings",
     {{}, "/home/ann", {}, {kUserIni, kSystemIni}},
     kProgramFolder,
     false,
     kUserIni,
     kUserData},
    {"SystemSettingsWhenNoOtherExists",
     {{}, "/home/ann", {}, {kSystemIni}},
     kProgramFolder,
     false,
     kSystemIni,
     kUserData},
    {"UserSettingsUnderXdgConfigHome",
     {{{"XDG_CONFIG_HOME", "/cfg"}}, "/home/ann", {}, {"/cfg/tarnwick/tarnwick.ini", kUserIni}},
     kProgramFolder,
     false,
     "/cfg/tarnwick/tarnwick.ini",
     kUserData},
    {"XdgConfigHomeHidesTheHomeDefault",
     {{{"XDG_CONFIG_HOME", "/cfg"}}, "/home/ann", {}, {kUserIni, kSystemIni}},
     kProgramFolder,
     false,
     kSystemIni,
     kUserData},
    {"NoHomeButXdgSet",
     {{{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, "", {}, {}},
     kProgramFolder,
     false,
     "/cfg/tarnwick/tarnwick.ini",
     "/data/tarnwick"},
    {"NoHomeNoXdgKeepsDataBesideTheProgram",
     {{}, "", {}, {}},
     kProgramFolder,
     false,
     kSystemIni,
     kProgramFolder},
    {"UnknownProgramFolderNeverPortable",
     {{}, "/home/ann", {""}, {"tarnwick.ini"}},
     "",
     false,
     kUserIni,
     kUserData},
};

class AppFoldersLayout : public ::testing::TestWithParam<LayoutCase> {};

// Besides the three chosen values, the derived folders must be the Work and DataLog subfolders of
// the chosen data folder.
TEST_P(AppFoldersLayout, ChoosesSettingsAndDataFolders) {
    const LayoutCase& c = GetParam();
    const AppFolders folders = ChooseAppFolders(c.programFolder, c.machine.Environment());
    EXPECT_EQ(folders.portable, c.portable);
    EXPECT_EQ(folders.settingsPath, c.settingsPath);
    EXPECT_EQ(folders.dataFolder, c.dataFolder);
    EXPECT_EQ(folders.WorkFolder(), JoinPath(c.dataFolder, "Work"));
    EXPECT_EQ(folders.DataLogFolder(), JoinPath(c.dataFolder, "DataLog"));
}

// Test names come from each row's name, so a failure names the scenario.
INSTANTIATE_TEST_SUITE_P(Cases, AppFoldersLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// Windows: installed under Program Files (which Windows would not let the user write to, and
// which counts as an installed program even where it may, as under Wine), or unpacked elsewhere.
constexpr const char* kWinProgram = "C:\\Program Files\\Tarnwick Interface";
// XDG_CONFIG_HOME is set so the rows show that the Windows layout ignores it: they still expect
// AppData paths, not a path under /cfg.
const std::map<std::string, std::string> kWinEnv = {
    {"ProgramFiles", "C:\\Program Files"},
    {"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"},
    {"LOCALAPPDATA", "C:\\Users\\ann\\AppData\\Local"},
    {"XDG_CONFIG_HOME", "/cfg"}};
const char* const kWinUserIni = "C:\\Users\\ann\\AppData\\Roaming\\Tarnwick\\tarnwick.ini";
const char* const kWinUserData = "C:\\Users\\ann\\AppData\\Local\\Tarnwick";
std::string WinBeside(const std::string& name) { return JoinPath(kWinProgram, name); }

// Windows rows set windows to true and leave home empty. Roaming APPDATA holds the settings and
// LOCALAPPDATA the data, but an existing settings file beside the program still wins. Only the row
// whose folder is listed as writable is portable. With APPDATA relative and LOCALAPPDATA unset,
// settings and data both stay beside the program without being portable.
const LayoutCase kWindowsLayoutCases[] = {
    {"InstalledWithoutSettingsNamesTheUsersFile",
     {kWinEnv, "", {}, {}, true},
     kWinProgram,
     false,
     kWinUserIni,
     kWinUserData},
    {"InstalledReadsTheSettingsBesideTheProgram",
     {kWinEnv, "", {}, {WinBeside("tarnwick.ini"), kWinUserIni}, true},
     kWinProgram,
     false,
     WinBeside("tarnwick.ini"),
     kWinUserData},
    {"InstalledReadsTheUsersSettings",
     {kWinEnv, "", {}, {kWinUserIni, "/etc/tarnwick/tarnwick.ini"}, true},
     kWinProgram,
     false,
     kWinUserIni,
     kWinUserData},
    {"UnpackedToAWritableFolderIsPortable",
     {kWinEnv, "", {"D:\\Tools\\Tarnwick"}, {}, true},
     "D:\\Tools\\Tarnwick",
     true,
     JoinPath("D:\\Tools\\Tarnwick", "tarnwick.ini"),
     "D:\\Tools\\Tarnwick"},
    {"WithoutUserFoldersEverythingStaysBesideTheProgram",
     {{{"APPDATA", "relative"}}, "", {}, {}, true},
     kWinProgram,
     false,
     WinBeside("tarnwick.ini"),
     kWinProgram},
};

INSTANTIATE_TEST_SUITE_P(Windows, AppFoldersLayout, ::testing::ValuesIn(kWindowsLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// Expected rules: case, slash direction and a trailing separator do not matter, and the folder
// itself counts. A prefix must end at a separator, so Program FilesX is outside. The (x86)
// variable is checked too, but a relative value such as ProgramW6432's is ignored. An empty folder
// and a null getEnv both give false.
TEST(IsUnderWindowsProgramFiles, ComparesWithTheProgramFolders) {
    const std::map<std::string, std::string> env = {
        {"ProgramFiles", "C:\\Program Files"},
        {"ProgramFiles(x86)", "C:\\Program Files (x86)\\"},
        {"ProgramW6432", "relative\\folder"}};
    const auto getEnv = [&env](const std::string& name) {
        const auto it = env.find(name);
        return it == env.end() ? std::string() : it->second;
    };
    struct Case {
        const char* folder;
        bool under;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tarnwick Interface", true},
        {"c:/program files/tarnwick interface/", true},
        {"C:\\Program Files", true},
        {"C:\\Program Files (x86)\\Tarnwick", true},
        {"C:\\Program FilesX\\Tarnwick", false},
        {"D:\\Tools\\Tarnwick", false},
        {"relative\\folder", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUnderWindowsProgramFiles(c.folder, getEnv), c.under) << c.folder;
    EXPECT_FALSE(IsUnderWindowsProgramFiles("C:\\Program Files\\X", nullptr));
}

// Candidates run beside the program first, then the user file (here under XDG_CONFIG_HOME), then
// the system file. With no program folder, home or XDG variables, only the system file remains.
TEST(SettingsCandidates, InLookupOrder) {
    Machine m;
    m.env["XDG_CONFIG_HOME"] = "/cfg";
    EXPECT_EQ(SettingsCandidates(kProgramFolder, m.Environment()),
              (std::vector<std::string>{Beside("tarnwick.ini"), "/cfg/tarnwick/tarnwick.ini",
                                        kSystemIni}));
    m.env.clear();
    m.home.clear();
    EXPECT_EQ(SettingsCandidates("", m.Environment()), (std::vector<std::string>{kSystemIni}));
}

// Only the listed bin folders count, with or without a trailing slash; a longer name such as
// /usr/binx, a parent folder, the root and the empty string do not.
TEST(IsSystemProgramFolder, KnowsTheInstallFolders) {
    struct Case {
        const char* folder;
        bool system;
    };
    const Case cases[] = {
        {"/usr/bin", true},
        {"/usr/bin/", true},
        {"/usr/local/bin", true},
        {"/bin", true},
        {"/usr/binx", false},
        {"/usr", false},
        {"/home/ann/bin", false},
        {"/opt/tarnwick", false},
        {"/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSystemProgramFolder(c.folder), c.system) << c.folder;
    }
}

// The system environment against a real folder.
class SystemEnvironmentTest : public ::testing::Test {
  protected:
    // Removing any leftover folder first lets a run after an aborted one start clean; then an
    // empty subfolder and a settings file are created for the checks.
    void SetUp() override {
        root_ = tw::test::TestFolder("tw_appfolders_");
        fs::remove_all(root_);
        fs::create_directories(root_ / "sub");
        std::ofstream(root_ / "tarnwick.ini") << "[Settings]\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(SystemEnvironmentTest, SeesFilesFoldersAndWritability) {
    const FolderEnvironment env = SystemFolderEnvironment();
    EXPECT_TRUE(env.fileExists(PathToUtf8(root_ / "tarnwick.ini")));
    EXPECT_FALSE(env.fileExists(PathToUtf8(root_ / "sub")));  // a folder is no settings file
    EXPECT_FALSE(env.fileExists(PathToUtf8(root_ / "missing.ini")));
    EXPECT_TRUE(env.isWritableFolder(PathToUtf8(root_)));
    EXPECT_FALSE(env.isWritableFolder(PathToUtf8(root_ / "missing")));
#if defined(_WIN32)
    // An installed program: not its own to write to, even where the user could (Wine).
    const char* programFiles = std::getenv("ProgramFiles");
    // ASSERT stops here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(programFiles, nullptr);
    EXPECT_FALSE(env.isWritableFolder(std::string(programFiles) + "\\Tarnwick Interface"));
    // Checking that the subfolder starts empty makes the emptiness check after the write probe
    // meaningful.
    EXPECT_TRUE(fs::is_empty(root_ / "sub"));
    EXPECT_TRUE(env.isWritableFolder(PathToUtf8(root_ / "sub")));
    EXPECT_TRUE(fs::is_empty(root_ / "sub")) << "the write probe is removed";
#else
    // Root may write to /usr/bin, but a program started there is an installed one.
    EXPECT_FALSE(env.isWritableFolder("/usr/bin"));
    EXPECT_FALSE(env.homeFolder().empty());
#endif
}

// Results go back through PathFromUtf8 and compare as fs::path values rather than as strings.
TEST_F(SystemEnvironmentTest, WritableProgramFolderIsPortable) {
    const AppFolders folders = ChooseAppFolders(PathToUtf8(root_), SystemFolderEnvironment());
    EXPECT_TRUE(folders.portable);
    EXPECT_EQ(PathFromUtf8(folders.settingsPath), root_ / "tarnwick.ini");
    EXPECT_EQ(PathFromUtf8(folders.WorkFolder()), root_ / "Work");
}

}  // namespace
}  // namespace tw
