// Two small frame-rate-independent animations of the interface: controls that slide in from
// just outside their resting place at a fixed speed in whole pixels (the main HUD's panels, the
// tooltip), and a counter that runs back and forth between 0 and 150 (a pulsing highlight).
#pragma once

#include <span>

#include "gui/gui_control.h"

namespace w9 {

// Places the control outside its resting place on the side of the kind, extra pixels further,
// ready for its slide steps to bring it home.
void StartControlSlide(GuiControl& control, SlideMode kind, int extra);

struct SlideGroup {
    float Speed = 0;  // pixels a second
    float Carry = 0;  // seconds not yet turned into whole pixels
    bool Done = false;

    // Moves every control by the whole pixels that the time makes; done once all have arrived.
    void Step(std::span<GuiControl* const> controls, float seconds);
};

struct PulseCounter {
    static constexpr int Top = 150;

    float Rate = 0;  // units a second; its sign is the direction
    int Level = 0;   // 0 to 150
    float Carry = 0;

    void Step(float seconds);
};

}  // namespace w9
