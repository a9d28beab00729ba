// The messages of tarnwick-cli on standard error (errors, refusals, warnings, notes) each begin
// with "tarnwick-cli COMMAND: ", so that a script's log says which command said what.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace tw::cli {

// Writes "tarnwick-cli COMMAND: " and returns `err` for the message's text.
inline std::ostream& Message(std::ostream& err, std::string_view command) {
    return err << "tarnwick-cli " << command << ": ";
}

// Writes `text` as one message: the first line after the prefix, further lines of a text of
// several lines (the system's own messages use "\r" or "\n" between them) as they are.
inline void MessageLines(std::ostream& err, std::string_view command, std::string text) {
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    Message(err, command) << text << "\n";
}

}  // namespace tw::cli
