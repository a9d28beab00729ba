/*
 * Escapes text for CSV fields and JSON string literals; JsonString wraps AppendJsonString in a
 * fresh string.
 */
#include "viewer/core/TextEscape.h"

namespace tw::viewer {

std::string CsvField(std::string_view text) {
    // Text without a comma, quote, CR or LF is returned as it is. For example, a"b becomes "a""b"
    // because its quote forces quoting.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out;
    // Two extra bytes for the surrounding quotes; doubled quotes can still make the string grow.
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += '"';
    for (char ch : utf8) {
        // The cast to unsigned keeps bytes of 0x80 and above from being negative, so they reach
        // the default branch and pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kDigits[c >> 4];
                    out += kDigits[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

std::string JsonString(std::string_view utf8) {
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

}  // namespace tw::viewer
