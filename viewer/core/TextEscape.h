// Escaping of text for the export formats.
#pragma once

#include <string>
#include <string_view>

namespace tw::viewer {

// A CSV field (RFC 4180): quoted, with quotes doubled, when it holds a comma, a quote, a
// carriage return or a line feed; otherwise unchanged.
std::string CsvField(std::string_view text);
// Appends `utf8` as a JSON string literal, quotes included: '"' and '\' escaped, control
// characters below 0x20 (and 0x7F) as \b \f \n \r \t or \u00XX.
void AppendJsonString(std::string& out, std::string_view utf8);
std::string JsonString(std::string_view utf8);

}  // namespace tw::viewer
