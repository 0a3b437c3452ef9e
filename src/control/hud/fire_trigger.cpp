// The main HUD's pictures of how the main mercenary fires: the aim kind and the fire type of its
// orders over the fire-trigger button, or what it holds instead of a firearm, and stepping the
// fire type with the keys.
#include "control/hud/hud_pictures.h"
#include "control/hud/main_hud.h"
#include "core/settings/local_strings.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

namespace {

// The weapon classes of firearms and of throwing weapons.
constexpr int FirstFirearmClass = 1;
constexpr int LastFirearmClass = 6;
constexpr int ThrowingClass = 7;
constexpr int RocketClass = 8;
constexpr int FireTypeCountOfWeapon = 4;  // single, double, short burst, automatic

// What the hands hold that is no firearm, as the replacement button shows it.
enum class HandClass : int { Firearm = -1, Throw = 0, Bayonet = 1, Launcher = 2, Fists = 3 };

int WeaponClassOf(const Item* item) {
    if (!item || item->Type().Kind != ItemKind::Weapon) return 0;
    return item->Type().Firing.Class;
}

HandClass HandClassOf(const Monster& character) {
    int weaponClass = WeaponClassOf(character.ItemInHand());
    if (weaponClass == RocketClass) return HandClass::Launcher;
    if (weaponClass >= FirstFirearmClass && weaponClass <= LastFirearmClass) {
        return HandClass::Firearm;
    }
    if (character.CurrentPose() != Pose::Lay && character.HoldsBayonet()) return HandClass::Bayonet;
    if (weaponClass == ThrowingClass) return HandClass::Throw;
    if (character.IsLauncherLoaded()) return HandClass::Launcher;
    return HandClass::Fists;
}

int HandClassHint(HandClass hand) {
    switch (hand) {
        case HandClass::Throw: return 163;
        case HandClass::Bayonet: return 162;
        case HandClass::Launcher: return 164;
        case HandClass::Fists: return 165;
        default: return 166;
    }
}

}  // namespace

void CycleFireType(Monster& main, int direction) {
    int type = main.CursorBurstType;
    for (int step = 0; step < FireTypeCountOfWeapon - 1; ++step) {
        type += direction;
        if (type < 0) type = FireTypeCountOfWeapon - 1;
        if (type >= FireTypeCountOfWeapon) type = 0;
        if (main.IsFireModeAvailable(main.CursorAimingType, type)) {
            main.CursorBurstType = type;
            return;
        }
    }
}

void MainHud::RefreshFireTrigger() {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    const HudPictureSet& pictures = HudPictures();
    GuiControl* typePicture = Slot(HudSlot::AimKindPicture);
    GuiControl* aimPicture = Slot(HudSlot::FireTypePicture);
    HandClass hand = HandClassOf(*main);
    if (hand != HandClass::Firearm) {
        int index = static_cast<int>(hand);
        aimPicture->SetPicture(pictures.QuickAction[static_cast<std::size_t>(index)]);
        aimPicture->Hidden = false;
        typePicture->Picture.Normal = nullptr;
        SetControlHint(*Slot(HudSlot::SingleFireTrigger), GetLocalString(HandClassHint(hand)));
        return;
    }
    int aim = main->CursorAimingType;
    int type = main->CursorBurstType;
    if (!main->IsFireModeAvailable(aim, type) || aim == LauncherFireMode) {
        main->FindAvailableFireMode(aim, type);
        main->CursorAimingType = aim;
        main->CursorBurstType = type;
    }
    if (type >= 0 && type < FireTypeCount) {
        typePicture->SetPicture(pictures.FireType[static_cast<std::size_t>(type)]);
    }
    if (aim >= 0 && aim < AimKindCount) {
        aimPicture->SetPicture(pictures.AimKind[static_cast<std::size_t>(aim)]);
    }
}

}  // namespace w9
