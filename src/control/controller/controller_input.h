// What the window's events and the frame routines hand to the player's input controller: a key,
// a click, or the re-check of what lies under the cursor.
#pragma once

#include <variant>

namespace w9 {

// A virtual key went down.
struct KeyInput {
    int Key = 0;
};

enum class ClickKind { Left, Right, Double };

// A button came up (or the second press of a double click came).
struct ClickInput {
    ClickKind Kind = ClickKind::Left;
};

// The pointer, a button or the camera moved: the mode looks at what lies under the cursor anew.
struct RecheckInput {};

using ControllerInput = std::variant<KeyInput, ClickInput, RecheckInput>;

// The code that the interface's windows take the input as (GuiWindow::OnKey): the virtual key,
// or the numbers the windows know for clicks and the re-check.
int WindowInputCode(const ControllerInput& input);

}  // namespace w9
