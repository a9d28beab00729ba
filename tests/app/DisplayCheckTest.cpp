// The desktop program without a display: which environments count as a desktop session, and
// tarnwick started without one (one line on stderr, exit status 1, --help and --version still
// answered).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "app/DisplayCheck.h"
#include "platform/VersionInfo.h"
#include "tests/support/TestFolder.h"
#ifdef TW_TARNWICK_PATH
#include "tests/support/ShellRun.h"
#endif

namespace tw::app {
namespace {

namespace fs = std::filesystem;

// The exact standard-error line without its newline. The process test below appends "\n".
const std::string kNoDisplayLine =
    "tarnwick: no desktop session found (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in "
    "a desktop session, or choose a Qt platform with QT_QPA_PLATFORM";

using Environment = std::map<std::string, std::string>;

// The reader holds `env` by reference, so it and the pointers it returns are only valid while the
// map lives. A name that is absent gives nullptr, unlike a name set to an empty value, and the
// cases cover both.
EnvironmentReader ReaderOf(const Environment& env) {
    return [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

TEST(DisplayCheckTest, ADisplayOrAChosenPlatformIsADesktopSession) {
    struct Case {
        const char* name;
        Environment env;
        bool hasDisplay;
    };
    // An empty value counts as unset. Either display variable, or QT_QPA_PLATFORM alone with any
    // value, counts as a desktop session.
    const Case cases[] = {
        {"nothing set", {}, false},
        {"all three empty",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
         false},
        {"unrelated variables only", {{"HOME", "/home/tech"}, {"TERM", "xterm"}}, false},
        {"X display", {{"DISPLAY", ":0"}}, true},
        {"remote X display", {{"DISPLAY", "localhost:10.0"}}, true},
        {"Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"Wayland with an empty DISPLAY",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}},
         true},
        {"chosen platform", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"chosen platform with empty displays",
         {{"QT_QPA_PLATFORM", "vnc"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HasDisplay and NoDisplayMessage read the same environment through their own readers.
        EXPECT_EQ(HasDisplay(ReaderOf(c.env)), c.hasDisplay);
        const std::optional<std::string> message = NoDisplayMessage(ReaderOf(c.env));
#if defined(_WIN32) || defined(__APPLE__)
        // On Windows and macOS no message is given in any case, even where HasDisplay is false.
        EXPECT_EQ(message, std::nullopt);
#else
        if (c.hasDisplay) {
            EXPECT_EQ(message, std::nullopt);
        } else {
            // Elsewhere, a message is given exactly when HasDisplay is false.
            EXPECT_EQ(message, kNoDisplayLine);
        }
#endif
    }
}

#ifdef TW_TARNWICK_PATH

using Result = tw::test::ProcessResult;
using tw::test::ShellQuote;

// tarnwick started from a shell without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (ctest sets
// the last one for the window tests); `assignments` ("NAME=value ...") are set again on top.
class NoDisplayProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Old contents are removed before the folder is created, so leftovers from an earlier run
        // cannot change the count of entries checked at the end.
        dir_ = tw::test::TestFolder("tw_app_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `env -u` removes the three variables first, and the assignments after it may set them again,
    // for example to empty values. Only the program path is shell-quoted, so the shell splits
    // `args` at spaces.
    Result Run(const std::string& assignments, const std::string& args) {
        return tw::test::RunInShell(dir_, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                              assignments + " " + ShellQuote(TW_TARNWICK_PATH) +
                                              " " + args);
    }

    fs::path dir_;
};

TEST_F(NoDisplayProcessTest, WithoutADisplayTheProgramSaysSoAndExits) {
    struct Case {
        const char* assignments;
        const char* args;
    };
    const Case cases[] = {
        {"", ""},
        {"", "--simulator"},
        {"DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.assignments) + " tarnwick " + c.args);
        // Each case must exit with status 1 and print only the no-display line, whether or not
        // --simulator is given and whether the variables are empty or absent.
        const Result r = Run(c.assignments, c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, kNoDisplayLine + "\n");
        EXPECT_EQ(r.out, "");
    }
    // Nothing was written beside the process either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(NoDisplayProcessTest, HelpVersionAndOptionErrorsNeedNoDisplay) {
    const VersionInfo v = BuiltInVersionInfo();
    // The expected text is built from the built-in version info, so the test follows whatever
    // version the build carries.
    const std::string version =
        "tarnwick (" + v.productName + ") " + v.fileVersion + "\n" + v.legalCopyright + "\n";
    struct Case {
        const char* assignments;
        const char* args;
        int exitCode;
        std::string outStart;
        std::string errStart;
    };
    // Usage errors exit with 2 and print on standard error. --help and --version exit with 0, even
    // when Qt options come before them.
    const Case cases[] = {
        {"", "--version", 0, version, ""},
        {"QT_QPA_PLATFORM=offscreen", "--version", 0, version, ""},
        {"", "--simulator --version", 0, version, ""},
        {"", "--help", 0, "Usage: tarnwick [--simulator] [FILE.DataLog...]\n", ""},
        {"", "--no-such-option", 2, "", "tarnwick: unknown option '--no-such-option'\n"},
        // Qt's options are let through to Qt, not refused; a missing value is said before Qt.
        {"", "-style fusion -platformtheme qt6ct --version", 0, version, ""},
        {"", "--simulator -style", 2, "", "tarnwick: option '-style' needs a value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.assignments) + " tarnwick " + c.args);
        const Result r = Run(c.assignments, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // rfind(x, 0) == 0 tests whether the text starts with x. With an empty expectation it is
        // always true, which is why the empty case is checked for exactly empty output.
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
        if (c.outStart.empty()) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
        if (c.errStart.empty()) {
            EXPECT_EQ(r.err, "");
        }
        // Although no run has a display, none prints the no-display message.
        EXPECT_EQ(r.err.find("desktop session"), std::string::npos);
    }
}

#endif  // TW_TARNWICK_PATH

}  // namespace
}  // namespace tw::app
