// Running a program as a process through the shell, as a user types it: standard output and
// standard error are caught in files of a folder of the test's own, standard input is empty.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tw::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `s` as one word of the shell.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `command` (already quoted where needed) in `dir`, which also receives stdout.txt and
// stderr.txt.
inline ProcessResult RunInShell(const std::filesystem::path& dir, const std::string& command) {
    const std::filesystem::path out = dir / "stdout.txt";
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string cmd = "cd " + ShellQuote(dir.string()) + " && " + command + " >" +
                            ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) +
                            " </dev/null";
    const int status = std::system(cmd.c_str());
    ProcessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

}  // namespace tw::test
