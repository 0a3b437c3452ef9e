// What the input controller asks of the tactical screen's HUD before a press or a click reaches
// the level: its fire-trigger panel, which a press beside it closes, and its take and aim-point
// buttons, which some clicks let go.
#pragma once

namespace w9 {

// The HUD of the tactical screen shows its fire-trigger panel.
bool FireTriggerShown();
void CloseFireTriggerPanel();

// What the HUD's hit test finds at a screen point.
enum class HudHit { Nothing, FireTrigger, Other };
HudHit HudHitAt(int x, int y);

// The take button's pressed and checked states are cleared.
void ReleasePickUpButton();
// The aim-point button is let go (and the controller stops preparing aim points).
void ReleasePrepareAimButton();

}  // namespace w9
