// The page control's remembered page order: where the file lives, reading and writing its
// section, and applying a stored order to the current pages. Qt-free.
//
// The file is an INI-style text file: "[section]" lines, then "key=value" lines. Each page is
// one key, its caption, with the page index as value; the order of the keys in the file is the
// page order.
#pragma once

#include <string>
#include <vector>

namespace tw::controls {

// programFolder/Work/<saveName with its extension replaced by ".ini">. The folder is the
// program's "Work" folder (one folder on every platform, whatever the letter case).
std::string PageOrderFilePath(const std::string& programFolder, const std::string& saveName);
// "pc" + saveName.
std::string PageOrderSection(const std::string& saveName);

// The key names of the section in file order (section names match without regard to case).
// Empty when the file or the section is missing.
std::vector<std::string> ReadPageOrder(const std::string& path, const std::string& section);

// Replaces the section with one key per caption, value = its index, keeping every other
// section and line of the file. Creates the file's folder when needed; the file is replaced
// atomically (temp file and rename). False when it cannot be written; the old file is kept.
bool WritePageOrder(const std::string& path, const std::string& section,
                    const std::vector<std::string>& captions);

// The page order after a stored order is applied: pages are given by their captions in the
// current order; the page whose caption equals the i-th name gets index i (the first page with
// that caption), names without a page are skipped, indexes beyond the last page are ignored.
// Returns the current positions of the pages in their new order.
std::vector<int> ApplyPageOrder(const std::vector<std::string>& captions,
                                const std::vector<std::string>& names);

}  // namespace tw::controls
