// The game's vision overlays: the main selected character's eyes decide the tints queued on the
// overlay and whether the light maps and the sky show night vision.
#include <array>
#include <memory>

#include "core/base/installed.h"
#include "monster/selection.h"
#include "platform/gfx/device.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/light_maps/vision_overlays.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

VisionOverlays g_Overlays;

// Night vision has just been switched: the painted light maps come back whole to be painted
// again in the other table, and the sky's dome takes the other colours at its next update.
void ApplyNightVisionSwitch() {
    if (LightManager* lights = CurrentLightManager()) lights->RestorePainting(true);
    if (TimeOfDayLightMaps* maps = CurrentLightMaps())
        maps->NightVisionOn = g_Overlays.NightVisionOn();
    if (SkySystem* sky = CurrentSky()) sky->Dome().RequestRecolour();
}
// One-texel pictures of the tints, stretched over the screen; made on first use.
std::array<std::unique_ptr<TextureResource>, 3> g_Tints;

TextureResource* Tint(gfx::Device& device, std::size_t slot, Argb colour) {
    std::unique_ptr<TextureResource>& tint = g_Tints[slot];
    if (!tint) {
        tint = std::make_unique<TextureResource>();
        tint->Own(device, device.CreateTexture({.Width = 1, .Height = 1}));
        tint->Width = tint->Height = tint->SourceWidth = tint->SourceHeight = 1;
        tint->Pinned = true;
    }
    gfx::PixelView<gfx::Color> pixels = device.EditPixels(tint->Texture);
    if (pixels && pixels.Pixels[0] != colour) pixels.Pixels[0] = colour;
    return tint.get();
}

}  // namespace

void SetNightVision(bool on) {
    if (g_Overlays.SetNightVision(on)) ApplyNightVisionSwitch();
}

void ResetVisionOverlays() { g_Overlays.Reset(); }

void ReleaseVisionOverlays() {
    for (auto& tint : g_Tints) tint.reset();
}

void UpdateVisionOverlays() {
    GameDisplay* display = FindDisplay();
    if (!display || !FindGameMode()->Is(ScreenId::MainHud)) return;
    EyeState eyes;
    std::optional<EyeState> state;
    if (MainCharacterEyes(eyes)) state = eyes;
    std::vector<Argb> tints = g_Overlays.Update(state);
    if (g_Overlays.NightVisionChanged()) ApplyNightVisionSwitch();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    gfx::Device& device = display->Device();
    float width = float(display->ScreenWidth()), height = float(display->ScreenHeight());
    for (Argb tint : tints) {
        std::size_t slot = tint == NightVisionTint ? 2 : (tint == BlindedTint ? 1 : 0);
        overlay->QueueSpriteScaled(Tint(device, slot, tint), 0, 0, width, height);
    }
}

}  // namespace w9
