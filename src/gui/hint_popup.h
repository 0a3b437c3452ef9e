// The tooltip of a window, as the interface sees it: the game's popup shows the hint of the
// control under the pointer (found with GetHintAtPoint) and is closed when that hint changes.
#pragma once

namespace w9 {

struct HintText;

class HintPopup {
public:
    virtual ~HintPopup() = default;
    // The hint on show, or null.
    virtual const HintText* Shown() const = 0;
    // Closes the popup at once.
    virtual void Reset() = 0;
    // One frame: the popup follows the pointer and draws itself when out.
    virtual void Update(float /*frameTime*/) {}
    // Seconds the pointer rests before the popup comes out.
    virtual void SetHoverDelay(float /*seconds*/) {}
};

// The hint of the control that the current window's hit test finds at a screen point, or null.
const HintText* GetHintAtPoint(int x, int y);

}  // namespace w9
