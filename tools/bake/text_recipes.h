// Recipes for the game's small text files: the localized texts, the loading-screen tips, the
// settings, the difficulty and the modification choice. Sources are the same text dialect the
// game reads, in the clear and in UTF-8; each is checked, written again through the game's own
// text writer in Windows-1251 and scrambled where the game expects it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w9::bake {

// Each takes the source's text and its name (for errors) and gives the file's bytes; a
// SourceError names the line of the first fault.
std::vector<std::uint8_t> BakeLocalTexts(std::string_view source, const std::string& name);
std::vector<std::uint8_t> BakeTips(std::string_view source, const std::string& name);
std::vector<std::uint8_t> BakeConfig(std::string_view source, const std::string& name);
std::vector<std::uint8_t> BakeGameComplexity(std::string_view source, const std::string& name);

// Checks a data file in the game's text dialect that the baker copies as it stands: every text
// and block comment must close, or the rest of the file would be read as one of them. A
// SourceError names the line where the open one starts.
void CheckTextsClose(std::string_view source, const std::string& name);

// The bytes as they are, or scrambled with the data-file key.
std::vector<std::uint8_t> Scrambled(std::string_view text);

}  // namespace w9::bake
