// Neutral bodies of the level's operations that are not written yet.
#include "level/level_frame.h"

namespace w9 {

void UpdateViewAreaOfSelected() {}

}  // namespace w9
