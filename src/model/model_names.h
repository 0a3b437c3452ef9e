// Model and texture names are compared upper-cased, letter by letter in ASCII whatever the
// locale.
#pragma once

#include <string>
#include <string_view>

namespace w9 {

inline void UpperCaseInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

inline std::string UpperCased(std::string_view text) {
    std::string out(text);
    UpperCaseInPlace(out);
    return out;
}

}  // namespace w9
