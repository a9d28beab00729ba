// tarnwick-cli's --help and its manual page name the same options for every command, so the two
// cannot drift apart again. The commands are those the program's own --help lists; the options of
// each are read from "tarnwick-cli COMMAND --help" and from the command's entries of the manual
// page (its tagged paragraphs, and the synopsis lines "tarnwick-cli COMMAND ..." of a section).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ShellRun.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using Options = std::set<std::string>;

// The options every command takes; both texts describe them once, apart from the commands.
const Options kGlobal = {"--simulator", "--settings", "--password-file",
                         "--help",      "-h",         "--version"};

// The options named in `text`: "-x" or "--word" at the start or after a blank, "[", "(", "|",
// "," or a quote, so that "tarnwick-cli" and "low-alarm" are not taken for options.
Options OptionsIn(const std::string& text) {
    static const std::regex option(R"((?:^|[\s\[(|,"])(--?[a-z][a-z0-9-]*))");
    Options found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        if (kGlobal.count((*it)[1]) == 0) found.insert((*it)[1]);
    }
    return found;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line of the manual page as it reads: the font macro, quotes and font changes taken away,
// "\-" a hyphen.
std::string Plain(std::string line) {
    static const std::regex macro(R"(^\.(B|I|BI|BR|IB|IR|RB|RI)\s+)");
    static const std::regex font(R"(\\f[BIRP])");
    line = std::regex_replace(line, macro, "");
    line = std::regex_replace(line, font, "");
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\-") == 0) {
            plain += '-';
            ++i;
        } else if (line.compare(i, 3, "\\(d") == 0 || line.compare(i, 2, "\\&") == 0) {
            i += line[i + 1] == '(' ? 3 : 1;
        } else if (line[i] != '"') {
            plain += line[i];
        }
    }
    return plain;
}

// The first word of each comma-separated part of a paragraph's tag: "reset [--yes], clear-log
// [--yes]" names reset and clear-log.
std::set<std::string> CommandsOfTag(const std::string& tag) {
    std::set<std::string> names;
    size_t start = 0;
    while (start < tag.size()) {
        size_t end = tag.find(", ", start);
        if (end == std::string::npos) end = tag.size();
        std::istringstream words(tag.substr(start, end - start));
        std::string first;
        if (words >> first) names.insert(first);
        start = end + 2;
    }
    return names;
}

// The options of `command` in the manual page: the text of every entry that names it, up to the
// next entry or section.
Options ManPageOptions(const std::vector<std::string>& man, const std::string& command,
                       bool& found) {
    Options options;
    found = false;
    bool inEntry = false;
    for (size_t i = 0; i < man.size(); ++i) {
        const std::string& line = man[i];
        if (line.rfind(".TP", 0) == 0 || line.rfind(".SH", 0) == 0) {
            inEntry = false;
            if (line.rfind(".TP", 0) == 0 && i + 1 < man.size()) {
                inEntry = CommandsOfTag(Plain(man[++i])).count(command) != 0;
                if (inEntry) options.merge(OptionsIn(Plain(man[i])));
            }
            continue;
        }
        // A synopsis line of a section: ".B tarnwick-cli incident".
        if (line.rfind(".B ", 0) == 0 && Plain(line).rfind("tarnwick-cli ", 0) == 0) {
            inEntry = CommandsOfTag(Plain(line).substr(13)).count(command) != 0;
        }
        if (inEntry) {
            found = true;
            options.merge(OptionsIn(Plain(line)));
        }
    }
    return options;
}

// The options of a command's --help: all that it names, but for the exit status paragraph, which
// names options of other commands.
Options HelpOptions(const std::string& help) {
    std::string text;
    bool exitStatus = false;
    for (const std::string& line : Lines(help)) {
        if (line.rfind("Exit status", 0) == 0) exitStatus = true;
        if (line.empty()) exitStatus = false;
        if (!exitStatus) text += line + "\n";
    }
    return OptionsIn(text);
}

std::string Join(const Options& options) {
    std::string text;
    for (const std::string& o : options) text += (text.empty() ? "" : " ") + o;
    return text;
}

TEST(HelpAndManPage, NameTheSameOptionsForEveryCommand) {
    const fs::path dir = tw::test::TestFolder("tw_cli_help_man_");
    fs::create_directories(dir);
    const std::string cli = tw::test::ShellQuote(TW_CLI_PATH);
    const std::vector<std::string> man = Lines(tw::test::ReadText(TW_CLI_MAN_PAGE));
    ASSERT_FALSE(man.empty()) << TW_CLI_MAN_PAGE;

    // The commands: the first word of each line of the program's --help that lists one.
    const tw::test::ProcessResult all = tw::test::RunInShell(dir, cli + " --help");
    ASSERT_EQ(all.exitCode, 0);
    std::set<std::string> commands;
    static const std::regex listed(R"(^  ([a-z][a-z-]*)\b)");
    for (const std::string& line : Lines(all.out)) {
        std::smatch m;
        if (std::regex_search(line, m, listed)) commands.insert(m[1]);
    }
    for (const char* expected : {"download", "export", "summary", "incident", "tag"}) {
        EXPECT_EQ(commands.count(expected), 1u) << expected << " is not listed:\n" << all.out;
    }

    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const tw::test::ProcessResult help =
            tw::test::RunInShell(dir, cli + " " + command + " --help");
        ASSERT_EQ(help.exitCode, 0) << help.err;
        bool found = false;
        const Options inMan = ManPageOptions(man, command, found);
        EXPECT_TRUE(found) << "the manual page has no entry for " << command;
        EXPECT_EQ(Join(HelpOptions(help.out)), Join(inMan)) << "--help:\n" << help.out;
    }
    fs::remove_all(dir);
}

}  // namespace
