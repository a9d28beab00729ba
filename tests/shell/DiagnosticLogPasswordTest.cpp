// The diagnostic file and real Argon2id hashes: it says whether a level has a password, and the
// hash itself never reaches the file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/core/DiagnosticLog.h"
#include "shell/core/Password.h"

namespace tw::shell {
namespace {

// Each case stores the two level hashes and checks the two lines the text gives for them; the
// plain password, in lower or upper case, must never appear.
TEST(DiagnosticLogText, SaysWhichLevelHasAPasswordButNeverTheHash) {
    const std::optional<std::string> hash1 = HashPassword("first secret");
    const std::optional<std::string> hash2 = HashPassword("second secret");
    ASSERT_TRUE(hash1 && hash2);
    struct Case {
        const char* name;
        std::string level1;
        std::string level2;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {"none", "", "", "PasswordLevel1: not configured\n", "PasswordLevel2: not configured\n"},
        {"level 2 only", "", *hash2, "PasswordLevel1: not configured\n",
         "PasswordLevel2: configured\n"},
        {"both", *hash1, *hash2, "PasswordLevel1: configured\n", "PasswordLevel2: configured\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticReport r;
        r.settings.passwordLevel1Hash = c.level1;
        r.settings.passwordLevel2Hash = c.level2;
        // A line that carried a hash loses it too.
        r.logLines = {"10:00:00.000  read " + *hash1 + " and " + *hash2 + " end"};
        const std::string text = DiagnosticLogText(r);
        EXPECT_NE(text.find(c.line1), std::string::npos);
        EXPECT_NE(text.find(c.line2), std::string::npos);
        // Only the hashes a case configures must be gone; in the "none" case both hashes sit in
        // the log line unconfigured, and nothing here asks for their removal.
        for (const std::string* hash : {&c.level1, &c.level2}) {
            if (!hash->empty()) {
                EXPECT_EQ(text.find(*hash), std::string::npos);
            }
        }
        EXPECT_EQ(text.find("first secret"), std::string::npos);
        EXPECT_EQ(text.find("FIRST SECRET"), std::string::npos);
    }
}

// One line holds the hash twice back to back and one holds it between other text; each occurrence
// must become its own "[password hash]".
TEST(DiagnosticLogText, RemovesEveryOccurrenceOfAConfiguredHashFromTheLog) {
    const std::optional<std::string> hash = HashPassword("pw");
    ASSERT_TRUE(hash);
    DiagnosticReport r;
    r.settings.passwordLevel2Hash = *hash;
    r.logLines = {*hash + *hash, "x" + *hash + "y"};
    const std::string text = DiagnosticLogText(r);
    EXPECT_EQ(text.find(*hash), std::string::npos);
    // The leading newline pins the match to the start of the first log line, and each log line
    // ends in a newline.
    EXPECT_NE(text.find("\n[password hash][password hash]\nx[password hash]y\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tw::shell
