#include "tests/param_names.h"

#include <cctype>
#include <cstdio>

namespace zov::test {

namespace {

bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

const char* SpelledPunctuation(char c) {
    switch (c) {
        case ' ': return "Space";
        case '\t': return "Tab";
        case '\r': return "CR";
        case '\n': return "LF";
        case '\v': return "VT";
        case '.': return "Dot";
        case ',': return "Comma";
        case '-': return "Minus";
        case '+': return "Plus";
        case '%': return "Percent";
        case '|': return "Bar";
        case '/': return "Slash";
        case '\\': return "Backslash";
        case '"': return "Quote";
        case '\'': return "Apostrophe";
        case '*': return "Star";
        case ':': return "Colon";
        case ';': return "Semicolon";
        case '<': return "Less";
        case '=': return "Equals";
        case '>': return "Greater";
        case '?': return "Question";
        case '!': return "Bang";
        case '[': return "LBracket";
        case ']': return "RBracket";
        case '(': return "LParen";
        case ')': return "RParen";
        case '^': return "Caret";
        case '_': return "Underscore";
        default: return nullptr;
    }
}

}  // namespace

std::string WordsName(const std::string& description) {
    std::string name;
    bool wordStart = true;
    for (char c : description) {
        if (!IsLetterOrDigit(c)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return name.empty() ? "Empty" : name;
}

std::string SpelledName(const std::string& text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (char c : text) {
        if (IsLetterOrDigit(c)) {
            name += c;
        } else if (const char* word = SpelledPunctuation(c)) {
            name += word;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "X%02X", static_cast<unsigned char>(c));
            name += hex;
        }
    }
    return name;
}

}  // namespace zov::test
