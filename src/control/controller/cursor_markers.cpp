#include "control/controller/cursor_markers.h"

#include <array>

#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

struct IconRow {
    const char* Picture;
    float Scale;
};

constexpr IconRow IconRows[CommandIconCount] = {
    {"bmp\\NewController\\YellowArrow.w9b", 0.15f},
    {"bmp\\NewController\\EndPath2.w9b", 0.3f},
    {"bmp\\NewController\\Path.w9b", 0.3f},
    {"bmp\\NewController\\prep_aim.w9b", 0.3404f},
    {"bmp\\NewController\\prep_aim.w9b", 0.3404f},
    {"bmp\\NewController\\prep_raim.w9b", 0.354f},
    {"bmp\\NewController\\prep_snap.w9b", 0.3f},
    {"bmp\\NewController\\prep_throw.w9b", 0.3f},
    {"bmp\\NewController\\AimOpt0017.w9b", 0.46f},
    {"bmp\\NewController\\Aim0017.w9b", 0.46f},
    {"bmp\\NewController\\RoughAim0017.w9b", 0.6f},
    {"bmp\\NewController\\SnapAim0017.w9b", 0.6f},
    {"bmp\\NewController\\Throw.w9b", 0.12f},
    {"bmp\\NewController\\TaskSignes\\Fires.w9b", 0.6f},
    {"bmp\\NewController\\TaskSignes\\Target.w9b", 0.6f},
    {"bmp\\NewController\\Throw.w9b", 0.05f},
    {"bmp\\NewController\\Single.w9b", 0.6f},
    {"bmp\\NewController\\Short.w9b", 0.6f},
    {"bmp\\NewController\\CutOff.w9b", 0.6f},
    {"bmp\\NewController\\FullAuto.w9b", 0.6f},
    {"bmp\\NewController\\TaskSignes\\Stand.w9b", 0.6f},
    {"bmp\\NewController\\TaskSignes\\Sit.w9b", 0.6f},
    {"bmp\\NewController\\TaskSignes\\Reload.w9b", 0.6f},
    {"bmp\\NewController\\TaskSignes\\Pickup.w9b", 0.6f},
    {"bmp\\NewController\\HandSelect.w9b", 1.0f},
    {"bmp\\NewController\\Hand.w9b", 1.0f},
    {"bmp\\NewController\\TaskSignes\\Wait.w9b", 0.6f},
    {"bmp\\NewController\\Shock.w9b", 0.3f},
    {"bmp\\NewController\\Disabled.w9b", 0.35f},
    {"bmp\\NewController\\NoAmmo.w9b", 0.6f},
    {"bmp\\NewController\\Spot_Red.w9b", 0.15f},
    {"bmp\\NewController\\Spot_Green.w9b", 0.15f},
};

const CommandIcon NoIcon;

}  // namespace

CommandIcons::CommandIcons() {
    for (int i = 0; i < CommandIconCount; ++i) {
        Icons[i].Picture = GetTexture(IconRows[i].Picture, {}, true);
        Icons[i].Scale = IconRows[i].Scale;
    }
}

const CommandIcon& GetCommandIcon(int index) {
    CommandIcons* icons = FindCommandIcons();
    if (!icons || index < 0 || index >= CommandIconCount) return NoIcon;
    return icons->Icons[index];
}

void ShowMarker(EffectHandle marker, bool shown) {
    EffectWorld* world = CurrentEffectWorld();
    if (world && marker && world->Contains(marker)) world->SetActive(marker, shown);
}

void MoveMarker(EffectHandle marker, const Vector3& point) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    if (EffectEntry* entry = world->Resolve(marker)) entry->Behaviour().SetPosition(point);
}

void RemoveMarker(EffectHandle& marker) {
    EffectWorld* world = CurrentEffectWorld();
    if (world) {
        world->Remove(marker);
    } else {
        marker = {};
    }
}

}  // namespace w9
