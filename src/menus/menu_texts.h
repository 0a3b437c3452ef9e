// The numbers of the local texts that the menus show.
#pragma once

#include "core/settings/local_strings.h"

namespace w9::MenuText {

inline constexpr int NewGameWhilePlaying = 89;
inline constexpr int BottomLine = 925;

}  // namespace w9::MenuText
