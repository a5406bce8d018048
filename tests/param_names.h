// Names for the cases of parameterized tests. GoogleTest accepts only
// letters, digits and '_' in a case name, and ctest shows the names, so each
// table's name generator builds them from its rows with these: the same text
// always gives the same name, on every build.
#pragma once

#include <string>

namespace zov::test {

// A description as one CamelCase word: "null output size" gives
// "NullOutputSize". Characters other than letters and digits separate words
// and are dropped.
std::string WordsName(const std::string& description);

// Literal input text with every other character spelled out, so that inputs
// differing only in punctuation or spacing keep apart: "-1.5" gives
// "Minus1Dot5", " 9" gives "Space9", "" gives "Empty".
std::string SpelledName(const std::string& text);

}  // namespace zov::test
