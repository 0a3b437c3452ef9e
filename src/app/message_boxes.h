// The application's own message boxes, in the game's box style.
#pragma once

#include <string_view>

namespace w9 {

// "Could not find save file" with the error sign, and the path below it; runs until answered.
void ShowMissingSaveFile(std::string_view path);

}  // namespace w9
