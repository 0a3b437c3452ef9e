// Which order the hint beside the pointer may tell of. The order preview is made only while the
// cursor points at a destination; a mode entered from there at the same point (over an enemy, a
// person to talk to, an item) still tells that preview, but one entered otherwise (a right click
// that raises the weapon) or a pointer that moved on must not show an order it would not give.
#pragma once

#include "control/controller_mode.h"

namespace w9 {

enum class HintSource {
    None,     // no hint
    Preview,  // the preview's order, its time and its target
    Aim,      // the shot the weapon in hand would fire, without a time
};

struct PreviewFacts {
    ControllerMode Mode = ControllerMode::None;  // the mode it was made for
    int ActionKind = 4;
    int CursorX = -1, CursorY = -1;
};

HintSource CursorHintSource(const PreviewFacts& preview, ControllerMode current, int cursorX,
                            int cursorY);

// The left edge of a hint of that width: right of the pointer by the clearance, or left of it
// when it would run past the right edge of the screen; never off its left edge.
int CursorHintLeft(int pointerX, int clearance, int width, int screenWidth);

}  // namespace w9
