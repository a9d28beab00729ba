// A strict JSON syntax check (RFC 8259) for the export tests: true when `text` is exactly one
// JSON value with optional surrounding white space.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace tw::viewer::test {

// Recursive descent over t_ with a single cursor pos_. Each grammar method consumes what it
// matches and returns false at the first mismatch, with no backtracking.
class JsonCheck {
  public:
    static bool Valid(const std::string& text) {
        JsonCheck c(text);
        c.Space();
        if (!c.Value()) return false;
        c.Space();
        // Text left over after the value, as in "1 2", leaves pos_ short of the end.
        return c.pos_ == text.size();
    }

  private:
    explicit JsonCheck(const std::string& t) : t_(t) {}

    bool More() const { return pos_ < t_.size(); }
    // At the end of the text Peek gives '\0', which no grammar step accepts, so callers need no
    // bounds check of their own.
    char Peek() const { return More() ? t_[pos_] : '\0'; }
    void Space() {
        while (More() && (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t')) {
            ++pos_;
        }
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    bool Word(const char* w) {
        for (; *w; ++w) {
            if (!Eat(*w)) return false;
        }
        return true;
    }
    bool Value() {
        switch (Peek()) {
            case '{':
                return Object();
            case '[':
                return Array();
            case '"':
                return String();
            case 't':
                return Word("true");
            case 'f':
                return Word("false");
            case 'n':
                return Word("null");
            default:
                // Anything else, end of text included, is left to Number, which rejects it unless
                // it opens with '-' or a digit.
                return Number();
        }
    }
    bool Object() {
        Eat('{');
        Space();
        if (Eat('}')) return true;
        for (;;) {
            Space();
            // Keys must be strings. A trailing comma, as in {"a":1,}, fails here because a key is
            // wanted after the comma.
            if (!String()) return false;
            Space();
            if (!Eat(':')) return false;
            Space();
            if (!Value()) return false;
            Space();
            if (Eat('}')) return true;
            if (!Eat(',')) return false;
        }
    }
    bool Array() {
        Eat('[');
        Space();
        if (Eat(']')) return true;
        for (;;) {
            Space();
            if (!Value()) return false;
            Space();
            if (Eat(']')) return true;
            if (!Eat(',')) return false;
        }
    }
    bool String() {
        if (!Eat('"')) return false;
        while (More()) {
            // The cast keeps UTF-8 bytes of 0x80 and above from turning negative, so only control
            // characters below 0x20 are refused.
            const auto c = static_cast<unsigned char>(t_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            // A backslash at the end of the text gives '\0' here, which is neither 'u' nor in the
            // escape list, so the string fails.
            const char e = Peek();
            ++pos_;
            if (e == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (!std::isxdigit(static_cast<unsigned char>(Peek()))) return false;
                    ++pos_;
                }
            } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                return false;
            }
        }
        return false;
    }
    bool Digits() {
        const std::size_t start = pos_;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
        return pos_ > start;
    }
    bool Number() {
        Eat('-');
        if (Eat('0')) {
            // A leading zero may not be followed by a digit: "01" fails, while "0.5" and "0" pass.
            if (std::isdigit(static_cast<unsigned char>(Peek()))) return false;
        } else if (!Digits()) {
            return false;
        }
        // A dot needs at least one digit after it, so "1." fails.
        if (Eat('.') && !Digits()) return false;
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (!Eat('+')) Eat('-');
            if (!Digits()) return false;
        }
        return true;
    }

    // A reference to the caller's text. Valid creates and drops the checker within one call, so
    // the text outlives it.
    const std::string& t_;
    std::size_t pos_ = 0;
};

}  // namespace tw::viewer::test
