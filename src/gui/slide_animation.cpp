#include "gui/slide_animation.h"

namespace w9 {

void StartControlSlide(GuiControl& control, SlideMode kind, int extra) {
    control.Slide = kind;
    switch (kind) {
        case SlideMode::LeftToHome:
            control.X = control.HomeX + control.Width + extra + 1;
            control.SlideEdge = control.HomeX + control.Width;
            control.VisibleSide = false;
            break;
        case SlideMode::RightToEdge:
            control.X = control.HomeX - control.Width - extra;
            control.SlideEdge = control.HomeX;
            control.VisibleSide = true;
            break;
        case SlideMode::UpToHome:
            control.Y = control.HomeY + control.Height + extra + 1;
            control.SlideEdge = control.HomeY + control.Height;
            control.VisibleSide = false;
            break;
        case SlideMode::DownToEdge:
            control.Y = control.HomeY - control.Height - extra;
            control.SlideEdge = control.HomeY;
            control.VisibleSide = true;
            break;
        case SlideMode::None: break;
    }
}

void SlideGroup::Step(std::span<GuiControl* const> controls, float seconds) {
    Carry += seconds;
    int pixels = static_cast<int>(Carry * Speed);
    if (pixels < 1 || Done) return;
    Carry -= static_cast<float>(pixels) / Speed;
    if (Carry < 0) Carry = 0;
    Done = true;
    for (GuiControl* control : controls) {
        if (!control->SlideStep(pixels)) Done = false;
    }
}

void PulseCounter::Step(float seconds) {
    Carry += seconds;
    int units = static_cast<int>(Carry * Rate);
    if (units == 0) return;
    Level += units;
    if (Level > Top) {
        Level = Top;
        Carry = 0;
        Rate = -Rate;
    } else if (Level < 0) {
        Level = 0;
        Carry = 0;
        Rate = -Rate;
    }
    Carry -= static_cast<float>(units) / Rate;
    if (Carry < 0) Carry = 0;
}

}  // namespace w9
