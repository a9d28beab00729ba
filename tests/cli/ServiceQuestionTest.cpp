// clear-log and reset on a terminal: the question comes after the password and the identity
// read, names the serial number, and only "y" or "yes" lets the command go to the instrument.
// The commands run in this process against the simulated box, their terminal input replaced by a
// stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/DeviceCommands.h"
#include "shell/core/Password.h"
#include "tests/cli/DebugRequests.h"
#include "tests/support/TestFolder.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;
using tw::test::RequestsInDebugLines;
using tw::test::SentCommand;
using tw::test::SentRequest;

constexpr uint8_t kReadIdentity = 1;

struct ServiceCase {
    const char* label;
    const char* command;  // "clear-log" or "reset"
    const char* input;    // what is typed on the terminal
    bool typedPassword;   // the password comes from the terminal, not from --password-file
    bool yes;             // --yes given
    bool proceeds;
};
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.label; }

struct Expected {
    const char* question;
    const char* caption;
    SentRequest request;
};

Expected ExpectedFor(const std::string& command) {
    if (command == "reset") {
        return {"Reset the instrument with serial number 100000? [y/N] ",
                "Reset Instrument: acknowledged by the instrument.\n",
                {1, 10, 0x01, 0, 0}};
    }
    return {"Clear the log data memory of the instrument with serial number 100000? [y/N] ",
            "Clear Log Data Memory: acknowledged by the instrument.\n",
            {1, 11, 0, 0, 0}};
}

class ServiceQuestionTest : public ::testing::TestWithParam<ServiceCase> {
  protected:
    static void SetUpTestSuite() {
        dir_ = tw::test::TestFolder("tw_cli_question_");
        fs::create_directories(dir_);
        // Debug=True writes every request to the error output, where the test reads it back.
        std::ofstream(dir_ / "test.ini")
            << "[Settings]\nDebug=True\nReadTimeout=2\n[Access]\nPasswordLevel2="
            << *tw::HashPassword("SecondLevel") << "\n";
        std::ofstream(dir_ / "password.txt") << "SECONDLEVEL\n";
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static inline fs::path dir_;
};

TEST_P(ServiceQuestionTest, OnlyYesSendsTheCommand) {
    const ServiceCase& c = GetParam();
    const Expected expected = ExpectedFor(c.command);
    std::vector<std::string> args = {"--simulator", "--settings", (dir_ / "test.ini").string()};
    if (!c.typedPassword) {
        args.push_back("--password-file");
        args.push_back((dir_ / "password.txt").string());
    }
    if (c.yes) args.push_back("--yes");

    std::istringstream typed(c.input);
    const Console terminal{&typed, /*isTerminal=*/true, /*isStandardInput=*/false};
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunDeviceCommand(c.command, args, out, err, terminal);
    const std::string e = err.str();
    const std::vector<SentRequest> sent = RequestsInDebugLines(e);

    // The identity is read in any case; the question follows it (and the password prompt).
    ASSERT_FALSE(sent.empty()) << e;
    EXPECT_EQ(sent.front().command, kReadIdentity);
    const size_t question = e.find(expected.question);
    if (c.yes) {
        EXPECT_EQ(question, std::string::npos) << "--yes asks nothing\n" << e;
    } else {
        ASSERT_NE(question, std::string::npos) << e;
        EXPECT_LT(e.find("OUT "), question) << e;
        if (c.typedPassword) {
            EXPECT_LT(e.find("Password: "), question) << e;
        }
    }

    if (c.proceeds) {
        EXPECT_EQ(status, 0) << e;
        EXPECT_EQ(out.str(), expected.caption);
        EXPECT_EQ(sent.back(), expected.request);
        EXPECT_EQ(e.find("Cancelled"), std::string::npos) << e;
    } else {
        EXPECT_EQ(status, 1) << e;
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(SentCommand(sent, expected.request.command)) << e;
        EXPECT_NE(e.find("Cancelled: the instrument was not changed.\n"), std::string::npos) << e;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ServiceQuestionTest,
    ::testing::Values(
        ServiceCase{"ClearLogY", "clear-log", "y\n", false, false, true},
        ServiceCase{"ClearLogUpperYes", "clear-log", "YES\n", false, false, true},
        ServiceCase{"ResetYesWithBlanksAndCr", "reset", " Yes \r\n", false, false, true},
        ServiceCase{"ResetN", "reset", "n\n", false, false, false},
        ServiceCase{"ClearLogNo", "clear-log", "no\n", false, false, false},
        ServiceCase{"ClearLogEnterOnly", "clear-log", "\n", false, false, false},
        ServiceCase{"ResetEndOfInput", "reset", "", false, false, false},
        ServiceCase{"ClearLogYesWithMore", "clear-log", "yes please\n", false, false, false},
        ServiceCase{"ResetPasswordThenYes", "reset", "SECONDLEVEL\ny\n", true, false, true},
        ServiceCase{"ClearLogPasswordThenNo", "clear-log", "SecondLevel\nn\n", true, false, false},
        ServiceCase{"ClearLogYesOption", "clear-log", "", false, true, true},
        ServiceCase{"ResetYesOption", "reset", "n\n", false, true, true}),
    [](const ::testing::TestParamInfo<ServiceCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tw::cli
