#include "control/controller/hud_gate.h"

#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// The HUD while the tactical screen shows it.
MainHud* ShownHud() {
    MainHud* hud = MainHudWindow();
    return hud && FindGameMode()->Is(ScreenId::MainHud) ? hud : nullptr;
}

bool WithinPanel(const GuiControl* control, const GuiControl* panel) {
    for (; control; control = control->Parent)
        if (control == panel) return true;
    return false;
}

}  // namespace

bool FireTriggerShown() {
    MainHud* hud = ShownHud();
    return hud && hud->FireTriggerOpen();
}

void CloseFireTriggerPanel() {
    if (MainHud* hud = ShownHud()) hud->CloseFireTrigger(false);
}

HudHit HudHitAt(int x, int y) {
    MainHud* hud = ShownHud();
    GuiControl* hit = hud ? hud->HitTest(x, y, true, true) : nullptr;
    if (!hit) return HudHit::Nothing;
    return WithinPanel(hit, hud->Slot(HudSlot::FireTriggerBack)) ? HudHit::FireTrigger
                                                                 : HudHit::Other;
}

void ReleasePickUpButton() {
    MainHud* hud = ShownHud();
    if (GuiControl* take = hud ? hud->Slot(HudSlot::Take) : nullptr)
        take->Pressed = take->Checked = false;
}

void ReleasePrepareAimButton() {
    if (PlayerController* controller = FindPlayerController()) controller->PrepareAim = false;
    if (Monster* main = MainSelectedCharacter()) main->IsAimingPoint = false;
    MainHud* hud = MainHudWindow();
    if (GuiControl* button = hud ? hud->Slot(HudSlot::AimPoint) : nullptr)
        button->Pressed = button->Checked = false;
}

}  // namespace w9
