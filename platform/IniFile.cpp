// Reading of the settings file.
//
// The file is read with the rules of the Windows profile functions, which technicians know from
// the Windows build of this program, plus one convenience:
//   - Every line is trimmed of blanks first, so indented lines are ordinary lines. (A general
//     INI library would treat an indented line as the continuation of the previous value and
//     silently swallow an indented "Version=3" into the key above it; the profile functions
//     have no continuation lines, and neither do we.)
//   - "[name]" starts a section; the name is trimmed. Lines starting with ";" or "#" are
//     comments. A line without "=" is ignored; otherwise the key is the trimmed text before the
//     first "=" and the value the trimmed text after it.
//   - Convenience: " ;" (a semicolon after a blank) starts a comment at the end of a value, so
//     "Debug=1 ; show the log" reads as "1". A semicolon without a blank before it is part of the
//     value. A value that starts with a quote is protected up to its closing quote, so
//     Name="a ; b" keeps its semicolon.
//   - A value enclosed in one pair of double or single quotes loses them.
//   - Section and key names compare without regard to ASCII letter case. The first occurrence
//     of a key wins; a section that appears twice contributes the keys the first one lacks.
//   - Lines may be of any length and end in LF, CR LF or CR; a UTF-8 byte order mark is skipped.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

namespace tw {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string MakeKey(std::string_view section, std::string_view key) {
    return Lower(Trim(section)) + '\n' + Lower(Trim(key));
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value part of a key line (the text after "="), without an end-of-line comment, trimmed
// and without one pair of enclosing quotes.
std::string CleanValue(std::string_view raw) {
    // The comment search runs on the untrimmed text, so "Key= ; note" is an empty value.
    size_t scanFrom = 0;
    const size_t first = raw.find_first_not_of(" \t");
    if (first != std::string_view::npos && IsQuote(raw[first])) {
        const size_t close = raw.find(raw[first], first + 1);
        if (close != std::string_view::npos) scanFrom = close + 1;
    }
    for (size_t i = scanFrom; i < raw.size(); ++i) {
        if (raw[i] == ';' && i > 0 && IsBlank(raw[i - 1])) {
            raw = raw.substr(0, i);
            break;
        }
    }
    raw = Trim(raw);
    if (raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front()) {
        raw = raw.substr(1, raw.size() - 2);
    }
    return std::string(raw);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            section = std::string(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // emplace keeps an existing entry: the first occurrence wins.
        ini.values_.emplace(MakeKey(section, key), CleanValue(line.substr(eq + 1)));
    }
    return ini;
}

IniFile IniFile::Load(const std::string& path) {
    const std::filesystem::path p = PathFromUtf8(path);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(p, ec)) return {};
    // A settings file holds a few lines; one of gigabytes (a damaged or sparse file) is taken
    // as unreadable rather than read into memory.
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > kMaxIniFileSize) return {};
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return Parse(text);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const auto it = values_.find(MakeKey(section, key));
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return values_.count(MakeKey(section, key)) != 0;
}

}  // namespace tw
