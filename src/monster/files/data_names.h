// Names that character files, saves and scenarios give for other files (models, pictures,
// character and inventory files) are joined into paths below a folder of the game: such a name
// must stay below that folder.
#pragma once

#include <string_view>

namespace w9 {

// Not empty, not absolute (no leading slash or backslash, no drive) and no ".." part.
bool IsSafeDataName(std::string_view name);

}  // namespace w9
