// The words of a command line's options: "--name=value" carries its value inline, any other
// option that takes a value takes the next word.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tw::cli {

struct OptionWord {
    std::string name;                        // "--name", or the whole word when it has no "="
    std::optional<std::string> inlineValue;  // "value" of "--name=value"
};

inline OptionWord SplitOptionWord(const std::string& word) {
    if (const size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
        return {word.substr(0, eq), word.substr(eq + 1)};
    }
    return {word, std::nullopt};
}

// The option's value: its inline value, else the word after it in `args` (`i` moves on to that
// word); nullopt when the command line ends first.
inline std::optional<std::string> TakeOptionValue(const OptionWord& option,
                                                  const std::vector<std::string>& args,
                                                  size_t& i) {
    if (option.inlineValue) return option.inlineValue;
    if (i + 1 < args.size()) return args[++i];
    return std::nullopt;
}

}  // namespace tw::cli
