// Where the back buffer is shown in the window: scaled to the largest rectangle of its own
// shape that fits, centred, with black bars on the other sides.
#pragma once

#include "platform/gfx/types.h"

namespace w9::gfx {

// In window pixels, rows top first. Empty when either size is empty.
Rect FitKeepingAspect(int windowWidth, int windowHeight, int width, int height);

}  // namespace w9::gfx
