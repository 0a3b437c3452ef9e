// The selection highlight of a character: the aim settings of a newly highlighted member of the
// local side are made usable, and the HUD shows the new character.
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "gui/gui_control.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/world_facts.h"
#include "scene/sky/sky_system.h"

namespace w9 {
namespace {

// The fire mode a highlighted member falls back to when its own is not available.

}  // namespace

void MonsterAppearance::ApplySelectionHighlight(bool announce) {
    if (m_Selected) return;
    Monster& self = SelfOf(*this);
    if (!m_NightBrightened) {
        const SkySystem* sky = CurrentSky();
        // Models share their materials, so the brightening is only marked: the drawing of
        // selected characters at night reads it.
        if (sky && sky->IsNight()) m_NightBrightened = true;
    }
    if (self.IsLocalSide()) {
        // The aim-point button belongs to the character that was chosen before.
        if (MainHud* hud = MainHudWindow())
            if (GuiControl* button = hud->Slot(HudSlot::AimPoint)) ClearButtonState(*button);
        if (PlayerController* controller = FindPlayerController()) controller->PrepareAim = false;
        if (self.HoldsWeapon() &&
            !self.IsFireModeAvailable(self.CursorAimingType, self.CursorBurstType)) {
            self.CursorAimingType = FireMode::RoughFire;
            self.CursorBurstType = TriggerMode::Single;
        }
    }
    m_Selected = true;
    if (announce && OnMainHud()) {
        if (MainHud* hud = MainHudWindow()) {
            hud->ClearHoverItem();
            hud->OnMainSelectedChanged();
        }
    }
}

void MonsterAppearance::ClearSelectionHighlight() {
    if (!m_Selected) return;
    m_NightBrightened = false;
    m_Selected = false;
}

void MonsterAppearance::RemoveNightBrightening() { m_NightBrightened = false; }

}  // namespace w9
