/*
 * Keeps a page control's page order in an INI-style file. It builds the file's path from the
 * program folder and a save name, reads the key names of one section in file order, and rewrites
 * only that section through a temporary file. It also maps a stored caption order onto the current
 * pages. Reading and writing both go through ReadLines, SectionName and EqualNoCase, so they agree
 * on which lines belong to the section. Paths travel as UTF-8 strings and become filesystem paths
 * only through ToPath.
 */
#include "controls/PageOrder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tw::controls {

namespace {

std::filesystem::path ToPath(const std::string& utf8) {
#ifdef _WIN32
    // On Windows a narrow string would be read in the ANSI code page, so the bytes go in as UTF-8
    // text instead.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Compares byte by byte through std::tolower, so only single-byte letters fold; "PCMain" matches
// "pcmain".
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The section name when the line is a section header, otherwise false.
bool SectionName(const std::string& line, std::string& name) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = Trim(t.substr(1, t.size() - 2));
    return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // A missing or unreadable file gives no lines, which callers treat as an empty file or
    // section. Binary mode plus dropping one trailing CR accepts both CRLF and LF files.
    std::ifstream in(ToPath(path), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string PageOrderFilePath(const std::string& programFolder, const std::string& saveName) {
    std::string name = saveName;
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.find_last_of('.');
    // A dot counts only after the last separator: "main.frm" becomes "main.ini", while "a.b/main"
    // keeps its name whole and becomes "a.b/main.ini".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    name += ".ini";
    std::filesystem::path p = ToPath(programFolder);
    p /= "Work";
    p /= ToPath(name);
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

std::string PageOrderSection(const std::string& saveName) { return "pc" + saveName; }

std::vector<std::string> ReadPageOrder(const std::string& path, const std::string& section) {
    std::vector<std::string> keys;
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        std::string name;
        if (SectionName(line, name)) {
            inSection = EqualNoCase(name, section);
            continue;
        }
        if (!inSection) continue;
        const std::string t = Trim(line);
        if (t.empty() || t.front() == ';') continue;
        const auto eq = t.find('=');
        // A line without "=" gives the whole trimmed line as its key; duplicate keys stay in the
        // list.
        const std::string key = Trim(eq == std::string::npos ? t : t.substr(0, eq));
        if (!key.empty()) keys.push_back(key);
    }
    return keys;
}

bool WritePageOrder(const std::string& path, const std::string& section,
                    const std::vector<std::string>& captions) {
    // Every line outside the section stays as it is; the section goes where it was.
    std::vector<std::string> out;
    bool inSection = false;
    bool placed = false;
    auto emitSection = [&] {
        out.push_back("[" + section + "]");
        for (size_t i = 0; i < captions.size(); ++i) {
            out.push_back(captions[i] + "=" + std::to_string(i));
        }
        placed = true;
    };
    for (const std::string& line : ReadLines(path)) {
        std::string name;
        if (SectionName(line, name)) {
            // Every header matching the section, first or repeated, drops the lines that follow
            // it; the new section is written once, at the first matching header's place.
            inSection = EqualNoCase(name, section);
            if (inSection) {
                if (!placed) emitSection();
                continue;
            }
        }
        if (!inSection) out.push_back(line);
    }
    if (!placed) {
        // A section the file lacks goes at the end, after one blank line unless the file already
        // ends with a blank one.
        if (!out.empty() && !Trim(out.back()).empty()) out.push_back("");
        emitSection();
    }

    const std::filesystem::path target = ToPath(path);
    std::error_code ec;
    // A failure to create the folder surfaces when the temp file cannot be opened.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        // Lines are written with CRLF endings on every platform.
        for (const std::string& line : out) f << line << "\r\n";
        f.flush();
        if (!f) {
            f.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::vector<int> ApplyPageOrder(const std::vector<std::string>& captions,
                                const std::vector<std::string>& names) {
    std::vector<int> order(captions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Example: with captions A, B, C and names C, A, page 2 (C) moves to the front, giving 2, 0,
    // 1. A is then already at index 1, so the result stays 2, 0, 1.
    for (size_t i = 0; i < names.size(); ++i) {
        if (i >= order.size()) break;
        // The first page in the current order with that caption moves to index i.
        auto it = std::find_if(order.begin(), order.end(),
                               [&](int page) { return captions[page] == names[i]; });
        if (it == order.end()) continue;
        const int page = *it;
        order.erase(it);
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(i), page);
    }
    return order;
}

}  // namespace tw::controls
