// The game's text is single bytes in Windows-1251; the window system speaks UTF-8. These convert
// between the two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace w9 {

// The Unicode character of a Windows-1251 byte; 0x98, which the code page leaves empty, gives
// U+FFFD.
char32_t UnicodeOf1251(std::uint8_t code);

// The Windows-1251 byte of a Unicode character, or nothing when the code page lacks it.
std::optional<std::uint8_t> To1251(char32_t character);

// The characters of a UTF-8 text; a malformed byte gives U+FFFD.
std::u32string Utf8Characters(std::string_view utf8);

// Characters the code page lacks become '?'; malformed UTF-8 bytes too.
std::string Utf8To1251(std::string_view utf8);
std::string Utf8From1251(std::string_view text);

}  // namespace w9
