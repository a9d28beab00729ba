/*
 * Tests the INI reader, the text-to-value helpers and ReadProgramSettings. IniFile::Parse turns
 * text into sections that ReadString and HasKey search without regard to case. TextToBool and
 * StrToIntDef convert the raw value text. ReadProgramSettings combines these to fill a
 * ProgramSettings from one file path. Where there is no file, no section, an empty path or a value
 * that cannot be converted, it falls back to debug off, version 2, a 10000 ms timeout and page
 * count 0. Both parameterised suites use each case's name field as the test name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "tests/support/TestFolder.h"

namespace tw {
namespace {

// A value of an Argon2id hash string as `tarnwick-cli hash-password` writes it (longer than the
// 200-character lines some INI readers cut).
const std::string kLongHash =
    "$argon2id$v=19$m=262144,t=3,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
    "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhh"
    "c2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaA";

// name becomes the generated test name, so it must be unique and use only letters, digits and
// underscores.
struct IniCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;  // "<default>" when the key must not be found
};

class IniLookup : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniLookup, ReadsValueWithWindowsProfileRules) {
    const IniCase& c = GetParam();
    const IniFile ini = IniFile::Parse(c.text);
    // The default comes back only when the key is absent, so an expected empty string means the
    // key was found with an empty value.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.text;
}

// Taken together, these cases set the lookup rules. Names match without case and with surrounding
// blanks trimmed. A key's first value wins, even across a repeated section, which can only add
// keys it lacks. One matching pair of outer quotes is removed. A semicolon starts a comment only
// after a blank or tab outside quotes. Lines beginning with ; or #, and lines without =, are
// skipped. CR, LF and CRLF line ends, a missing final line end and a leading UTF-8 byte order mark
// are all accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    ::testing::Values(
        IniCase{"SectionAndKeyIgnoreCase", "[SETTINGS]\nDEBUG=True\n", "Settings", "debug", "True"},
        IniCase{"FirstOccurrenceWins", "[Settings]\nVersion=3\nVersion=4\n", "Settings", "Version",
                "3"},
        IniCase{"FirstOccurrenceWinsAcrossCase", "[Settings]\nversion=3\nVERSION=4\n", "Settings",
                "Version", "3"},
        IniCase{"RepeatedSectionAddsMissingKeys",
                "[Settings]\nDebug=1\n[Other]\nVersion=9\n[settings]\nVersion=5\nDebug=0\n",
                "Settings", "Version", "5"},
        IniCase{"RepeatedSectionDoesNotOverride", "[Settings]\nDebug=1\n[settings]\nDebug=0\n",
                "Settings", "Debug", "1"},
        IniCase{"KeyInOtherSectionIsNotSeen", "[Other]\nDebug=1\n", "Settings", "Debug",
                "<default>"},
        IniCase{"KeyBeforeAnySectionIsNotSeen", "Debug=1\n[Settings]\n", "Settings", "Debug",
                "<default>"},
        IniCase{"BlanksAroundNameAndValue", "[ Settings ]\n  Read Timeout \t=  5 \t\n", "Settings",
                "Read Timeout", "5"},
        IniCase{"DoubleQuotesRemoved", "[Settings]\nVersion=\"3\"\n", "Settings", "Version", "3"},
        IniCase{"SingleQuotesRemovedKeepingInnerBlanks", "[Settings]\nName=' a b '\n", "Settings",
                "Name", " a b "},
        IniCase{"OnlyOnePairOfQuotesRemoved", "[Settings]\nName=\"\"x\"\"\n", "Settings", "Name",
                "\"x\""},
        IniCase{"MismatchedQuotesKept", "[Settings]\nName=\"abc'\n", "Settings", "Name", "\"abc'"},
        IniCase{"LoneQuoteKept", "[Settings]\nName=\"\n", "Settings", "Name", "\""},
        IniCase{"InlineCommentAfterBlank", "[Settings]\nDebug=1 ; show the log\n", "Settings",
                "Debug", "1"},
        IniCase{"InlineCommentAfterTab", "[Settings]\nDebug=1\t;show\n", "Settings", "Debug", "1"},
        IniCase{"SemicolonWithoutBlankIsValue", "[Settings]\nName=a;b\n", "Settings", "Name",
                "a;b"},
        IniCase{"CommentOnlyValueIsEmpty", "[Settings]\nName= ; nothing\n", "Settings", "Name", ""},
        IniCase{"QuotedValueKeepsSemicolon", "[Settings]\nName=\"a ; b\" ; note\n", "Settings",
                "Name", "a ; b"},
        IniCase{"IndentedLinesAreKeysNotContinuations", "[Settings]\n  Debug=1\n  Version=3\n",
                "Settings", "Version", "3"},
        IniCase{"IndentedLineDoesNotChangePreviousValue", "[Settings]\nDebug=1\n    more text\n",
                "Settings", "Debug", "1"},
        IniCase{"SemicolonCommentLine", "[Settings]\n;Version=3\n", "Settings", "Version",
                "<default>"},
        IniCase{"HashCommentLine", "[Settings]\n# Version=3\n", "Settings", "Version", "<default>"},
        IniCase{"LineWithoutEqualsIgnored", "[Settings]\nVersion 3\nDebug=1\n", "Settings", "Debug",
                "1"},
        IniCase{"ValueMayContainEquals", "[Access]\nPasswordLevel1=$a$v=19$m=1\n", "Access",
                "PasswordLevel1", "$a$v=19$m=1"},
        IniCase{"EmptyValueIsFound", "[Settings]\nVersion=\n", "Settings", "Version", ""},
        IniCase{"CrLfLineEnds", "[Settings]\r\nDebug=1\r\nVersion=3\r\n", "Settings", "Version",
                "3"},
        IniCase{"CrLineEnds", "[Settings]\rDebug=1\rVersion=3\r", "Settings", "Version", "3"},
        IniCase{"NoFinalLineEnd", "[Settings]\nVersion=3", "Settings", "Version", "3"},
        IniCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Settings]\nVersion=3\n", "Settings",
                "Version", "3"},
        IniCase{"SectionWithoutClosingBracket", "[Settings\nVersion=3\n", "Settings", "Version",
                "3"},
        IniCase{"LongLineKeptWhole", "[Access]\nPasswordLevel2=" + kLongHash + "\n", "Access",
                "PasswordLevel2", kLongHash},
        IniCase{"EmptyText", "", "Settings", "Debug", "<default>"}),
    [](const ::testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

// HasKey matches names without case and returns true for a key whose value is empty, which
// ReadString alone cannot show.
TEST(IniFile, HasKeyTellsEmptyValueFromMissingKey) {
    const IniFile ini = IniFile::Parse("[Settings]\nVersion=\n");
    EXPECT_TRUE(ini.HasKey("settings", "VERSION"));
    EXPECT_FALSE(ini.HasKey("Settings", "Debug"));
}

// No trimming is done, so only the exact text true in any letter case, or the single character 1,
// counts as true. For example, " 1" and "TRUE " are both false.
TEST(TextToBool, TrueOnlyForTrueInAnyCaseOrExactlyOne) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"TRUE", true},   {"true", true}, {"True", true}, {"tRuE", true},
                 {"1", true},      {"yes", false}, {"0", false},   {"False", false},
                 {"", false},      {"01", false},  {" 1", false},  {"TRUE ", false},
                 {"truee", false}, {"-1", false},  {"on", false},  {"T", false}};
    for (const auto& c : cases) EXPECT_EQ(TextToBool(c.text), c.expected) << c.text;
}

// The cases fix these rules. Leading blanks and tabs are allowed, but trailing ones are not. An
// optional sign may come first. A hex value needs a $, 0x, 0X or x prefix, so "1F" fails while
// "$1F" gives 1*16+15 = 31. Hex values up to 32 bits wrap to signed, so $FFFFFFFF gives -1. Any
// value that leaves text unconsumed, or decimal that falls outside int32, returns the default.
TEST(StrToIntDef, AcceptsWhatThePlatformIntegerConversionAccepts) {
    const struct {
        const char* text;
        int32_t expected;  // -999 is the default
    } cases[] = {
        {"3", 3},
        {"0012", 12},
        {"+7", 7},
        {"-3", -3},
        {"-0", 0},
        {"  42", 42},
        {"\t42", 42},
        {"42 ", -999},
        {"4 2", -999},
        {"- 3", -999},
        {"$1F", 31},
        {"$ff", 255},
        {"0x10", 16},
        {"0X10", 16},
        {"x10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$100000000", -999},
        {"$", -999},
        {"0x", -999},
        {"$G", -999},
        {"2147483647", 2147483647},
        {"2147483648", -999},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -999},
        {"99999999999999999999999", -999},
        {"", -999},
        {"-", -999},
        {"+", -999},
        {"abc", -999},
        {"1.5", -999},
        {"1e3", -999},
        {"12abc", -999},
        {"1F", -999},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, -999), c.expected) << c.text;
}

// text of nullptr means no file is created, which the test handles separately from an empty file.
struct SettingsCase {
    const char* name;
    const char* text;  // file contents; nullptr: no file at all
    ProgramSettings expected;
};

// Builds an expected ProgramSettings field by field; both password hashes default to empty.
ProgramSettings Make(bool debug, int32_t version, int32_t timeoutMs, int32_t pageCount,
                     std::string level1 = "", std::string level2 = "") {
    ProgramSettings s;
    s.debug = debug;
    s.version = version;
    s.readTimeoutMs = timeoutMs;
    s.readPageCount = pageCount;
    s.passwordLevel1Hash = std::move(level1);
    s.passwordLevel2Hash = std::move(level2);
    return s;
}

// Compares field by field so that a failure names the field that differs.
void ExpectSame(const ProgramSettings& actual, const ProgramSettings& expected) {
    EXPECT_EQ(actual.debug, expected.debug);
    EXPECT_EQ(actual.version, expected.version);
    EXPECT_EQ(actual.readTimeoutMs, expected.readTimeoutMs);
    EXPECT_EQ(actual.readPageCount, expected.readPageCount);
    EXPECT_EQ(actual.passwordLevel1Hash, expected.passwordLevel1Hash);
    EXPECT_EQ(actual.passwordLevel2Hash, expected.passwordLevel2Hash);
}

class ProgramSettingsFile : public ::testing::TestWithParam<SettingsCase> {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_settings_");
        // Clearing first keeps a settings file from an earlier run from being read.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_P(ProgramSettingsFile, GivesValuesOrDefaults) {
    const SettingsCase& c = GetParam();
    const std::string path = PathToUtf8(dir_ / "tarnwick.ini");
    if (c.text != nullptr) {
        // Binary mode writes CR and LF bytes exactly as the case gives them, with no line-end
        // translation.
        std::ofstream(dir_ / "tarnwick.ini", std::ios::binary) << c.text;
    }
    ExpectSame(ReadProgramSettings(path), c.expected);
}

// These expected values show how each setting is read. ReadTimeout is given in seconds and stored
// in milliseconds: 3 becomes 3000, $1E = 30 becomes 30000, and a negative value becomes 0.
// 2147483647 yields 2147483000, the largest whole-second count that fits in int32. Debug goes
// through TextToBool, so yes reads as false. Both password hashes come only from [Access], with
// quotes removed. Keys in any other section are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramSettingsFile,
    ::testing::Values(
        SettingsCase{"NoFile", nullptr, Make(false, 2, 10000, 0)},
        SettingsCase{"EmptyFile", "", Make(false, 2, 10000, 0)},
        SettingsCase{"OtherSectionOnly", "[General]\nDebug=1\nVersion=3\n",
                     Make(false, 2, 10000, 0)},
        SettingsCase{"DebugLowerTrue", "[Settings]\nDebug=true\n", Make(true, 2, 10000, 0)},
        SettingsCase{"DebugCapitalTrue", "[Settings]\nDebug=True\n", Make(true, 2, 10000, 0)},
        SettingsCase{"DebugOne", "[Settings]\nDebug=1\n", Make(true, 2, 10000, 0)},
        SettingsCase{"DebugYes", "[Settings]\nDebug=yes\n", Make(false, 2, 10000, 0)},
        SettingsCase{"DebugZero", "[Settings]\nDebug=0\n", Make(false, 2, 10000, 0)},
        SettingsCase{"DebugFalse", "[Settings]\nDebug=False\n", Make(false, 2, 10000, 0)},
        SettingsCase{"DebugWithComment", "[Settings]\nDebug=1 ; show log\n",
                     Make(true, 2, 10000, 0)},
        SettingsCase{"ReadTimeoutThree", "[Settings]\nReadTimeout=3\n", Make(false, 2, 3000, 0)},
        SettingsCase{"ReadTimeoutText", "[Settings]\nReadTimeout=abc\n", Make(false, 2, 10000, 0)},
        SettingsCase{"ReadTimeoutZero", "[Settings]\nReadTimeout=0\n", Make(false, 2, 0, 0)},
        SettingsCase{"ReadTimeoutHex", "[Settings]\nReadTimeout=$1E\n", Make(false, 2, 30000, 0)},
        SettingsCase{"ReadTimeoutHugeSaturates", "[Settings]\nReadTimeout=2147483647\n",
                     Make(false, 2, 2147483000, 0)},
        SettingsCase{"ReadTimeoutNegativeIsZero", "[Settings]\nReadTimeout=-5\n",
                     Make(false, 2, 0, 0)},
        SettingsCase{"ReadPageCountNegative", "[Settings]\nReadPageCount=-3\n",
                     Make(false, 2, 10000, 7)},
        SettingsCase{"ReadPageCountText", "[Settings]\nReadPageCount=many\n",
                     Make(false, 2, 10000, 0)},
        SettingsCase{"ReadPageCountEight", "[Settings]\nReadPageCount=8\n",
                     Make(false, 2, 10000, 8)},
        SettingsCase{"VersionThree", "[Settings]\nVersion=3\n", Make(false, 3, 10000, 0)},
        SettingsCase{"VersionText", "[Settings]\nVersion=three\n", Make(false, 2, 10000, 0)},
        SettingsCase{"VersionEmpty", "[Settings]\nVersion=\n", Make(false, 2, 10000, 0)},
        SettingsCase{"AllKeysIndentedWithCrLf",
                     "[settings]\r\n  debug = TRUE\r\n  version = 3\r\n  readtimeout = 4\r\n"
                     "  readpagecount = 5\r\n",
                     Make(true, 3, 4000, 5)},
        SettingsCase{"Passwords",
                     "[Access]\nPasswordLevel1=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\n"
                     "PasswordLevel2=\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdDI$aGFzaDI\"\n",
                     Make(false, 2, 10000, 0, "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA",
                          "$argon2id$v=19$m=65536,t=2,p=1$c2FsdDI$aGFzaDI")},
        SettingsCase{"PasswordsInSettingsSectionIgnored",
                     "[Settings]\nPasswordLevel1=$argon2id$x\n", Make(false, 2, 10000, 0)}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) {
        // The case's name field becomes the test name.
        return std::string(info.param.name);
    });

TEST(ProgramSettingsPath, FolderOrEmptyPathGivesDefaults) {
    // A folder exists but cannot be read as a settings file, so it must give the same defaults as
    // a missing file.
    const std::string folder = PathToUtf8(std::filesystem::temp_directory_path());
    ExpectSame(ReadProgramSettings(folder), Make(false, 2, 10000, 0));
    ExpectSame(ReadProgramSettings(std::string()), Make(false, 2, 10000, 0));
}

}  // namespace
}  // namespace tw
