// Whether the window system can show anything: a display to open windows and boxes on.
#pragma once

namespace w9 {

// False without a display server, and under the offscreen or dummy video drivers, which show
// nothing to anyone.
bool DisplayIsVisible();

// True when the offscreen or dummy video driver was asked for.
bool VideoDriverIsHeadless();

// True when a video driver was named (SDL_VIDEODRIVER); it is then trusted to know its display.
bool VideoDriverIsChosen();

}  // namespace w9
